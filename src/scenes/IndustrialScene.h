#pragma once

namespace kb {

class Scene;

/// "Industrial": a yard by day — warehouses, containers, fences, lamp posts, loading docks,
/// kerbs, oil stains and painted bays — with the Industrial level manager.
void BuildIndustrialScene(Scene& scene);

}  // namespace kb
