#pragma once

#include "controls/DraggableWheel.h"

namespace kb {

/// The draggable steering wheel of the steering-wheel scheme. Its `input` (-1..1, in
/// hundredths) is read by the control panel every frame and added into the car's steer.
class UISteering : public DraggableWheel
{
public:
    UISteering() : DraggableWheel(&wheelAngle, &maximumSteeringAngle) {}

    /// degrees each way, for every UISteering.
    static float& maximumSteeringAngle() { return SharedWheelStateOf<UISteering>().maximumSteeringAngle; }
    /// degrees, positive clockwise (steer right); shared by every UISteering, kept across scenes.
    static float& wheelAngle() { return SharedWheelStateOf<UISteering>().wheelAngle; }

    float input = 0.0f;  ///< -1..1, the value the panel reads

    /// wheelAngle / maximumSteeringAngle.
    float GetClampedValue() const { return wheelAngle() / maximumSteeringAngle(); }
    /// The raw angle in degrees.
    float GetAngle() const { return wheelAngle(); }
    float ClampedValue() const { return wheelAngle(); }
    void SetClampedValue(float angle) { wheelAngle() = angle; }
    /// The angle as a fraction of full lock, rounded to hundredths (halves to even).
    float GetSteeringWheelInput() const;

protected:
    void AfterWheelStep() override { input = GetSteeringWheelInput(); }
};

}  // namespace kb
