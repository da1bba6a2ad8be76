#include "vehicle/TireMarksRenderer.h"

#include <algorithm>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace kb::RaveltPhysics {

void TireMarksRenderer::OnEnable()
{
    // Mark vertices are world positions.
    transform().SetPositionAndRotation(Vector3(0.0f), Quat::identity);

    MeshFilter* filter = GetComponent<MeshFilter>();
    if (filter == nullptr)
        filter = &gameObject().AddComponent<MeshFilter>();
    if (GetComponent<MeshRenderer>() == nullptr)
    {
        MeshRenderer& renderer = gameObject().AddComponent<MeshRenderer>(material);
        renderer.castShadows = false;
    }

    maxMarks = std::max(maxMarks, 10);
    m_markArraySize = 2 * maxMarks;
    m_markPoints.assign(std::size_t(m_markArraySize), MarkPoint{});
    m_markCount = 0;

    const std::size_t vertexCount = 4 * std::size_t(maxMarks);
    m_uvs.assign(vertexCount, Vector2(0.0f));
    m_triangles.assign(6 * std::size_t(maxMarks), 0u);
    m_values.assign(std::size_t(maxMarks), Vector2(0.0f));
    m_segmentsUpdated = false;
    m_segmentCount = 0;
    m_segmentArraySize = maxMarks;

    for (int i = 0; i < maxMarks; ++i)
    {
        const std::size_t v = 4 * std::size_t(i);
        m_uvs[v + 0] = Vector2(0.0f, textureOffsetY);
        m_uvs[v + 1] = Vector2(1.0f, textureOffsetY);
        m_uvs[v + 2] = Vector2(0.0f, 1.0f - textureOffsetY);
        m_uvs[v + 3] = Vector2(1.0f, 1.0f - textureOffsetY);
        const std::uint32_t b = std::uint32_t(v);
        const std::size_t t = 6 * std::size_t(i);
        m_triangles[t + 0] = b;
        m_triangles[t + 1] = b + 2;
        m_triangles[t + 2] = b + 1;
        m_triangles[t + 3] = b + 2;
        m_triangles[t + 4] = b + 3;
        m_triangles[t + 5] = b + 1;
    }

    m_mesh = std::make_shared<Mesh>(gameObject().name);
    m_mesh->MarkDynamic();
    m_mesh->SetVertices(std::vector<Vector3>(vertexCount, Vector3(0.0f)));
    m_mesh->SetNormals(std::vector<Vector3>(vertexCount, Vector3(0.0f)));
    m_mesh->SetTangents(std::vector<Vector4>(vertexCount, Vector4(0.0f)));
    m_mesh->SetColors(std::vector<Color>(vertexCount, Color(0.0f, 0.0f, 0.0f, 0.0f)));
    m_mesh->SetUV(m_uvs);
    m_mesh->SetTriangles(m_triangles);
    m_mesh->RecalculateBounds();
    m_vertices = m_mesh->verticesMutable().data();
    m_normals = m_mesh->normalsMutable().data();
    m_tangents = m_mesh->tangentsMutable().data();
    m_colors = m_mesh->colorsMutable().data();
    m_vertexCount = vertexCount;
    filter->mesh = m_mesh;
}

int TireMarksRenderer::AddMark(const Vector3& pos, const Vector3& n, float pressureRatio, float skidRatio, float width,
                               int lastIndex)
{
    if (!isActiveAndEnabled() || m_markArraySize == 0)
        return -1;

    float intensity = CommonTools::BiasedLerp(pressureRatio, pressureBoost * 0.5f + 0.5f, m_biasCtx);
    if (mode == Mode::PressureAndSkid)
        intensity *= skidRatio;
    else if (mode != Mode::PressureOnly)
        return -1;
    if (intensity <= 0.0f)
        return -1;
    intensity = std::min(intensity, 1.0f);

    const Vector3 p = pos + n * groundOffset;
    if (lastIndex >= 0 &&
        Vec::Magnitude(p - m_markPoints[std::size_t(lastIndex % m_markArraySize)].pos) < minDistance)
        return lastIndex;

    MarkPoint& c = m_markPoints[std::size_t(m_markCount % m_markArraySize)];
    c.pos = p;
    c.normal = n;
    c.intensity = intensity;
    c.lastIndex = lastIndex;

    // The previous point still exists unless the ring has gone round past it; a strip whose
    // point was overwritten goes on without the connecting quad.
    if (lastIndex >= 0 && lastIndex > m_markCount - m_markArraySize)
    {
        MarkPoint& q = m_markPoints[std::size_t(lastIndex % m_markArraySize)];
        Vector3 t = glm::cross(p - q.pos, n);
        const float length = Vec::Magnitude(t);
        t = length > 0.00001f ? t / length : Vector3(0.0f);
        const float w = width * 0.5f;
        c.tangent = Vector4(t, 1.0f);
        c.posl = p + t * w;
        c.posr = p - t * w;
        if (q.lastIndex < 0)
        {
            // The first point of a strip has no direction of its own: it takes this one's,
            // so the strip's first quad has zero length.
            q.tangent = c.tangent;
            q.posl = c.posl;
            q.posr = c.posr;
        }
        AddSegment(q, c);
    }
    return m_markCount++;
}

