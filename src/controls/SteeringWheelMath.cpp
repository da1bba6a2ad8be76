#include "controls/SteeringWheelMath.h"

#include <cfenv>
#include <cfloat>
#include <cmath>

namespace kb {

float SteeringWheelMath::PointerAngle(Vector2 point, Vector2 center)
{
    Vector2 d = point - center;
    float sqr = d.x * d.x + d.y * d.y;
    // The up vector has length 1, so |d|^2 * |up|^2 is |d|^2.
    if (sqr < 1e-30f)
        return 0.0f;
    float cosine = Mathf::Clamp(d.y / std::sqrt(sqr), -1.0f, 1.0f);
    return std::acos(cosine) * 57.29578f;
}

void SteeringWheelMath::Drag(float& wheelAngle, float& prevAngle, Vector2 point, Vector2 center, float maximumAngle)
{
    float angle = PointerAngle(point, center);
    Vector2 d = point - center;
    if (std::sqrt(d.x * d.x + d.y * d.y) > DEAD_ZONE)
    {
        // The pointer angle does not tell left from right; the half of the wheel the finger is
        // on decides the sense, so circling clockwise turns clockwise all the way round.
        if (point.x > center.x)
            wheelAngle += angle - prevAngle;
        else
            wheelAngle -= angle - prevAngle;
    }
    wheelAngle = Mathf::Clamp(wheelAngle, -maximumAngle, maximumAngle);
    prevAngle = angle;
}

float SteeringWheelMath::ReturnToCenter(float wheelAngle, float speed, float dt)
{
    float magnitude = std::fabs(wheelAngle);
    if (magnitude <= std::fmax(1e-6f * magnitude, 8.0f * FLT_TRUE_MIN))
        return wheelAngle;
    float step = speed * dt;
    if (std::fabs(step) > magnitude)
        return 0.0f;
    return wheelAngle > 0.0f ? wheelAngle - step : wheelAngle + step;
}

float SteeringWheelMath::RoundedInput(float wheelAngle, float maximumAngle)
{
    if (maximumAngle == 0.0f)
        return 0.0f;
    // nearbyint rounds in the current mode, which the game never changes from to-nearest-even.
    return float(std::nearbyint(double(wheelAngle) / double(maximumAngle) * 100.0)) / 100.0f;
}

}  // namespace kb
