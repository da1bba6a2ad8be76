/*
 * Begin() must open each frame's round, then come the AddView() calls, then the queries.
 */
#include "platform/render/ShadowCasterCulling.h"

namespace kb {

void ShadowCasterCulling::Begin(const Vector3& sunDirection, float reach)
{
    m_viewCount = 0;
    m_keepAll = false;
    float length = glm::length(sunDirection);
    // Scales the direction to the length of the reach: (0, -2, 0) with reach 10 sweeps by (0, -10,
    // 0). A zero direction gives no sweep, which avoids dividing by zero.
    m_sweep = length > 0.0f ? sunDirection * (std::max(reach, 0.0f) / length) : Vector3(0.0f);
}

void ShadowCasterCulling::AddView(const Matrix4& viewProjection)
{
    if (m_viewCount == MAX_VIEWS)
    {
        m_keepAll = true;
        return;
    }
    m_views[m_viewCount++] = Frustum(viewProjection);
}

bool ShadowCasterCulling::MayShadowAView(const Bounds& caster) const
{
    if (m_keepAll || m_viewCount == 0)
        return true;
    for (int i = 0; i < m_viewCount; ++i)
        if (m_views[i].IntersectsSwept(caster, m_sweep))
            return true;
    return false;
}

}  // namespace kb
