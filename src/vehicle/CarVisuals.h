#pragma once

namespace kb {
class GameObject;
}

namespace kb::RaveltPhysics {

struct CarTemplate;

/// Adds the car's looks to a built car: painted body and cabin with glass, wheels on the
/// visual wheel nodes, head lights, brake and signal lamps. Renderer components only, so it
/// also works in headless runs (nothing is drawn there).
void AddCarVisuals(GameObject& root, const CarTemplate& car);

}  // namespace kb::RaveltPhysics
