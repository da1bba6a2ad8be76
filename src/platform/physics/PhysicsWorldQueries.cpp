// Ray and sphere queries of the physics world.

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace kb {

namespace {

// Queries never reach further than this (an infinite ray has no end point).
constexpr float MAX_QUERY_DISTANCE = 100000.0f;

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask, QueryTriggerInteraction triggers)
{
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f) || !std::isfinite(length))
        return false;
    m_impl->SyncStructure();
    const float reach = std::min(maxDistance, MAX_QUERY_DISTANCE);
    const Vector3 dir = direction / length;
    MaskFilter filter(*m_impl, std::uint32_t(layerMask), PhysicsSettings::HitsTriggers(triggers), -1);
    bullet::QueryHit q;
    if (!m_impl->backend.RayCast(origin, origin + dir * reach, filter, q))
        return false;
    hit.point = q.point;
    hit.normal = q.normal;
    hit.distance = q.fraction * reach;
    hit.collider = static_cast<Collider*>(q.user);
    hit.triangleIndex = q.triangleIndex;
    return true;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              RaycastHit& hit, float maxDistance, int layerMask,
                              QueryTriggerInteraction triggers)
{
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f) || !(radius > 0.0f) || !std::isfinite(length))
        return false;
    m_impl->SyncStructure();
    const float reach = std::min(maxDistance, MAX_QUERY_DISTANCE);
    const Vector3 dir = direction / length;
    MaskFilter filter(*m_impl, std::uint32_t(layerMask), PhysicsSettings::HitsTriggers(triggers), -1);
    bullet::QueryHit q;
    if (!m_impl->backend.SphereCast(origin, origin + dir * reach, radius, filter, q))
        return false;
    hit.point = q.point;
    hit.normal = q.normal;
    hit.distance = q.fraction * reach;
    hit.collider = static_cast<Collider*>(q.user);
    hit.triangleIndex = q.triangleIndex;
    return true;
}

}  // namespace kb
