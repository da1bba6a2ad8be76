#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"

namespace kb {

class MeshFilter;

/// Draws the mesh of the MeshFilter on its object with one material per sub-mesh (the last
/// material repeats when there are fewer materials than sub-meshes).
class MeshRenderer : public Component
{
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MaterialPtr material) { materials.push_back(std::move(material)); }

    std::vector<MaterialPtr> materials;
    bool castShadows = true;     ///< drawn into the shadow map (high quality level)
    bool receiveShadows = true;

    /// First material (null when none); setting replaces the first material.
    const MaterialPtr& material() const;
    void SetMaterial(MaterialPtr material);

    /// World box of the mesh under the object's transform (zero box without a mesh).
    Bounds worldBounds() const;
    /// The mesh holder on the same object (looked up once, then cached).
    MeshFilter* meshFilter() const;

    /// Every enabled renderer on an active object, for the render pass.
    static const std::vector<MeshRenderer*>& all();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    mutable MeshFilter* m_filter = nullptr;
};

}  // namespace kb
