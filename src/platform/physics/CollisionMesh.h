#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace kb {

/// Triangle data for a MeshCollider, in the collider object's local space. Shared by
/// pointer: the physics world keeps it alive as long as a shape is built from it.
struct CollisionMesh
{
    std::vector<Vector3> vertices;
    /// Three vertex indices per triangle.
    std::vector<std::uint32_t> indices;

    int triangleCount() const { return int(indices.size() / 3); }
};

}  // namespace kb
