/*
 * Holds the wheel's side of the suspension state: it clears the stored ground contact when the
 * wheel is disabled and turns the stored compression into a wheel pose.
 */
#include "platform/physics/WheelCollider.h"

#include "platform/core/GameObject.h"

namespace kb {

void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold,
                                             int stepsAboveThreshold)
{
    m_substepSpeedThreshold = speedThreshold;
    m_substepsBelow = stepsBelowThreshold;
    m_substepsAbove = stepsAboveThreshold;
}

void WheelCollider::OnDisable()
{
    Collider::OnDisable();
    // Out of the world no step updates it, so it must not go on reporting its last ground.
    Detach();
}

void WheelCollider::ClearGround()
{
    m_hit = WheelHit{};
    m_isGrounded = false;
    m_compression = 0.0f;
}

void WheelCollider::Detach()
{
    ClearGround();
    m_sprungMass = 0.0f;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const
{
    if (!m_isGrounded)
        return false;
    hit = m_hit;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const
{
    const Transform& t = transform();
    const Vector3 up = t.up();
    const float travel = suspensionDistance > 0.0f ? suspensionDistance : 0.0f;
    // Compression 0.25 on 0.3 m of travel leaves the wheel 0.225 m below its centre point; in the
    // air it hangs the full 0.3 m.
    const float extension = m_isGrounded ? travel * (1.0f - m_compression) : travel;
    position = t.TransformPoint(center) - up * extension;
    // Steering is multiplied on the right, so it turns about the object's own up axis, not the
    // world's.
    rotation = t.rotation() * Quat::AngleAxis(steerAngle, Vec::up);
}

}  // namespace kb
