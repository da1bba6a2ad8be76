#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace kb {

class MeshRenderer;

/// The static scenery merged for drawing. The parts (sub-meshes) of enabled renderers marked
/// `isStatic` that share a look (the material's values, the layer and whether they receive
/// shadows) and stand in the same square region of the ground become one mesh in world space,
/// drawn and culled as one: a yard of a hundred painted lines and boxes costs a few draws, not a
/// hundred. Light parts (a few triangles: ground tiles, lines, boxes) gather over larger regions
/// than heavy ones, whose triangles are worth culling finely. A batch's first sub-mesh is all of
/// it; its second holds the parts that cast shadows, for the shadow map.
/// Materials that multiply their colour with the vertex colours may differ in colour: each
/// part's colour goes into its vertex colours, and the batch draws with white.
/// A renderer whose object moves, whose mesh changes or whose material's values change leaves
/// its batches for good and is drawn on its own from then on; one that is disabled, given other
/// materials, other shadow flags or another layer, or no longer marked static, leaves them until
/// it is eligible again. Either way its
/// batches are made again before the next draw (an event, not a per-frame cost).
class StaticBatches
{
public:
    static constexpr float REGION_SIZE = 32.0f;  ///< metres, side of a region's square
    static constexpr float LIGHT_REGION_SIZE = 128.0f;  ///< metres, the same for light parts
    static constexpr int LIGHT_PART_TRIANGLES = 64;     ///< at most this many triangles: a light part
    static constexpr int CASTERS_SUB_MESH = 1;          ///< the sub-mesh of the parts that cast shadows
    static constexpr int MAX_PARTS = 8;          ///< renderers with more sub-meshes are drawn on their own

    /// One renderer's sub-mesh in a batch, as it would be drawn on its own (a view that sees
    /// only a few parts of a batch may draw those instead of the whole).
    struct Part
    {
        const Mesh* mesh = nullptr;
        int subMesh = 0;
        const Material* material = nullptr;   ///< the renderer's own
        const Matrix4* model = nullptr;       ///< the renderer's world matrix
        MeshRenderer* renderer = nullptr;     ///< whose part it is (its detail levels)
        Bounds bounds;                        ///< world box
        int triangles = 0;
        bool castShadows = true;
    };

    struct Batch
    {
        MeshPtr mesh;                        ///< world-space vertices; null while the batch is empty
        MaterialPtr material;                ///< the members' look (white when colours are baked in)
        Bounds bounds;                       ///< world box of the members
        int layer = 0;
        bool castShadows = true;             ///< some parts cast shadows (CASTERS_SUB_MESH)
        bool receiveShadows = true;
        int partCount = 0;                   ///< renderer parts merged into it
        int triangles = 0;                   ///< all of them
        int casterTriangles = 0;             ///< those of the parts that cast shadows
        std::vector<Part> parts;             ///< casters first
        bool hasCoarserParts = false;        ///< some parts have coarser stand-ins (MeshFilter::coarser)
    };

    StaticBatches() = default;
    ~StaticBatches();
    StaticBatches(const StaticBatches&) = delete;
    StaticBatches& operator=(const StaticBatches&) = delete;

    /// Brings the batches in line with the enabled renderers; call once a frame before drawing.
    /// Allocates only when a batch is made or made again.
    void Update(const std::vector<MeshRenderer*>& renderers);
    /// Every batch, empty ones included (skip those without a mesh).
    const std::vector<Batch>& batches() const { return m_batches; }
    /// Renderers whose parts the batches draw now.
    int memberCount() const { return int(m_members.size()); }

    /// Called by a member renderer when it is disabled: its batches are made again.
    void Forget(MeshRenderer& renderer);

private:
    struct Member
    {
        MeshRenderer* renderer = nullptr;
        const Mesh* mesh = nullptr;
        std::uint32_t meshVersion = 0;
        std::uint32_t poseVersion = 0;
        int layer = 0;
        bool castShadows = true;
        bool receiveShadows = true;
        int partCount = 0;
        const Material* materials[MAX_PARTS] = {};
        Color colors[MAX_PARTS] = {};       // the materials' colours when the member joined
        int batchOf[MAX_PARTS] = {};
    };
    // What the parts of one batch share; `look` is a copy of the material's values when it was
    // made, its colour white when the parts' colours are baked into their vertices.
    struct Key
    {
        Material look;
        int layer = 0;
        bool receiveShadows = true;
        bool isLight = false;
        int regionX = 0;
        int regionZ = 0;
    };

    bool IsEligible(const MeshRenderer& renderer) const;
    void Join(MeshRenderer& renderer);
    void Leave(std::size_t memberIndex, bool forGood);
    int BatchFor(const Key& key);
    void Rebuild(int batchIndex);
    void DropEmptyBatches();

    std::vector<Member> m_members;
    std::vector<Key> m_keys;         // by batch
    std::vector<Batch> m_batches;
    std::vector<bool> m_isDirty;     // by batch
    bool m_hasDirty = false;
};

}  // namespace kb
