// Impact and scrape detection of RaveltController: body collisions condensed into impact
// events (averaged, at most every impactInterval) and a smoothed scrape state for the audio.

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collision.h"
#include "vehicle/RaveltController.h"

namespace kb::RaveltPhysics {
namespace {
// Sorts the contacts of a body collision by their speed along the contact normal. Impacts add up
// in the m_sumImpact fields over several calls, while scrapes are blended straight into the
// m_localDrag fields, both in car-local space. HandleImpacts later turns the sums into averages,
// raises onImpact while they are in place and then clears them, so handlers must read them during
// the call.
float Clamp01(float a) { return a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a); }
}  // namespace

int RaveltController::HardnessOf(const GroundMaterial* groundMaterial)
{
    if (groundMaterial == nullptr)
        return 0;
    return groundMaterial->surfaceType == GroundMaterial::SurfaceType::Hard ? 1 : -1;
}

void RaveltController::ProcessContacts(const Collision& collision, bool begin)
{
    int impactCount = 0;
    Vector3 impactPosition(0.0f);
    Vector3 impactVelocity(0.0f);
    int impactHardness = 0;
    int dragCount = 0;
    Vector3 dragPosition(0.0f);
    Vector3 dragVelocity(0.0f);
    int dragHardness = 0;

    const Vector3 relativeVelocity = collision.relativeVelocity;
    // A fast new collision makes all its contacts count as impacts, whatever their normal speed.
    const bool fastBegin =
        begin && glm::dot(relativeVelocity, relativeVelocity) > impactMinSpeed * impactMinSpeed;

    for (const ContactPoint& contact : collision.contacts)
    {
        const Collider* other = contact.otherCollider;
        if (other != nullptr)
            CachedGroundMaterial(other->sharedMaterial.get(), m_lastImpactedMaterial, m_impactedGroundMaterial);
        const int hardness = HardnessOf(m_impactedGroundMaterial);

        Vector3 u = m_rigidbody->GetPointVelocity(contact.point);
        if (other != nullptr)
            if (Rigidbody* body = other->attachedRigidbody())
                u -= body->GetPointVelocity(contact.point);
        const float f = glm::dot(u, contact.normal);

        // Negative f means closing along the normal. With a threshold of 0.6, -0.8 is an impact,
        // -0.3 a scrape, and 0.9 is parting and ignored.
        if (f < -impactThreeshold || fastBegin)
        {
            impactPosition += contact.point;
            impactVelocity += relativeVelocity;
            impactHardness += hardness;
            ++impactCount;
        }
        else if (f < impactThreeshold)
        {
            dragPosition += contact.point;
            dragVelocity += u;
            dragHardness += hardness;
            ++dragCount;
        }
    }

    if (impactCount > 0)
    {
        const float n = float(impactCount);
        // Counts calls, not contacts: each call adds one average, so four contacts weigh the same
        // as one. Hardness is summed per contact, as only its sign is read.
        m_sumImpactCount += 1;
        m_sumImpactPosition += m_transform->InverseTransformPoint(impactPosition / n);
        m_sumImpactVelocity += m_transform->InverseTransformDirection(impactVelocity / n);
        m_sumImpactHardness += impactHardness;
    }
    if (dragCount > 0)
    {
        const float n = float(dragCount);
        UpdateDragState(m_transform->InverseTransformPoint(dragPosition / n),
                        m_transform->InverseTransformDirection(dragVelocity / n), dragHardness);
    }
}

void RaveltController::UpdateDragState(const Vector3& localPosition, const Vector3& localVelocity, int hardness)
{
    const float dt = Time::deltaTime();
    if (glm::dot(localVelocity, localVelocity) > 0.001f)
    {
        // At dt 0.02 the position moves 20% and the velocity 40% towards the new value; the clamp
        // prevents overshoot on long steps.
        m_localDragPosition = Vec::Lerp(m_localDragPosition, localPosition, Clamp01(dt * 10.0f));
        m_localDragVelocity = Vec::Lerp(m_localDragVelocity, localVelocity, Clamp01(dt * 20.0f));
        m_localDragHardness = hardness;
    }
    else
    {
        // Only the velocity fades here; position and hardness keep their last values.
        m_localDragVelocity = Vec::Lerp(m_localDragVelocity, Vector3(0.0f), Clamp01(dt * 10.0f));
    }
}

void RaveltController::HandleImpacts()
{
    const float now = Time::time();
    // Returning early keeps the sums, so impacts within the interval merge into the next event.
    if (now - m_lastImpactTime < impactInterval || m_sumImpactCount <= 0)
        return;

    m_sumImpactPosition /= float(m_sumImpactCount);
    m_sumImpactVelocity /= float(m_sumImpactCount);
    if (!onImpact.empty())
    {
        RaveltController*& raising = CurrentSlot();
        raising = this;
        onImpact.Invoke();
        raising = nullptr;
    }
    m_sumImpactPosition = Vector3(0.0f);
    m_sumImpactVelocity = Vector3(0.0f);
    m_sumImpactCount = 0;
    m_sumImpactHardness = 0;
    // With interval 0.2 and spread 0.4 the stamp shifts by up to 0.08 s, so the next event can
    // come after 0.12 to 0.28 s.
    m_lastImpactTime = now + impactInterval * Random::Range(-impactIntervalRandom, impactIntervalRandom);
}

}  // namespace kb::RaveltPhysics
