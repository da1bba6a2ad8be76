#include "autopilot/WheelFinger.h"

#include <algorithm>
#include <cmath>

#include "controls/SteeringWheelMath.h"
#include "controls/UISteering.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/ui/RectTransform.h"

namespace kb {

namespace {

constexpr const char* WHEEL_CONTROL = "steeringWheel";
/// The finger goes round the hub at this share of the picture's diagonal (about 0.35 of its
/// side: on the picture whatever its turn), never nearer the hub than the dead zone allows.
constexpr float RIM_SHARE = 0.25f;
constexpr float MIN_RADIUS = SteeringWheelMath::DEAD_ZONE + 10.0f;
/// Degrees clockwise from up the finger lands at: a quarter turn from the vertical through
/// the hub, where the wheel reads the finger's sense.
constexpr float PRESS_ANGLE = 90.0f;
/// Pixels beside the vertical through the hub the finger stops at on its way across it.
constexpr float BESIDE_LINE = 0.05f;

}  // namespace

void WheelFinger::Attach(InputScriptPlayer* fingers, UISteering* wheel)
{
    Release();
    m_fingers = fingers;
    m_wheel = wheel;
}

void WheelFinger::SteerTowards(float steer)
{
    if (m_fingers == nullptr || m_wheel == nullptr)
        return;
    m_aim = std::clamp(steer, -1.0f, 1.0f) * UISteering::maximumSteeringAngle();
    if (m_isHeld)
        return;
    m_radius = MIN_RADIUS;
    if (m_wheel->rectT != nullptr)
    {
        Vector3 corners[4];
        m_wheel->rectT->GetWorldCorners(corners);
        m_radius = std::max(MIN_RADIUS, RIM_SHARE * glm::length(Vector2(corners[2] - corners[0])));
    }
    m_fingerAtPress = PRESS_ANGLE;
    m_fingerAngle = PRESS_ANGLE;
    m_isOnLine = false;
    m_isHeld = true;
    m_hasPressLanded = false;
    m_fingers->PressAt(WHEEL_CONTROL, OffsetAt(m_fingerAngle));
}

void WheelFinger::Step(float dt)
{
    if (!m_isHeld || m_wheel == nullptr)
        return;
    if (!m_hasPressLanded)
    {
        // The wheel stands still from the press on: its angle then is where the finger's turn
        // counts from.
        if (!m_wheel->wheelBeingHeld)
            return;
        m_wheelAtPress = UISteering::wheelAngle();
        m_hasPressLanded = true;
    }
    const float target = m_fingerAtPress + (m_aim - m_wheelAtPress);
    const float maxStep = TURN_RATE * UISteering::maximumSteeringAngle() * dt;
    const float next = m_fingerAngle + std::clamp(target - m_fingerAngle, -maxStep, maxStep);
    if (next == m_fingerAngle)
        return;
    // The wheel tells the sense of a turn by the half of it the finger is on, so a move across
    // the vertical through the hub first stops just short of it, on the side it comes from.
    const float line = next > m_fingerAngle ? (std::floor(m_fingerAngle / 180.0f) + 1.0f) * 180.0f
                                            : (std::ceil(m_fingerAngle / 180.0f) - 1.0f) * 180.0f;
    const bool reachesLine = next > m_fingerAngle ? next >= line : next <= line;
    m_isOnLineFromRight = std::sin(m_fingerAngle * Mathf::Deg2Rad) > 0.0f;
    m_isOnLine = reachesLine;
    m_fingerAngle = reachesLine ? line : next;
    m_fingers->MoveFinger(WHEEL_CONTROL, OffsetAt(m_fingerAngle));
}

void WheelFinger::Release()
{
    if (m_isHeld && m_fingers != nullptr)
        m_fingers->Release(WHEEL_CONTROL);
    m_isHeld = false;
    m_isOnLine = false;
}

Vector2 WheelFinger::OffsetAt(float fingerAngle) const
{
    if (m_isOnLine)
    {
        const bool isTop = std::fmod(std::fabs(std::round(fingerAngle / 180.0f)), 2.0f) == 0.0f;
        return Vector2(m_isOnLineFromRight ? BESIDE_LINE : -BESIDE_LINE, isTop ? m_radius : -m_radius);
    }
    const float radians = fingerAngle * Mathf::Deg2Rad;
    return Vector2(m_radius * std::sin(radians), m_radius * std::cos(radians));
}

}  // namespace kb
