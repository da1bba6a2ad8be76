#pragma once

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace kb {

/// Holds the mesh that the MeshRenderer on the same object draws.
class MeshFilter : public Component
{
public:
    MeshFilter() = default;
    explicit MeshFilter(MeshPtr mesh) : mesh(std::move(mesh)) {}
    MeshPtr mesh;  ///< shared; null draws nothing
};

}  // namespace kb
