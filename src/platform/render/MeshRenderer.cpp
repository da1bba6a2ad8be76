/*
 * Links a renderer to its mesh, its materials and the shared list of enabled renderers. The mesh
 * is reached through a cached MeshFilter, which both the bounds and the choice of detail level
 * use. Disabling or destroying the renderer also takes it out of the static batch that draws it.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Registry.h"
#include "platform/render/StaticBatches.h"

namespace kb {

MeshRenderer::~MeshRenderer()
{
    // The batches refer to this renderer, so they must drop it before it is gone.
    if (m_staticBatches != nullptr)
        m_staticBatches->Forget(*this);
}

const MaterialPtr& MeshRenderer::material() const
{
    static const MaterialPtr none;
    return materials.empty() ? none : materials.front();
}

void MeshRenderer::SetMaterial(MaterialPtr material)
{
    if (materials.empty())
        materials.push_back(std::move(material));
    else
        materials.front() = std::move(material);
}

MeshFilter* MeshRenderer::meshFilter() const
{
    // Only a found filter is cached; while the object has none, each call searches again.
    if (m_filter == nullptr || m_filter->isDestroyed())
        m_filter = gameObject().GetComponent<MeshFilter>();
    return m_filter;
}

Bounds MeshRenderer::worldBounds() const
{
    MeshFilter* filter = meshFilter();
    // Without a mesh the box shrinks to a point at the object's position.
    if (filter == nullptr || !filter->mesh)
        return Bounds{transform().position(), Vector3(0.0f)};
    return filter->mesh->bounds().Transformed(transform().localToWorldMatrix());
}

const Mesh* MeshRenderer::MeshToDraw(DetailView kind, const DetailScale& scale, const Bounds& world)
{
    const MeshFilter* filter = meshFilter();
    if (filter == nullptr)
        return nullptr;
    if (filter->coarser.empty())
        return filter->mesh.get();
    std::uint8_t& level = m_detailLevels[std::size_t(kind)];
    // The previous level goes in and the new one replaces it through the reference, separately for
    // each kind of view.
    level = std::uint8_t(DetailLevels::Choose(filter->coarser, scale.PixelsPerMetreAt(world), level));
    // A caster coarser than the surface the screen draws would shadow that surface where the
    // two part (blotches on a near car): the shadow map never goes coarser than the screen.
    if (kind == DetailView::Shadow)
        level = std::min(level, m_detailLevels[std::size_t(DetailView::Screen)]);
    return filter->MeshAt(level);
}

const std::vector<MeshRenderer*>& MeshRenderer::all() { return Registry<MeshRenderer>::list(); }
void MeshRenderer::OnEnable() { Registry<MeshRenderer>::Add(this); }
void MeshRenderer::OnDisable()
{
    Registry<MeshRenderer>::Remove(this);
    if (m_staticBatches != nullptr)
        m_staticBatches->Forget(*this);
    // Forces a new lookup after the renderer is enabled again.
    m_filter = nullptr;
}

}  // namespace kb
