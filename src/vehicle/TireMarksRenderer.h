#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "vehicle/CommonTools.h"

namespace kb::RaveltPhysics {

/// One point of a mark strip (all zero when created).
struct MarkPoint
{
    Vector3 pos{0.0f};       ///< world centre of the strip here, lifted off the ground
    Vector3 normal{0.0f};    ///< ground normal
    Vector4 tangent{0.0f};   ///< strip side direction, w = 1
    Vector3 posl{0.0f};      ///< left edge of the strip here
    Vector3 posr{0.0f};      ///< right edge of the strip here
    float intensity = 0.0f;  ///< 0..1, the mark's opacity
    int lastIndex = 0;       ///< previous point of the same strip; negative for a strip's first point
};

/// The skid marks of one surface: a ring of strip points and a ring of quads in one dynamic
/// mesh in world space. Cars add points through AddMark; the mesh is refreshed at most once
/// per frame, after all per-frame updates, and the oldest quads fade out before they are
/// overwritten. Every array is made when the renderer becomes active.
class TireMarksRenderer : public Component
{
public:
    enum class Mode
    {
        PressureAndSkid = 0,  ///< intensity from the load and the skid
        PressureOnly = 1,     ///< intensity from the load only
    };

    Mode mode = Mode::PressureAndSkid;
    float pressureBoost = 0.0f;   ///< -1..1, bias of the load curve (0 = linear)
    int maxMarks = 1024;          ///< quads kept; raised to 10 when smaller
    float minDistance = 0.1f;     ///< m between the points of a strip
    float groundOffset = 0.02f;   ///< m the marks are lifted along the ground normal
    float textureOffsetY = 0.05f; ///< texture v margin at the quad ends
    float fadeOutRange = 0.5f;    ///< share of maxMarks over which the oldest quads fade, 0..1
    MaterialPtr material;         ///< material of a renderer made at activation

    /// Adds a point to the strip whose last point is `lastIndex` (-1 starts a strip) and
    /// returns the index to pass next time: the new point's index, `lastIndex` when the point
    /// is closer than minDistance to it, or -1 when nothing was added (inactive, zero intensity).
    int AddMark(const Vector3& pos, const Vector3& normal, float pressureRatio, float skidRatio, float width,
                int lastIndex);

    int markCount() const { return m_markCount; }        ///< points ever added
    int segmentCount() const { return m_segmentCount; }  ///< quads ever added
    int segmentArraySize() const { return m_segmentArraySize; }
    /// The ring slot of point `index` (>= 0); a blank point before the first activation.
    const MarkPoint& markPoint(int index) const
    {
        static const MarkPoint blank;
        return m_markArraySize > 0 ? m_markPoints[std::size_t(index % m_markArraySize)] : blank;
    }
    /// The marks mesh (null before the first activation).
    const MeshPtr& mesh() const { return m_mesh; }
    /// Uploads the changed quads and their fade to the mesh; LateUpdate calls it.
    void RefreshMesh();

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    void AddSegment(const MarkPoint& a, const MarkPoint& b);

    std::vector<MarkPoint> m_markPoints;
    int m_markCount = 0;
    int m_markArraySize = 0;
    CommonTools::BiasLerpContext m_biasCtx;
    bool m_segmentsUpdated = false;
    int m_segmentCount = 0;
    int m_segmentArraySize = 0;
    MeshPtr m_mesh;
    // The mesh's own arrays, written in place (their sizes never change after activation), so
    // a refresh copies nothing.
    Vector3* m_vertices = nullptr;
    Vector3* m_normals = nullptr;
    Vector4* m_tangents = nullptr;
    Color* m_colors = nullptr;
    std::size_t m_vertexCount = 0;
    Vector3 m_boundsMin{0.0f};
    Vector3 m_boundsMax{0.0f};
    std::vector<Vector2> m_uvs;
    std::vector<std::uint32_t> m_triangles;
    std::vector<Vector2> m_values;
};

}  // namespace kb::RaveltPhysics
