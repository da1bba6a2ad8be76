// Ray and sphere queries of the physics world.

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace kb {

namespace {

// Queries never reach further than this (an infinite ray has no end point).
constexpr float MAX_QUERY_DISTANCE = 100000.0f;

/// A query from `origin` along `direction` up to `maxDistance` (capped): `cast(from, to, filter,
/// result)` runs it in the backend. False for a zero or non-finite direction or distance.
template <class Cast>
bool CastAlong(PhysicsWorld::Impl& impl, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
               float maxDistance, int layerMask, QueryTriggerInteraction triggers, int skippedBody, Cast cast)
{
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f) || !std::isfinite(length))
        return false;
    impl.SyncStructure();
    const float reach = std::min(maxDistance, MAX_QUERY_DISTANCE);
    const Vector3 dir = direction / length;
    MaskFilter filter(impl, std::uint32_t(layerMask), PhysicsSettings::HitsTriggers(triggers), skippedBody);
    bullet::QueryHit q;
    if (!cast(origin, origin + dir * reach, filter, q))
        return false;
    hit.point = q.point;
    hit.normal = q.normal;
    hit.distance = q.fraction * reach;
    hit.collider = static_cast<Collider*>(q.user);
    hit.triangleIndex = q.triangleIndex;
    return true;
}

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask, QueryTriggerInteraction triggers)
{
    const bullet::World& backend = m_impl->backend;
    return CastAlong(*m_impl, origin, direction, hit, maxDistance, layerMask, triggers, -1,
                     [&](const Vector3& from, const Vector3& to, const MaskFilter& filter, bullet::QueryHit& q) {
                         return backend.RayCast(from, to, filter, q);
                     });
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              RaycastHit& hit, float maxDistance, int layerMask,
                              QueryTriggerInteraction triggers, const Rigidbody* ignoredBody)
{
    if (!(radius > 0.0f))
        return false;
    const bullet::World& backend = m_impl->backend;
    const int skippedBody = ignoredBody != nullptr && ignoredBody->m_world == this ? ignoredBody->m_index : -1;
    return CastAlong(*m_impl, origin, direction, hit, maxDistance, layerMask, triggers, skippedBody,
                     [&](const Vector3& from, const Vector3& to, const MaskFilter& filter, bullet::QueryHit& q) {
                         return backend.SphereCast(from, to, radius, filter, q);
                     });
}

}  // namespace kb
