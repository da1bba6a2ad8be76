/*
 * Turns shape calls into vertex arrays and index lists per sub-mesh, then copies them into a Mesh.
 * The shapes all end in AddVertex, which applies the current transform and colour, and
 * AddTriangle, which picks the winding from an outward direction. Transform, colour and sub-mesh
 * are sticky: set them before adding the geometry they should affect, because stored vertices and
 * triangles are not revisited.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace kb {

void MeshBuilder::SetTransform(const Matrix4& matrix)
{
    m_transform = matrix;
    // The inverse transpose keeps normals perpendicular to their surfaces under uneven scaling,
    // which the plain matrix would not. The matrix's 3x3 part must be invertible, so no axis may
    // be scaled to zero.
    m_normalTransform = glm::transpose(glm::inverse(glm::mat3(matrix)));
}

std::uint32_t MeshBuilder::AddVertex(const Vector3& position, const Vector3& normal, const Vector2& uv)
{
    m_positions.push_back(Vector3(m_transform * Vector4(position, 1.0f)));
    // Scaling changes a normal's length (a uniform scale of 2 halves it), hence the normalising.
    m_normals.push_back(Vec::Normalized(m_normalTransform * normal));
    m_uvs.push_back(uv);
    m_colors.push_back(m_color);
    return std::uint32_t(m_positions.size() - 1);
}

// The indices must come from AddVertex; they are not range-checked. `outward` is given in the
// space before the transform, like the normals passed to AddVertex.
void MeshBuilder::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vector3& outward)
{
    if (m_subMesh >= int(m_subMeshes.size()))
        m_subMeshes.resize(std::size_t(m_subMesh) + 1);
    Vector3 worldOut = m_normalTransform * outward;
    // The winding is tested on transformed positions, so a mirroring transform, which reverses the
    // corner order, is corrected here too. A triangle with no area gives 0 and keeps the order it
    // was given.
    Vector3 n = glm::cross(m_positions[b] - m_positions[a], m_positions[c] - m_positions[a]);
    auto& tris = m_subMeshes[std::size_t(m_subMesh)];
    if (glm::dot(n, worldOut) >= 0.0f)
        tris.insert(tris.end(), {a, b, c});
    else
        tris.insert(tris.end(), {a, c, b});
}

void MeshBuilder::AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                          const Vector3& outward, Vector2 uvScale)
{
    // Lengths are measured before the transform, so scaling the builder does not change the
    // tiling. A 2 by 3 quad with uvScale 0.5 gets uv up to (1, 1.5).
    float w = Vec::Distance(a, b) * uvScale.x;
    float h = Vec::Distance(a, d) * uvScale.y;
    std::uint32_t ia = AddVertex(a, outward, {0.0f, 0.0f});
    std::uint32_t ib = AddVertex(b, outward, {w, 0.0f});
    std::uint32_t ic = AddVertex(c, outward, {w, h});
    std::uint32_t id = AddVertex(d, outward, {0.0f, h});
    AddTriangle(ia, ib, ic, outward);
    AddTriangle(ia, ic, id, outward);
}

void MeshBuilder::AddFlatTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward)
{
    std::uint32_t ia = AddVertex(a, outward, {0.0f, 0.0f});
    std::uint32_t ib = AddVertex(b, outward, {1.0f, 0.0f});
    std::uint32_t ic = AddVertex(c, outward, {0.0f, 1.0f});
    AddTriangle(ia, ib, ic, outward);
}

void MeshBuilder::AddBox(const Vector3& center, const Vector3& size, float uvPerMetre)
{
    Vector3 h = size * 0.5f;
    Vector3 p[8];
    // The bits of the index choose the corner: bit 0 is +x, bit 1 is +y, bit 2 is +z. Corner 5
    // (binary 101) is therefore (+x, -y, +z), and the +x face below uses the odd indices 1, 3, 7
    // and 5.
    for (int i = 0; i < 8; ++i)
        p[i] = center + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    Vector2 s(uvPerMetre);
    AddQuad(p[1], p[3], p[7], p[5], Vec::right, s);
    AddQuad(p[0], p[4], p[6], p[2], -Vec::right, s);
    AddQuad(p[2], p[6], p[7], p[3], Vec::up, s);
    AddQuad(p[0], p[1], p[5], p[4], -Vec::up, s);
    AddQuad(p[4], p[5], p[7], p[6], Vec::forward, s);
    AddQuad(p[0], p[2], p[3], p[1], -Vec::forward, s);
}

// Projects a grid on each of the six faces onto the rounded surface. Each point is clamped to an
// inner box smaller by the radius, then pushed out from there by the radius. With 3 segments n is
// 7, giving 64 vertices and 98 triangles per face.
void MeshBuilder::AddRoundedBox(const Vector3& center, const Vector3& size, float radius, int segments)
{
    Vector3 h = size * 0.5f;
    // A radius above the smallest half size would turn the inner box inside out and break the
    // clamp below.
    float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    Vector3 inner = h - Vector3(r);
    int n = std::max(segments, 1) * 2 + 1;  // grid lines per face edge, odd so faces keep a flat middle
    // Each row holds a face normal and the two directions that span its grid.
    const Vector3 axes[6][3] = {
        {Vec::right, Vec::up, Vec::forward},  {-Vec::right, Vec::up, -Vec::forward},
        {Vec::up, Vec::forward, Vec::right},  {-Vec::up, Vec::forward, -Vec::right},
        {Vec::forward, Vec::up, -Vec::right}, {-Vec::forward, Vec::up, Vec::right},
    };
    for (const auto& face : axes)
    {
        Vector3 nrm = face[0], u = face[1], v = face[2];
        std::uint32_t base = 0;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
            {
                // Grid points bunch towards the edges so the rounding gets most of them.
                auto spread = [&](int k) {
                    float t = float(k) / float(n) * 2.0f - 1.0f;
                    return t;
                };
                Vector3 cube = nrm + u * spread(i) + v * spread(j);  // on the unit cube surface
                Vector3 p = cube * h;
                // For half size 1 and radius 0.25, the corner (1, 1, 1) clamps to 0.75 on each
                // axis and ends at about 0.894. A point in the flat middle is clamped along the
                // face normal only, so it stays on the face.
                Vector3 clamped = glm::clamp(p, -inner, inner);
                Vector3 dir = p - clamped;
                // With radius 0 the point equals its clamped copy and there is no direction to
                // normalise, so the face normal is used.
                Vector3 out = Vec::SqrMagnitude(dir) > 1e-12f ? Vec::Normalized(dir) : nrm;
                Vector3 pos = clamped + out * r;
                std::uint32_t index = AddVertex(center + pos, out, Vector2(float(i) / float(n), float(j) / float(n)));
                // Faces do not share vertices, so each one's indices start at its own first
                // vertex.
                if (i == 0 && j == 0)
                    base = index;
            }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
            {
                // Rows are n + 1 vertices long. With n = 7, cell i = 2, j = 1 has corners base +
                // 10, 11, 19 and 18.
                std::uint32_t a = base + std::uint32_t(j * (n + 1) + i);
                std::uint32_t b = a + 1;
                std::uint32_t c = a + std::uint32_t(n + 1) + 1;
                std::uint32_t d = a + std::uint32_t(n + 1);
                Vector3 out = m_normals[a] + m_normals[c];
                // The stored normals are already transformed and AddTriangle transforms its
                // direction again, so the inverse cancels one of the two.
                AddTriangle(a, b, c, glm::inverse(m_normalTransform) * out);
                AddTriangle(a, c, d, glm::inverse(m_normalTransform) * out);
            }
    }
}

void MeshBuilder::AddCone(const Vector3& center, float radius, float topRadius, float height, int segments, bool caps)
{
    int n = std::max(segments, 3);
    // Tilts the side normals to stand square on the slanted wall: radius 2, top radius 1 and
    // height 2 give 0.5. The lower limit on height avoids a division by zero.
    float slope = (radius - topRadius) / std::max(height, 1e-4f);
    for (int i = 0; i < n; ++i)
    {
        float a0 = float(i) / float(n) * 2.0f * Mathf::PI;
        float a1 = float(i + 1) / float(n) * 2.0f * Mathf::PI;
        Vector3 d0(std::cos(a0), 0.0f, std::sin(a0));
        Vector3 d1(std::cos(a1), 0.0f, std::sin(a1));
        Vector3 n0 = Vec::Normalized(d0 + Vec::up * slope);
        Vector3 n1 = Vec::Normalized(d1 + Vec::up * slope);
        // Each segment has its own vertices, so the last one ends at u = 1 instead of running back
        // to 0.
        float u0 = float(i) / float(n), u1 = float(i + 1) / float(n);
        std::uint32_t b0 = AddVertex(center + d0 * radius, n0, {u0, 0.0f});
        std::uint32_t b1 = AddVertex(center + d1 * radius, n1, {u1, 0.0f});
        std::uint32_t t1 = AddVertex(center + d1 * topRadius + Vec::up * height, n1, {u1, 1.0f});
        std::uint32_t t0 = AddVertex(center + d0 * topRadius + Vec::up * height, n0, {u0, 1.0f});
        Vector3 mid = Vec::Normalized(d0 + d1);
        AddTriangle(b0, b1, t1, mid);
        // At a pointed tip t0 and t1 coincide, so this triangle would have no area.
        if (topRadius > 1e-5f)
            AddTriangle(b0, t1, t0, mid);
        if (caps)
        {
            // The caps get separate vertices with vertical normals, which keeps the rim a hard
            // edge in the shading.
            std::uint32_t cb = AddVertex(center, -Vec::up, {0.5f, 0.5f});
            std::uint32_t cb0 = AddVertex(center + d0 * radius, -Vec::up, {0.5f + d0.x * 0.5f, 0.5f + d0.z * 0.5f});
            std::uint32_t cb1 = AddVertex(center + d1 * radius, -Vec::up, {0.5f + d1.x * 0.5f, 0.5f + d1.z * 0.5f});
            AddTriangle(cb, cb0, cb1, -Vec::up);
            if (topRadius > 1e-5f)
            {
                Vector3 top = center + Vec::up * height;
                std::uint32_t ct = AddVertex(top, Vec::up, {0.5f, 0.5f});
                std::uint32_t ct0 = AddVertex(top + d0 * topRadius, Vec::up, {0.5f + d0.x * 0.5f, 0.5f + d0.z * 0.5f});
                std::uint32_t ct1 = AddVertex(top + d1 * topRadius, Vec::up, {0.5f + d1.x * 0.5f, 0.5f + d1.z * 0.5f});
                AddTriangle(ct, ct0, ct1, Vec::up);
            }
        }
    }
}

void MeshBuilder::AddCylinder(const Vector3& center, float radius, float height, int segments, bool caps)
{
    // `center` is the middle of the cylinder, whereas AddCone expects the middle of the base.
    AddCone(center - Vec::up * (height * 0.5f), radius, radius, height, segments, caps);
}

void MeshBuilder::AddRing(const Vector3& center, float innerRadius, float outerRadius, int segments, bool facingUp)
{
    int n = std::max(segments, 3);
    Vector3 normal = facingUp ? Vec::up : -Vec::up;
    for (int i = 0; i < n; ++i)
    {
        float a0 = float(i) / float(n) * 2.0f * Mathf::PI;
        float a1 = float(i + 1) / float(n) * 2.0f * Mathf::PI;
        Vector3 d0(std::cos(a0), 0.0f, std::sin(a0));
        Vector3 d1(std::cos(a1), 0.0f, std::sin(a1));
        // Maps the ring onto a disc centred in the texture, whose rim touches the texture's edges.
        // With radii 1 and 2, the points along +x get u = 0.75 and 1. The outer radius must not be
        // 0.
        auto uv = [&](const Vector3& d, float r) { return Vector2(0.5f + d.x * r / (2.0f * outerRadius), 0.5f + d.z * r / (2.0f * outerRadius)); };
        std::uint32_t o0 = AddVertex(center + d0 * outerRadius, normal, uv(d0, outerRadius));
        std::uint32_t o1 = AddVertex(center + d1 * outerRadius, normal, uv(d1, outerRadius));
        std::uint32_t i0 = AddVertex(center + d0 * innerRadius, normal, uv(d0, innerRadius));
        std::uint32_t i1 = AddVertex(center + d1 * innerRadius, normal, uv(d1, innerRadius));
        AddTriangle(o0, o1, i1, normal);
        // With inner radius 0, i0 and i1 are both the centre and the first triangle already fills
        // the segment.
        if (innerRadius > 1e-5f)
            AddTriangle(o0, i1, i0, normal);
    }
}

void MeshBuilder::Deform(int firstVertex, const std::function<Vector3(const Vector3&)>& move)
{
    // To shape only what is added next, take vertexCount() before adding it and pass that as
    // firstVertex. The positions given to `move` already include the transform.
    for (std::size_t i = std::size_t(std::max(firstVertex, 0)); i < m_positions.size(); ++i)
        m_positions[i] = move(m_positions[i]);
}

std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const
{
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->SetVertices(m_positions);
    mesh->SetNormals(m_normals);
    mesh->SetUV(m_uvs);
    mesh->SetColors(m_colors);
    // Sub-meshes that were skipped stay as empty lists, so the later ones keep their index and
    // with it their material.
    mesh->SetSubMeshCount(int(m_subMeshes.size()));
    for (int i = 0; i < int(m_subMeshes.size()); ++i)
        mesh->SetTriangles(m_subMeshes[std::size_t(i)], i);
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace kb
