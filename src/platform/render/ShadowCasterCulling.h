#pragma once

#include "platform/core/Math.h"
#include "platform/render/Bounds.h"
#include "platform/render/Frustum.h"

namespace kb {

/// Picks the shadow casters whose shadow can fall where a camera looks: a caster is kept when
/// its box, swept along the sun's direction as far as a shadow can reach, crosses the frustum
/// of at least one view. Casters behind or beside every view whose shadow falls away from it
/// are left out of the shadow map, which saves their draws on the software rasteriser.
class ShadowCasterCulling
{
public:
    static constexpr int MAX_VIEWS = 4;

    /// sunDirection: the way the light travels (need not be unit length); reach: metres
    /// along it that a shadow can fall from its caster.
    void Begin(const Vector3& sunDirection, float reach);
    /// Adds a camera's view-projection. Past MAX_VIEWS views culling is off and every caster
    /// is kept, so an unusual scene loses no shadow.
    void AddView(const Matrix4& viewProjection);
    /// Whether the caster's shadow may darken something one of the views sees. With no view
    /// added every caster is kept.
    bool MayShadowAView(const Bounds& caster) const;

private:
    Frustum m_views[MAX_VIEWS] = {Frustum(Matrix4(1.0f)), Frustum(Matrix4(1.0f)), Frustum(Matrix4(1.0f)),
                                  Frustum(Matrix4(1.0f))};
    int m_viewCount = 0;
    bool m_keepAll = true;
    Vector3 m_sweep{0.0f};
};

}  // namespace kb