void TireMarksRenderer::AddSegment(const MarkPoint& a, const MarkPoint& b)
{
    const int k = m_segmentCount % m_segmentArraySize;
    const std::size_t v = 4 * std::size_t(k);
    m_vertices[v + 0] = a.posl;
    m_vertices[v + 1] = a.posr;
    m_vertices[v + 2] = b.posl;
    m_vertices[v + 3] = b.posr;
    m_normals[v + 0] = a.normal;
    m_normals[v + 1] = a.normal;
    m_normals[v + 2] = b.normal;
    m_normals[v + 3] = b.normal;
    m_tangents[v + 0] = a.tangent;
    m_tangents[v + 1] = a.tangent;
    m_tangents[v + 2] = b.tangent;
    m_tangents[v + 3] = b.tangent;
    m_colors[v + 0].a = a.intensity;
    m_colors[v + 1].a = a.intensity;
    m_colors[v + 2].a = b.intensity;
    m_colors[v + 3].a = b.intensity;
    m_values[std::size_t(k)] = Vector2(a.intensity, b.intensity);
    // The box grows with every quad rather than being recomputed over the whole ring each
    // frame (most of the refresh time): it always holds every live quad, and more once the
    // ring has gone round.
    if (m_segmentCount == 0)
        m_boundsMin = m_boundsMax = a.posl;
    for (const Vector3& corner : {a.posl, a.posr, b.posl, b.posr})
    {
        m_boundsMin = glm::min(m_boundsMin, corner);
        m_boundsMax = glm::max(m_boundsMax, corner);
    }

    // Quads not written yet collapse onto the first vertex, so they draw nothing and the
    // bounds stay around the marks.
    if (m_segmentCount == 0)
        std::fill(m_vertices + 4, m_vertices + m_vertexCount, m_vertices[0]);

    ++m_segmentCount;
    m_segmentsUpdated = true;
}

void TireMarksRenderer::LateUpdate()
{
    RefreshMesh();
}

void TireMarksRenderer::RefreshMesh()
{
    if (!m_segmentsUpdated || m_mesh == nullptr)
        return;
    m_segmentsUpdated = false;

    const int fade = int(fadeOutRange * float(m_segmentArraySize));
    if (fade >= 1)
    {
        // Once the ring is within `fade` quads of full, the oldest live quads fade linearly,
        // the oldest the faintest, so the quad about to be overwritten is already invisible.
        const int k0 = std::max(0, m_segmentArraySize - m_segmentCount);
        const int s0 = std::max(0, m_segmentCount - m_segmentArraySize);
        const float invFade = 1.0f / float(fade);
        for (int j = 0; k0 + j < fade; ++j)
        {
            const int k = (s0 + j) % m_segmentArraySize;
            const float f = float(k0 + j) * invFade;
            const std::size_t v = 4 * std::size_t(k);
            const Vector2& value = m_values[std::size_t(k)];
            m_colors[v + 0].a = f * value.x;
            m_colors[v + 1].a = f * value.x;
            m_colors[v + 2].a = invFade + f * value.y;
            m_colors[v + 3].a = invFade + f * value.y;
        }
    }

    m_mesh->MarkDynamic();
    m_mesh->MarkChanged();
    m_mesh->SetBounds(Bounds::FromMinMax(m_boundsMin, m_boundsMax));
}

}  // namespace kb::RaveltPhysics
