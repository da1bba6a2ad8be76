#pragma once

#include "controls/DraggableWheel.h"

namespace kb {

/// A second wheel picture with the same drag mechanics and no value output. Its angle is also
/// turned by Tilt (accelerometer) and ArrowControl (HUD arrows); nothing of it reaches the car.
class Steering : public DraggableWheel
{
public:
    Steering() : DraggableWheel(&wheelAngle, &maximumSteeringAngle) {}

    /// degrees each way, for every Steering.
    static float& maximumSteeringAngle() { return SharedWheelStateOf<Steering>().maximumSteeringAngle; }
    /// degrees, positive clockwise; shared by every Steering, kept across scenes.
    static float& wheelAngle() { return SharedWheelStateOf<Steering>().wheelAngle; }

    float GetClampedValue() const { return wheelAngle() / maximumSteeringAngle(); }
    float GetAngle() const { return wheelAngle(); }
    float ClampedValue() const { return wheelAngle(); }
    void SetClampedValue(float angle) { wheelAngle() = angle; }
};

}  // namespace kb
