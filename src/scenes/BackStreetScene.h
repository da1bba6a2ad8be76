#pragma once

namespace kb {

class Scene;

/// "BackStreet": narrow old back streets in late-afternoon light — cobbles between brick and
/// rendered terraces, an asphalt street across the quarter, patched asphalt, a dusty strip,
/// yard walls that make each level's alleys and courts, bins, crates, scooters, scaffolding,
/// steps and doorways, overhead wires and a small square — with the BackStreet level manager.
void BuildBackStreetScene(Scene& scene);

}  // namespace kb
