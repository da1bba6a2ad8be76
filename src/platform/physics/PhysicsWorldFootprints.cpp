// Ground outlines of the world's solid colliders, for planners.

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/GroundFootprint.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace kb {

namespace {

// Gives each solid collider four ground corners in x and z plus the lowest and highest world y.
// Boxes go through their transform, so their outline turns with them; other shapes use their
// axis-aligned world bounds, which can be larger than the shape. CollectGroundFootprints syncs the
// world first, then picks one of the two for each slot it keeps.
GroundFootprint BoxFootprint(const BoxCollider& box)
{
    const Transform& transform = box.transform();
    const Vector3 h = box.size * 0.5f;
    GroundFootprint out;
    out.minY = 1e30f;
    out.maxY = -1e30f;
    for (int i = 0; i < 8; ++i)
    {
        // Each bit of i picks the sign of one axis: i = 5 (binary 101) gives +x, -y, +z.
        const Vector3 local(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        const Vector3 world = transform.TransformPoint(box.center + local);
        out.minY = std::min(out.minY, world.y);
        out.maxY = std::max(out.maxY, world.y);
    }
    // The outline is the bottom face seen from above: exact for boxes turned about the vertical.
    const Vector2 corners[4] = {{-h.x, -h.z}, {h.x, -h.z}, {h.x, h.z}, {-h.x, h.z}};
    // The second component of a corner is local z. A box of size (2, 1, 4) has corners (-1, -2),
    // (1, -2), (1, 2), (-1, 2), in order around the edge.
    for (int i = 0; i < 4; ++i)
    {
        const Vector3 world = transform.TransformPoint(box.center + Vector3(corners[i].x, -h.y, corners[i].y));
        out.corner[i] = Vector2(world.x, world.z);
    }
    return out;
}

GroundFootprint BoundsFootprint(const Collider& collider)
{
    Vector3 min, max;
    collider.GetWorldBounds(min, max);
    GroundFootprint out;
    out.corner[0] = Vector2(min.x, min.z);
    out.corner[1] = Vector2(max.x, min.z);
    out.corner[2] = Vector2(max.x, max.z);
    out.corner[3] = Vector2(min.x, max.z);
    out.minY = min.y;
    out.maxY = max.y;
    return out;
}

}  // namespace

void PhysicsWorld::CollectGroundFootprints(std::vector<GroundFootprint>& out)
{
    SyncTransforms();
    out.clear();
    for (const ColliderSlot& slot : m_impl->colliders)
    {
        const Collider* collider = slot.collider;
        // Free slots have no collider, and a leaving one is only still listed while its exits are
        // delivered.
        if (collider == nullptr || slot.isLeaving || collider->isTrigger || collider->kind() == Collider::Kind::Wheel)
            continue;
        GroundFootprint footprint = collider->kind() == Collider::Kind::Box
                                        ? BoxFootprint(static_cast<const BoxCollider&>(*collider))
                                        : BoundsFootprint(*collider);
        footprint.collider = collider;
        out.push_back(footprint);
    }
}

}  // namespace kb
