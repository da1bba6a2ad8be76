#pragma once

#include "platform/core/Component.h"

namespace kb {

/// Turns the wheel graphic (Steering::wheelAngle()) from the accelerometer: a low-pass of the
/// device x acceleration, times 1000 degrees, unclamped. Runs after all per-frame updates so
/// the graphic shows the tilt whatever the wheel's own return does. Nothing reaches the car.
class Tilt : public Component
{
public:
    float AccelerometerUpdateInterval = 1.0f / 60.0f;  ///< s; set to 1/60 at start
    float LowPassKernelSeconds = 0.5f;                 ///< s
    float LowPassFilterFactor = 0.0f;                  ///< per frame, interval / kernel
    float LowPassValue = 0.0f;                         ///< g, the filtered accelerometer x

    /// degrees of wheel graphic per g.
    static constexpr float DEGREES_PER_G = 1000.0f;

    /// One filter step towards `sample`; the factor is clamped to [0, 1].
    static float LowPass(float value, float sample, float factor);

protected:
    void Start() override;
    void LateUpdate() override;
};

}  // namespace kb
