#pragma once

#include <memory>

#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMesh.h"

namespace kb {

/// A collider made from triangles. Static (no body): the exact triangle mesh. Under a
/// Rigidbody, or with `convex` set: the convex hull of the vertices (moving triangle meshes
/// are not supported). The mesh is in the object's local space and scales with it.
class MeshCollider : public Collider
{
public:
    MeshCollider() : Collider(Kind::Mesh) {}

    /// Triangles; null or empty gives no shape (logged once).
    std::shared_ptr<const CollisionMesh> sharedMesh;
    /// Use the convex hull even without a body.
    bool convex = false;
};

}  // namespace kb
