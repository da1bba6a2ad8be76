/*
 * Turns driving wishes into control values and those into presses, keeping no state of its own.
 * PursuitSteer and TargetSpeed give values to aim for, and Toward compares such values with the
 * panel's present readings to choose what each finger does.
 */
#include "autopilot/PanelFinger.h"

#include <algorithm>
#include <cmath>

namespace kb {

float PanelFinger::PursuitSteer(Vector2 toGoal, Vector2 right, bool isReverse, float wheelBase, float maxSteerDeg)
{
    // Reversing mirrors the pursuit: the arc's side flips and so does the wheel.
    const float lateral = glm::dot(toGoal, isReverse ? -right : right);
    // The arc through the goal has curvature 2 * lateral / distance squared; the floor of 0.25
    // (half a metre) avoids dividing by zero at the goal.
    const float curvature = 2.0f * lateral / std::max(glm::dot(toGoal, toGoal), 0.25f);
    const float steer = std::atan(wheelBase * curvature) * Mathf::Rad2Deg / maxSteerDeg;
    return std::clamp(isReverse ? -steer : steer, -1.0f, 1.0f);
}

float PanelFinger::TargetSpeed(float remaining, float topSpeed)
{
    // One metre from the end allows 0.9 m/s; at the end 0.3 m/s remains, so the car does not stall
    // short of it.
    return std::min(topSpeed, 0.3f + 0.6f * std::sqrt(std::max(0.0f, remaining)));
}

bool PanelFinger::ShouldStop(float remaining, float speed)
{
    // At 1 m/s this is 0.55 m.
    return remaining < 0.05f + 0.3f * speed + 0.2f * speed * speed;
}

PanelFinger::Presses PanelFinger::Toward(const Panel& panel, float steer, float targetSpeed, float speed)
{
    Presses presses;
    // A dead band round the ramped value, so the finger does not flutter.
    if (steer > panel.steer + 0.06f)
    {
        presses.left = Hold::Release;
        presses.right = Hold::Press;
    }
    else if (steer < panel.steer - 0.06f)
    {
        presses.right = Hold::Release;
        presses.left = Hold::Press;
    }
    else if (std::fabs(steer) < 0.05f && std::fabs(panel.steer) < 0.08f)
    {
        presses.left = Hold::Release;
        presses.right = Hold::Release;
    }
    // The 0.15 keeps some gas on at the target speed; the wanted gas reaches zero about 0.17 m/s
    // above it, before the brake comes in at 0.2.
    const float wantGas = std::clamp((targetSpeed - speed) * 0.9f + 0.15f, 0.0f, 1.0f);
    const float wantBrake = std::clamp((speed - targetSpeed - 0.2f) * 1.2f, 0.0f, 1.0f);
    if (wantGas > panel.gas + 0.04f)
        presses.gas = Hold::Press;
    else if (wantGas < panel.gas - 0.04f)
        presses.gas = Hold::Release;
    if (wantBrake > panel.brake + 0.04f)
        presses.brake = Hold::Press;
    else if (wantBrake < panel.brake - 0.04f)
        presses.brake = Hold::Release;
    return presses;
}

}  // namespace kb
