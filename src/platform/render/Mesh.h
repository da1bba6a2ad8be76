#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Bounds.h"
#include "platform/render/Color.h"

namespace kb {

/// Triangle mesh: per-vertex positions, normals, tangents, colours and texture coordinates,
/// and one or more index lists (sub-meshes, one per material of the MeshRenderer). Arrays
/// other than positions may be empty (defaults: normal up, white, uv 0). The GPU copy is
/// refreshed on the next draw after any change; a dynamic mesh keeps its buffers and
/// overwrites them in place, so a mesh changed every frame (tire marks) allocates nothing.
class Mesh
{
public:
    Mesh() = default;
    explicit Mesh(std::string name) : name(std::move(name)) {}
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;

    const std::vector<Vector3>& vertices() const { return m_vertices; }
    const std::vector<Vector3>& normals() const { return m_normals; }
    const std::vector<Vector4>& tangents() const { return m_tangents; }
    const std::vector<Color>& colors() const { return m_colors; }
    const std::vector<Vector2>& uv() const { return m_uv; }
    /// Indices of sub-mesh `subMesh` (three per triangle, clockwise seen from the front).
    const std::vector<std::uint32_t>& triangles(int subMesh = 0) const;
    int subMeshCount() const { return int(m_subMeshes.size()); }

    // Setters copy into the mesh's own arrays (no allocation when the size is unchanged).
    void SetVertices(const std::vector<Vector3>& vertices);
    void SetNormals(const std::vector<Vector3>& normals);
    void SetTangents(const std::vector<Vector4>& tangents);
    void SetColors(const std::vector<Color>& colors);
    void SetUV(const std::vector<Vector2>& uv);
    /// Sets the index list of a sub-mesh (creating sub-meshes up to it). Indices past the
    /// vertex count are rejected at draw time with a warning naming the mesh.
    void SetTriangles(const std::vector<std::uint32_t>& triangles, int subMesh = 0);
    void SetSubMeshCount(int count);
    /// Removes every array and sub-mesh.
    void Clear();

    /// Mutable access for code that fills arrays in place; call MarkChanged() afterwards.
    std::vector<Vector3>& verticesMutable() { return m_vertices; }
    std::vector<Vector3>& normalsMutable() { return m_normals; }
    std::vector<Vector4>& tangentsMutable() { return m_tangents; }
    std::vector<Color>& colorsMutable() { return m_colors; }
    std::vector<Vector2>& uvMutable() { return m_uv; }
    void MarkChanged() { ++m_version; }

    /// Hints that the mesh changes often: the GPU buffers are kept and overwritten.
    void MarkDynamic() { m_isDynamic = true; }
    bool isDynamic() const { return m_isDynamic; }

    /// Box around all vertices (zero box for no vertices).
    void RecalculateBounds();
    /// Smooth normals from the triangles (area-weighted).
    void RecalculateNormals();
    const Bounds& bounds() const { return m_bounds; }
    void SetBounds(const Bounds& bounds) { m_bounds = bounds; }

    /// Increases on every change; the renderer re-uploads when it differs from its copy.
    std::uint32_t version() const { return m_version; }

    // --- Renderer side -------------------------------------------------------------------
    std::uint32_t backendHandle = 0;   ///< backend's mesh record (0 = none yet)
    std::uint32_t backendVersion = 0;  ///< version the backend holds
    std::uint32_t backendDevice = 0;   ///< id of the device that made backendHandle

private:
    std::vector<Vector3> m_vertices;
    std::vector<Vector3> m_normals;
    std::vector<Vector4> m_tangents;
    std::vector<Color> m_colors;
    std::vector<Vector2> m_uv;
    std::vector<std::vector<std::uint32_t>> m_subMeshes;
    Bounds m_bounds;
    std::uint32_t m_version = 1;
    bool m_isDynamic = false;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace kb
