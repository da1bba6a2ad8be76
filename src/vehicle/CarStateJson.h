#pragma once

#include <nlohmann/json_fwd.hpp>

namespace kb::RaveltPhysics {

class RaveltController;

/// The car's section of the state snapshot: pose (position, Euler rotation in degrees),
/// speed, speedAngle, steerAngle, the four inputs, the five commands of its input record, the
/// rigid-body speed, per wheel grounded, compression, slip and force, and the body's detail
/// level last drawn on the screen, in the mirror and in the shadow map (0 the full mesh).
nlohmann::json CarStateJson(const RaveltController& car);

}  // namespace kb::RaveltPhysics
