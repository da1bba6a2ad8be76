#pragma once

#include "vehicle/CarBody.h"

namespace kb {
class GameObject;
}

namespace kb::RaveltPhysics {

struct CarTemplate;

/// The render body of a car template: its dimensions, shares, rounding, roof and bed,
/// colours, and the wheels where the template puts them.
CarBodyParams CarBodyParamsFor(const CarTemplate& car);

/// Adds the car's looks to a built car: the parametric body ("Looks/Body": paint, glass,
/// trim, head and tail lamps), a tyre with rim under each "WheelMeshes/<name>" node (turned
/// so the spokes face out), and lit lamp boxes on the "Lamps/Stop", "Lamps/SignalLeft" and
/// "Lamps/SignalRight" nodes, moved onto the body's real front and rear faces. Renderer
/// components only, so it also works in headless runs (nothing is drawn there). Meshes and
/// materials are made here once; nothing is allocated per frame.
void AddCarVisuals(GameObject& root, const CarTemplate& car);

}  // namespace kb::RaveltPhysics
