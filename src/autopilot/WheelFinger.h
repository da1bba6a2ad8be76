#pragma once

#include "platform/core/Math.h"

namespace kb {

class InputScriptPlayer;
class UISteering;

/// A finger on the on-screen steering wheel, as a driver steers with it: pressed on the rim,
/// held, and moved round the hub until the wheel's angle gives the steering wanted (the wheel
/// turns by the finger's turn round the hub, SteeringWheelMath). It turns the wheel no faster
/// than the arrows ramp, so a driver tuned for the arrows steers the same with it, and lifts
/// only when told, so the wheel's return to centre never fights it. Serves the parking
/// autopilot.
class WheelFinger
{
public:
    /// Steering a second the finger turns the wheel by at most: the arrows' ramp.
    static constexpr float TURN_RATE = 1.5f;

    /// The player the finger presses through and the wheel it turns; null presses nothing.
    void Attach(InputScriptPlayer* fingers, UISteering* wheel);
    /// Aims the wheel at `steer` (-1..1, the wheel's input); presses the rim first when no
    /// finger holds it.
    void SteerTowards(float steer);
    /// Moves the held finger one frame of `dt` seconds towards the aim.
    void Step(float dt);
    void Release();
    bool isHeld() const { return m_isHeld; }

private:
    /// Pixels from the hub for the finger at `fingerAngle` degrees clockwise from up.
    Vector2 OffsetAt(float fingerAngle) const;

    InputScriptPlayer* m_fingers = nullptr;
    UISteering* m_wheel = nullptr;
    bool m_isHeld = false;
    bool m_hasPressLanded = false;  // the wheel took the press: the finger may move
    float m_radius = 0.0f;        // px from the hub the finger goes round at
    float m_wheelAtPress = 0.0f;  // degrees, the wheel's angle when pressed
    float m_fingerAtPress = 0.0f; // degrees clockwise from up, unbounded
    float m_fingerAngle = 0.0f;   // degrees clockwise from up, unbounded
    float m_aim = 0.0f;           // degrees of wheel wanted
    bool m_isOnLine = false;      // the finger stands on the vertical through the hub
    bool m_isOnLineFromRight = false;
};

}  // namespace kb
