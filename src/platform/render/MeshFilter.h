#pragma once

#include <algorithm>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/DetailLevels.h"
#include "platform/render/Mesh.h"

namespace kb {

/// Holds the mesh that the MeshRenderer on the same object draws, and optionally coarser
/// stand-ins for it that a view draws when the object is small on its screen.
class MeshFilter : public Component
{
public:
    MeshFilter() = default;
    explicit MeshFilter(MeshPtr mesh) : mesh(std::move(mesh)) {}
    MeshPtr mesh;  ///< shared; null draws nothing
    /// Coarser stand-ins, finest first (DetailLevels::Choose picks one); empty: always `mesh`.
    std::vector<CoarserMesh> coarser;

    /// The mesh of detail `level` (0 the full mesh; past the coarsest: the coarsest).
    const Mesh* MeshAt(int level) const
    {
        if (level <= 0 || coarser.empty())
            return mesh.get();
        const CoarserMesh& stand = coarser[std::size_t(std::min(level, int(coarser.size())) - 1)];
        return stand.mesh ? stand.mesh.get() : mesh.get();
    }
};

}  // namespace kb
