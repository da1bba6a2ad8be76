#include "cameras/CameraRotate.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace kb {
namespace {

/// The step the orbit's rates were tuned at; the orbit runs after each frame.
constexpr float ORBIT_STEP = 0.02f;

float Signed(float degrees) { return Mathf::DeltaAngle(0.0f, degrees); }

}  // namespace

Vector2 CameraRotate::SignedOrbitAngles(const Quaternion& rotation)
{
    const Vector3 euler = Quat::EulerAngles(rotation);
    return Vector2(Signed(euler.y), Signed(euler.x));
}

void CameraRotate::Start()
{
    if (targetObject == nullptr)
    {
        GameObject& target = GameObject::Create("Cam Target");
        target.transform().SetPosition(transform().position() + transform().forward() * averageDistance);
        targetObject = &target.transform();
    }
    currentDistance = desiredDistance = averageDistance;
    rotation = currentRotation = desiredRotation = transform().rotation();
    // Signed angles: a camera yawed to the left starts at a negative yaw, not its mirror image.
    const Vector2 angles = SignedOrbitAngles(transform().rotation());
    xDeg = angles.x;
    yDeg = angles.y;
}

void CameraRotate::LateUpdate()
{
    float k = zoomDampening * ORBIT_STEP * 2.0f;
    // A finger that came down on a button belongs to the interface until it lifts, even once
    // it slides off onto the showroom.
    for (int i = 0; i < Input::touchCount(); ++i)
    {
        const Touch& touch = Input::GetTouch(i);
        if (touch.phase == TouchPhase::Began && UiSystem::IsPointerOverUI(touch.fingerId))
            m_uiFingerId = touch.fingerId;
        else if (touch.fingerId == m_uiFingerId && (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled))
            m_uiFingerId = NO_FINGER;
    }
    if (Input::touchCount() == 1)
    {
        const Touch& touch = Input::GetTouch(0);
        if (touch.phase == TouchPhase::Moved && touch.fingerId != m_uiFingerId && !UiSystem::IsPointerOverUI(touch.fingerId))
        {
            xDeg += touch.deltaPosition.x * AXIS_PER_PIXEL * xSpeed * ORBIT_STEP;
            yDeg -= touch.deltaPosition.y * AXIS_PER_PIXEL * ySpeed * ORBIT_STEP;
            k = zoomDampening * ORBIT_STEP;
        }
    }
    if (yDeg < -360.0f)
        yDeg += 360.0f;
    if (yDeg > 360.0f)
        yDeg -= 360.0f;
    yDeg = Mathf::Clamp(yDeg, float(yMinLimit), float(yMaxLimit));

    desiredRotation = Quat::Euler(yDeg, xDeg, 0.0f);
    currentRotation = transform().rotation();
    rotation = Quat::Lerp(currentRotation, desiredRotation, k);
    transform().SetRotation(rotation);

    desiredDistance = Mathf::Clamp(desiredDistance, minDistance, maxDistance);
    currentDistance += (desiredDistance - currentDistance) * Mathf::Clamp01(zoomDampening * ORBIT_STEP);

    const Vector3 target = targetObject != nullptr ? targetObject->position() : Vec::zero;
    position = target - (rotation * Vec::forward * currentDistance + targetOffset);
    transform().SetPosition(position);
}

}  // namespace kb
