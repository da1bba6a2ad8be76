#pragma once

#include "platform/core/Math.h"

namespace kb {

/// The drag mechanics shared by the two on-screen wheels (UISteering, Steering): pointer angle,
/// one drag step with the dead zone around the hub, the return to centre and the rounding of
/// the value handed to the car. Pure functions of screen-pixel points (origin bottom-left, y up).
struct SteeringWheelMath
{
    /// px; pointer movements closer to the hub than this never turn the wheel.
    static constexpr float DEAD_ZONE = 20.0f;
    /// degrees each way.
    static constexpr float MAXIMUM_ANGLE = 200.0f;
    /// degrees per second a released wheel returns to centre by default.
    static constexpr float RELEASED_SPEED = 200.0f;

    /// Unsigned angle in degrees (0..180) between screen up and the point as seen from the
    /// centre; 0 when the point is on the centre.
    static float PointerAngle(Vector2 point, Vector2 center);

    /// One pointer movement: turns `wheelAngle` by the change of pointer angle (added on the
    /// right half, subtracted on the left half) when the point is more than DEAD_ZONE from the
    /// centre, clamps it to +-maximumAngle and always stores the new pointer angle in
    /// `prevAngle` (so leaving the dead zone causes no jump).
    static void Drag(float& wheelAngle, float& prevAngle, Vector2 point, Vector2 center, float maximumAngle);

    /// The released wheel one frame later: towards 0 by speed x dt, never past it.
    static float ReturnToCenter(float wheelAngle, float speed, float dt);

    /// wheelAngle / maximumAngle in hundredths, halves to the even neighbour (25 deg -> 0.12).
    static float RoundedInput(float wheelAngle, float maximumAngle);
};

}  // namespace kb
