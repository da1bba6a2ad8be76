#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Color.h"
#include "platform/render/Mesh.h"

namespace kb {

/// Collects flat or smooth shaded geometry into sub-meshes and makes a Mesh of it. Every
/// face is given with its outward normal; the builder orders the triangles so they face
/// that way (clockwise seen from outside), so shapes cannot come out inside-out.
class MeshBuilder
{
public:
    /// Sub-mesh that following faces go to (created on first use).
    void SetSubMesh(int subMesh) { m_subMesh = subMesh < 0 ? 0 : subMesh; }
    /// Vertex colour of following faces (multiplied with the material colour).
    void SetColor(const Color& color) { m_color = color; }
    /// Transform applied to following faces (positions and normals).
    void SetTransform(const Matrix4& matrix);
    void ResetTransform() { SetTransform(Matrix4(1.0f)); }

    /// One vertex; returns its index.
    std::uint32_t AddVertex(const Vector3& position, const Vector3& normal, const Vector2& uv);
    /// A triangle of existing vertices, turned to face `outward`.
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vector3& outward);
    /// A flat quad with corners in order around its edge (either direction).
    void AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& outward,
                 Vector2 uvScale = Vector2(1.0f));
    /// A flat triangle.
    void AddFlatTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward);
    /// An axis-aligned box (in the builder's transform), flat faces; uv in metres * uvPerMetre.
    void AddBox(const Vector3& center, const Vector3& size, float uvPerMetre = 1.0f);
    /// A box with rounded edges and corners of `radius` (smooth normals).
    void AddRoundedBox(const Vector3& center, const Vector3& size, float radius, int segments = 3);
    /// A cylinder along local y (radius, height), with caps; `segments` around.
    void AddCylinder(const Vector3& center, float radius, float height, int segments, bool caps = true);
    /// A cone along local y, base at center, tip at center + height.
    void AddCone(const Vector3& center, float radius, float topRadius, float height, int segments, bool caps = true);

    /// A flat ring (or disc with innerRadius 0) in the plane y = center.y, facing +y
    /// (facingUp) or -y.
    void AddRing(const Vector3& center, float innerRadius, float outerRadius, int segments, bool facingUp);

    /// Moves the vertices from `firstVertex` on (in built coordinates); normals are kept, so
    /// use it for gentle shaping only.
    void Deform(int firstVertex, const std::function<Vector3(const Vector3&)>& move);

    /// The mesh: sub-meshes in index order, bounds computed.
    std::shared_ptr<Mesh> Build(std::string name) const;
    int vertexCount() const { return int(m_positions.size()); }

private:
    std::vector<Vector3> m_positions;
    std::vector<Vector3> m_normals;
    std::vector<Vector2> m_uvs;
    std::vector<Color> m_colors;
    std::vector<std::vector<std::uint32_t>> m_subMeshes;
    Matrix4 m_transform{1.0f};
    glm::mat3 m_normalTransform{1.0f};
    Color m_color = Colors::white;
    int m_subMesh = 0;
};

}  // namespace kb
