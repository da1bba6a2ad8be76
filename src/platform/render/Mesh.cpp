/*
 * Stores vertex arrays and index lists on the CPU and counts their changes in a version number.
 * The array setters raise the version, which tells the renderer that its copy is stale. Bounds and
 * normals are not kept up to date by the setters, so recalculate them after changing positions or
 * triangles.
 */
#include "platform/render/Mesh.h"

#include "platform/render/RenderDevice.h"

namespace kb {

Mesh::~Mesh()
{
    if (RenderDevice* device = RenderDevice::Current(); device != nullptr && backendHandle != 0)
        device->ReleaseMesh(*this);
}

const std::vector<std::uint32_t>& Mesh::triangles(int subMesh) const
{
    // A static empty list gives the returned reference something lasting to point at when the
    // index is out of range.
    static const std::vector<std::uint32_t> none;
    if (subMesh < 0 || subMesh >= int(m_subMeshes.size()))
        return none;
    return m_subMeshes[std::size_t(subMesh)];
}

void Mesh::SetVertices(const std::vector<Vector3>& vertices) { m_vertices.assign(vertices.begin(), vertices.end()); ++m_version; }
void Mesh::SetNormals(const std::vector<Vector3>& normals) { m_normals.assign(normals.begin(), normals.end()); ++m_version; }
void Mesh::SetTangents(const std::vector<Vector4>& tangents) { m_tangents.assign(tangents.begin(), tangents.end()); ++m_version; }
void Mesh::SetColors(const std::vector<Color>& colors) { m_colors.assign(colors.begin(), colors.end()); ++m_version; }
void Mesh::SetUV(const std::vector<Vector2>& uv) { m_uv.assign(uv.begin(), uv.end()); ++m_version; }

void Mesh::SetTriangles(const std::vector<std::uint32_t>& triangles, int subMesh)
{
    if (subMesh < 0)
        return;
    // Growing fills any gap with empty lists: setting sub-mesh 2 on an empty mesh makes three. It
    // may also move the lists, so references obtained earlier from triangles() can dangle.
    if (subMesh >= int(m_subMeshes.size()))
        m_subMeshes.resize(std::size_t(subMesh) + 1);
    m_subMeshes[std::size_t(subMesh)].assign(triangles.begin(), triangles.end());
    ++m_version;
}

void Mesh::SetSubMeshCount(int count)
{
    m_subMeshes.resize(std::size_t(count < 0 ? 0 : count));
    ++m_version;
}

void Mesh::Clear()
{
    m_vertices.clear();
    m_normals.clear();
    m_tangents.clear();
    m_colors.clear();
    m_uv.clear();
    // The lists are emptied but not removed, so subMeshCount() stays the same.
    for (auto& s : m_subMeshes)
        s.clear();
    m_bounds = Bounds{};
    ++m_version;
}

void Mesh::RecalculateBounds()
{
    if (m_vertices.empty())
    {
        m_bounds = Bounds{};
        return;
    }
    Vector3 lo = m_vertices[0];
    Vector3 hi = m_vertices[0];
    for (const Vector3& v : m_vertices)
    {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    m_bounds = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals()
{
    m_normals.assign(m_vertices.size(), Vector3(0.0f));
    // The cross product's length is twice the triangle's area, so adding it unnormalised weights
    // each face by size: areas 2 and 0.5 contribute lengths 4 and 1. Leftover indices that do not
    // fill a triple are ignored, and triangles with an index out of range are skipped.
    for (const auto& tris : m_subMeshes)
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
        {
            std::uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
            if (a >= m_vertices.size() || b >= m_vertices.size() || c >= m_vertices.size())
                continue;
            // Clockwise front faces in a left-handed world: (b - a) x (c - a) points out.
            Vector3 n = glm::cross(m_vertices[b] - m_vertices[a], m_vertices[c] - m_vertices[a]);
            m_normals[a] += n;
            m_normals[b] += n;
            m_normals[c] += n;
        }
    for (Vector3& n : m_normals)
        n = Vec::Normalized(n);
    ++m_version;
}

}  // namespace kb
