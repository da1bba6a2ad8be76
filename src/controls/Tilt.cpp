#include "controls/Tilt.h"

#include "controls/Steering.h"
#include "platform/input/Input.h"

namespace kb {

float Tilt::LowPass(float value, float sample, float factor)
{
    return value + (sample - value) * Mathf::Clamp01(factor);
}

void Tilt::Start()
{
    AccelerometerUpdateInterval = 1.0f / 60.0f;
    LowPassFilterFactor = LowPassKernelSeconds != 0.0f ? AccelerometerUpdateInterval / LowPassKernelSeconds : 1.0f;
    LowPassValue = Input::acceleration().x;
}

void Tilt::LateUpdate()
{
    // Once per frame, so the time constant follows the frame rate (as the graphic always did).
    LowPassValue = LowPass(LowPassValue, Input::acceleration().x, LowPassFilterFactor);
    Steering::wheelAngle() = LowPassValue * DEGREES_PER_G;
}

}  // namespace kb
