#pragma once

#include "platform/core/Math.h"

namespace kb {

class Collider;
class Rigidbody;
class Transform;

/// Result of a ray or sphere cast.
struct RaycastHit
{
    Vector3 point{0.0f};   ///< world point of the hit (for a sphere cast: the touch point)
    Vector3 normal{0.0f};  ///< unit surface normal at the hit, facing the caster
    float distance = 0.0f; ///< metres from the origin along the direction (sphere: centre travel)
    Collider* collider = nullptr;
    int triangleIndex = -1; ///< triangle of a MeshCollider hit, else -1

    /// The body the hit collider belongs to, if any.
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

}  // namespace kb
