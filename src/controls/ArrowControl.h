#pragma once

#include "platform/core/Component.h"

namespace kb {

/// Turns the wheel graphic (Steering::wheelAngle()) while the HUD arrow handlers hold an arrow:
/// 600 deg/s up to 200 deg each way, and back to centre at the same rate after release.
/// Nothing of this reaches the car.
class ArrowControl : public Component
{
public:
    // The hold flags are class-wide, for the run: the HUD handlers set them.
    static bool& right();   ///< the right arrow is held
    static bool& right2();  ///< the graphic returns from a right turn
    static bool& left();    ///< the left arrow is held
    static bool& left2();   ///< the graphic returns from a left turn

    /// degrees per second.
    static constexpr float TURN_RATE = 600.0f;
    /// degrees each way.
    static constexpr float LIMIT = 200.0f;

    /// The wheel angle one frame of `dt` later under the four flags (clears the return flags
    /// once the graphic is back at centre).
    static float StepAngle(float wheelAngle, float dt);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace kb
