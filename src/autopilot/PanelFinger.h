#pragma once

#include "platform/core/Math.h"

namespace kb {

/// How a finger works the driving panel's arrows and pedals towards what a driver wants: the
/// panel's inputs ramp while a control is held, so each frame it holds, lets go of or leaves
/// each control. Steering by pure pursuit on the rear axle, speed eased down towards the end
/// of a leg and the brake applied early enough for its ramp. Serves the autopilot and the
/// route recorder.
class PanelFinger
{
public:
    enum class Hold { Keep, Press, Release };
    struct Presses
    {
        Hold left = Hold::Keep;
        Hold right = Hold::Keep;
        Hold gas = Hold::Keep;
        Hold brake = Hold::Keep;
    };
    /// The panel as it reads now.
    struct Panel
    {
        float steer = 0.0f;  ///< -1..1, right arrow less left arrow
        float gas = 0.0f;    ///< 0..1, the pedal of the gear in use
        float brake = 0.0f;  ///< 0..1
    };

    /// Steering, -1 (full left) .. 1 (full right), that turns the rear axle onto `toGoal` (the
    /// look-ahead point less the rear axle), `right` being the car's right on the ground.
    static float PursuitSteer(Vector2 toGoal, Vector2 right, bool isReverse, float wheelBase, float maxSteerDeg);
    /// m/s to drive at with `remaining` metres of the leg left.
    static float TargetSpeed(float remaining, float topSpeed);
    /// True when the car must brake to a stop now to stand at the end of the leg.
    static bool ShouldStop(float remaining, float speed);
    /// What to press for `steer` and `targetSpeed` at `speed` (m/s, unsigned).
    static Presses Toward(const Panel& panel, float steer, float targetSpeed, float speed);
};

}  // namespace kb
