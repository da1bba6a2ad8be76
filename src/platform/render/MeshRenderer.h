#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/DetailLevels.h"
#include "platform/render/Material.h"

namespace kb {

class MeshFilter;
class StaticBatches;

/// Draws the mesh of the MeshFilter on its object with one material per sub-mesh (the last
/// material repeats when there are fewer materials than sub-meshes).
class MeshRenderer : public Component
{
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MaterialPtr material) { materials.push_back(std::move(material)); }
    ~MeshRenderer() override;

    std::vector<MaterialPtr> materials;
    bool castShadows = true;     ///< drawn into the shadow map (high quality level)
    bool receiveShadows = true;
    /// The object never moves and its mesh never changes: the renderer may be merged with
    /// same-looking neighbours into one draw (StaticBatches). One that moves after all is
    /// drawn on its own from then on.
    bool isStatic = false;

    /// First material (null when none); setting replaces the first material.
    const MaterialPtr& material() const;
    void SetMaterial(MaterialPtr material);

    /// World box of the mesh under the object's transform (zero box without a mesh).
    Bounds worldBounds() const;
    /// The mesh holder on the same object (looked up once, then cached).
    MeshFilter* meshFilter() const;

    /// Every enabled renderer on an active object, for the render pass.
    static const std::vector<MeshRenderer*>& all();
    /// Drawn by a static batch now rather than on its own.
    bool isInStaticBatch() const { return m_staticBatches != nullptr; }
    /// The detail level this kind of view drew last (0 the full mesh, k the MeshFilter's k-th
    /// coarser one); the render pass keeps it, as the hysteresis of the next choice.
    int detailLevel(DetailView view) const { return m_detailLevels[std::size_t(view)]; }
    /// The mesh to draw in a view of `kind` whose scale is `scale`, the object's world box
    /// being `world`: the filter's mesh or a coarser stand-in (DetailLevels::Choose), the
    /// choice kept as detailLevel(kind). The shadow map takes no coarser level than the screen
    /// drew last. Null without a mesh.
    const Mesh* MeshToDraw(DetailView kind, const DetailScale& scale, const Bounds& world);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class StaticBatches;
    mutable MeshFilter* m_filter = nullptr;
    StaticBatches* m_staticBatches = nullptr;   // the batches that draw it, if any
    bool m_hasLeftStaticBatches = false;        // it moved or changed: drawn on its own for good
    std::uint8_t m_detailLevels[DETAIL_VIEW_COUNT] = {};
};

}  // namespace kb
