/*
 * Merges the parts of static renderers into shared world-space meshes, one for each mix of look,
 * layer, shadow reception, weight and ground region. Update() drives it once a frame: members that
 * no longer match their snapshot leave, eligible renderers join, and only the batches touched by
 * either are rebuilt. Members name their batches by index, and the batches, keys and dirty flags
 * are parallel arrays that must grow and shrink together. A renderer's back-pointer is set exactly
 * while it is a member.
 */
#include "platform/render/StaticBatches.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace kb {
namespace {

// Colour is left out because it may be baked into the vertices. Any field that changes how a
// surface draws must be compared here, or parts that look different would share one material.
bool IsSameLookBesidesColor(const Material& a, const Material& b)
{
    return a.texture == b.texture && a.textureScale == b.textureScale && a.textureOffset == b.textureOffset &&
           a.emission == b.emission && a.renderMode == b.renderMode && a.vertexColors == b.vertexColors &&
           a.lit == b.lit && a.doubleSided == b.doubleSided && a.smoothness == b.smoothness &&
           a.specular == b.specular && a.renderQueueOffset == b.renderQueueOffset;
}

// Whether the colour can go into the vertex colours: the shader multiplies the two.
bool BakesColor(const Material& m) { return m.vertexColors == Material::VertexColors::Multiply; }

// The look a batch keeps of a part's material.
Material LookOf(const Material& m)
{
    Material look = m;
    if (BakesColor(m))
        look.color = Colors::white;
    return look;
}

// Whether `m` still has the look `look` that LookOf made.
bool IsSameLook(const Material& m, const Material& look)
{
    // Applies the same whitening as LookOf(), so a baked colour never counts as a difference here.
    const Color color = BakesColor(m) ? Colors::white : m.color;
    return color == look.color && IsSameLookBesidesColor(m, look);
}

// Sub-meshes beyond the list use the last material. The list must not be empty, which the callers
// check first.
const Material* MaterialOfPart(const MeshRenderer& renderer, int subMesh)
{
    const auto& materials = renderer.materials;
    return materials[std::size_t(std::min(subMesh, int(materials.size()) - 1))].get();
}

// Rounds down rather than towards zero, so with a size of 50 m the positions -5 and 5 fall in
// regions -1 and 0 instead of sharing one of double width.
int RegionOf(float metres, bool isLight)
{
    return int(std::floor(metres / (isLight ? StaticBatches::LIGHT_REGION_SIZE : StaticBatches::REGION_SIZE)));
}

}  // namespace

// Clears the back-pointers, so no renderer that lives on points to a destroyed object.
StaticBatches::~StaticBatches()
{
    for (Member& member : m_members)
        member.renderer->m_staticBatches = nullptr;
}

// Whether the renderer can be merged as it stands now. One that has left for good, has a dynamic
// mesh or has any transparent or missing material stays on its own, as a whole: its parts are not
// judged separately.
bool StaticBatches::IsEligible(const MeshRenderer& renderer) const
{
    if (!renderer.isStatic || renderer.m_hasLeftStaticBatches || renderer.materials.empty())
        return false;
    const MeshFilter* filter = renderer.meshFilter();
    if (filter == nullptr || !filter->mesh)
        return false;
    const Mesh& mesh = *filter->mesh;
    const int parts = mesh.subMeshCount();
    if (mesh.isDynamic() || parts == 0 || parts > MAX_PARTS || mesh.vertices().empty())
        return false;
    // The materials first: a renderer they rule out is asked again every frame, and must not
    // cost a walk over its indices each time.
    for (int s = 0; s < parts; ++s)
    {
        const Material* material = MaterialOfPart(renderer, s);
        if (material == nullptr || material->renderMode == Material::RenderMode::Transparent)
            return false;
    }
    // A mesh with a bad index is left to the device, which skips it with a warning.
    const std::size_t count = mesh.vertices().size();
    for (int s = 0; s < parts; ++s)
        for (std::uint32_t index : mesh.triangles(s))
            if (index >= count)
                return false;
    return true;
}

// Brings the batches in line with the renderers. When nothing joined or left it returns before any
// rebuild, so a still scene pays only for the checks.
void StaticBatches::Update(const std::vector<MeshRenderer*>& renderers)
{
    // Members that moved or changed leave; those given other materials or unmarked leave and
    // may join again below.
    for (std::size_t i = m_members.size(); i-- > 0;)
    {
        // The walk runs backwards because Leave() fills the gap with the last member. When B
        // leaves {A, B, C}, C moves to index 1, and it has already been checked.
        const Member& member = m_members[i];
        const MeshRenderer& renderer = *member.renderer;
        const MeshFilter* filter = renderer.meshFilter();
        const Mesh* mesh = filter != nullptr ? filter->mesh.get() : nullptr;
        bool hasMoved = renderer.transform().poseVersion() != member.poseVersion;
        // The stored mesh pointer is only compared here, never followed, and the version is read
        // from the renderer's present mesh.
        bool hasChanged = mesh != member.mesh || mesh == nullptr || mesh->version() != member.meshVersion;
        bool hasOtherMaterials = !renderer.isStatic || renderer.materials.empty() ||
                                 renderer.castShadows != member.castShadows ||
                                 renderer.receiveShadows != member.receiveShadows ||
                                 renderer.gameObject().layer() != member.layer;
        // Skipped once a difference is known, which also keeps MaterialOfPart() from being asked
        // with an empty list.
        for (int s = 0; s < member.partCount && !hasOtherMaterials && !hasChanged; ++s)
        {
            const Material* material = MaterialOfPart(renderer, s);
            // Another material object lets the renderer join again under a new key, while an edit
            // to the same object makes it leave for good. The colour is compared separately, since
            // a baked batch's look is always white and would hide the change.
            if (material != member.materials[s])
                hasOtherMaterials = true;
            else if (material->color != member.colors[s] ||
                     !IsSameLook(*material, m_keys[std::size_t(member.batchOf[s])].look))
                hasChanged = true;
        }
        // Leaving for good bars the renderer from IsEligible(), so one that keeps moving does not
        // cause a rebuild each frame.
        if (hasMoved || hasChanged || hasOtherMaterials)
            Leave(i, hasMoved || hasChanged);
    }
    for (MeshRenderer* renderer : renderers)
        if (renderer->m_staticBatches == nullptr && IsEligible(*renderer))
            Join(*renderer);
    if (!m_hasDirty)
        return;
    int emptyCount = 0;
    for (std::size_t b = 0; b < m_batches.size(); ++b)
    {
        if (m_isDirty[b])
            Rebuild(int(b));
        // Counted after the rebuild, which is what empties a batch. With 17 empty ones, a total of
        // 33 leads to a clean-up (34 > 33), a total of 34 does not.
        emptyCount += m_batches[b].mesh ? 0 : 1;
    }
    m_hasDirty = false;
    // Scenes that come and go leave empty batches behind; they go once they are the most.
    if (emptyCount > 16 && 2 * emptyCount > int(m_batches.size()))
        DropEmptyBatches();
}

// Closes the gaps in order and points the members to the new places: {full, empty, full} maps to
// {0, -1, 1}. It must run after the rebuilds, when no batch is dirty and each batch with a member
// has a mesh, so no member ever receives -1.
void StaticBatches::DropEmptyBatches()
{
    std::vector<int> newIndex(m_batches.size(), -1);
    std::size_t kept = 0;
    for (std::size_t b = 0; b < m_batches.size(); ++b)
    {
        if (!m_batches[b].mesh)
            continue;
        newIndex[b] = int(kept);
        // Avoids moving an entry onto itself.
        if (kept != b)
        {
            m_batches[kept] = std::move(m_batches[b]);
            m_keys[kept] = std::move(m_keys[b]);
        }
        ++kept;
    }
    m_batches.resize(kept);
    m_keys.resize(kept);
    m_isDirty.assign(kept, false);
    for (Member& member : m_members)
        for (int s = 0; s < member.partCount; ++s)
            member.batchOf[s] = newIndex[std::size_t(member.batchOf[s])];
}

// Takes the renderer out without barring it from joining again. Its batch keeps the old parts
// until the next Update(), so the batches must not be drawn in between. A renderer that is not a
// member is ignored.
void StaticBatches::Forget(MeshRenderer& renderer)
{
    for (std::size_t i = 0; i < m_members.size(); ++i)
        if (m_members[i].renderer == &renderer)
        {
            Leave(i, false);
            return;
        }
}

// Records what Update() will compare against and files each sub-mesh under its own key, so one
// renderer may be spread over several batches. IsEligible() must have passed: the mesh, the
// materials and the limit of MAX_PARTS are not checked again.
void StaticBatches::Join(MeshRenderer& renderer)
{
    const Mesh& mesh = *renderer.meshFilter()->mesh;
    const Bounds world = mesh.bounds().Transformed(renderer.transform().localToWorldMatrix());
    Member member;
    member.renderer = &renderer;
    member.mesh = &mesh;
    member.meshVersion = mesh.version();
    member.poseVersion = renderer.transform().poseVersion();
    member.partCount = mesh.subMeshCount();
    member.layer = renderer.gameObject().layer();
    member.castShadows = renderer.castShadows;
    member.receiveShadows = renderer.receiveShadows;
    for (int s = 0; s < member.partCount; ++s)
    {
        const Material* material = MaterialOfPart(renderer, s);
        Key key;
        key.look = LookOf(*material);
        key.layer = renderer.gameObject().layer();
        key.receiveShadows = renderer.receiveShadows;
        key.isLight = int(mesh.triangles(s).size()) <= 3 * LIGHT_PART_TRIANGLES;
        // The region comes from the centre of the whole mesh's box on the ground plane; height
        // plays no part. Light and heavy parts use different region sizes, which is why isLight
        // belongs to the key.
        key.regionX = RegionOf(world.center.x, key.isLight);
        key.regionZ = RegionOf(world.center.z, key.isLight);
        member.materials[s] = material;
        member.colors[s] = material->color;
        member.batchOf[s] = BatchFor(key);
        m_isDirty[std::size_t(member.batchOf[s])] = true;
    }
    m_members.push_back(member);
    renderer.m_staticBatches = this;
    m_hasDirty = true;
}

// Marks the member's batches for rebuilding and removes it by moving the last member into its
// place. Indices to the last member, and references to this one, no longer hold afterwards.
void StaticBatches::Leave(std::size_t memberIndex, bool forGood)
{
    Member& member = m_members[memberIndex];
    for (int s = 0; s < member.partCount; ++s)
        m_isDirty[std::size_t(member.batchOf[s])] = true;
    member.renderer->m_staticBatches = nullptr;
    member.renderer->m_hasLeftStaticBatches = forGood;
    m_members[memberIndex] = m_members.back();
    m_members.pop_back();
    m_hasDirty = true;
}

// Returns the batch with an equal key or appends a new one. Emptied batches still match, so a part
// that comes back reuses the old slot.
int StaticBatches::BatchFor(const Key& key)
{
    for (std::size_t b = 0; b < m_keys.size(); ++b)
    {
        const Key& k = m_keys[b];
        if (k.layer == key.layer && k.receiveShadows == key.receiveShadows && k.isLight == key.isLight &&
            k.regionX == key.regionX && k.regionZ == key.regionZ && k.look.color == key.look.color &&
            IsSameLookBesidesColor(k.look, key.look))
            return int(b);
    }
    m_keys.push_back(key);
    // The batch gets its own material made from the look, so later edits to a member's material do
    // not reach it.
    m_batches.emplace_back().material = std::make_shared<Material>(key.look);
    m_isDirty.push_back(true);
    return int(m_keys.size() - 1);
}

// Builds the batch's mesh again from all members that point to it, along with the part list that
// AddStaticBatch() weighs.
void StaticBatches::Rebuild(int batchIndex)
{
    Batch& batch = m_batches[std::size_t(batchIndex)];
    const Key& key = m_keys[std::size_t(batchIndex)];
    m_isDirty[std::size_t(batchIndex)] = false;
    std::vector<Vector3> vertices, normals;
    std::vector<Color> colors;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> triangles;
    std::vector<std::uint32_t> remap;
    constexpr std::uint32_t UNUSED = ~0u;
    const bool bakesColor = BakesColor(key.look);
    int parts = 0;
    std::size_t casterIndices = 0;
    batch.parts.clear();
    batch.hasCoarserParts = false;
    // Casters first, so the shadow map's sub-mesh is the front of the whole list.
    for (bool casters : {true, false})
    {
        // After the first pass the list holds just the casters, so its length marks where they
        // end.
        if (!casters)
            casterIndices = triangles.size();
        for (const Member& member : m_members)
            for (int s = 0; s < member.partCount; ++s)
            {
                if (member.batchOf[s] != batchIndex || member.renderer->castShadows != casters)
                    continue;
                ++parts;
                // A baked colour is multiplied into the vertices below; otherwise the batch's
                // material carries it and the tint stays white.
                const Color tint = bakesColor ? member.colors[s] : Colors::white;
                const Mesh& mesh = *member.mesh;
                const Matrix4& model = member.renderer->transform().localToWorldMatrix();
                // Parts refer to the renderer's own mesh and matrix without owning them. They last
                // only while the member stays, and are dropped in the rebuild its leaving
                // triggers.
                batch.parts.push_back(Part{&mesh, s, member.materials[s], &model, member.renderer,
                                           mesh.bounds().Transformed(model), int(mesh.triangles(s).size() / 3),
                                           casters});
                const MeshFilter* filter = member.renderer->meshFilter();
                batch.hasCoarserParts = batch.hasCoarserParts || (filter != nullptr && !filter->coarser.empty());
                // The normals as the lit shader would turn them; it normalises them itself.
                const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
                // Only the vertices this part uses, so a batch of one sub-mesh of a large mesh
                // does not carry (and shade) the others'.
                remap.assign(mesh.vertices().size(), UNUSED);
                // Vertices are copied on first use and shared afterwards: with 100 already stored,
                // the indices 10, 12, 10 become 100, 101, 100. The table is reset for each part,
                // so parts never share vertices. IsEligible() has made sure that every index is in
                // range.
                for (std::uint32_t index : mesh.triangles(s))
                {
                    if (remap[index] == UNUSED)
                    {
                        remap[index] = std::uint32_t(vertices.size());
                        vertices.push_back(Vector3(model * Vector4(mesh.vertices()[index], 1.0f)));
                        // Attributes the mesh lacks get defaults, because all lists must stay as
                        // long as the vertex list.
                        normals.push_back(normalMatrix * (index < mesh.normals().size() ? mesh.normals()[index] : Vec::up));
                        const Color c = index < mesh.colors().size() ? mesh.colors()[index] : Colors::white;
                        colors.push_back(Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a));
                        uv.push_back(index < mesh.uv().size() ? mesh.uv()[index] : Vector2(0.0f));
                    }
                    triangles.push_back(remap[index]);
                }
            }
    }
    batch.partCount = parts;
    batch.triangles = int(triangles.size() / 3);
    batch.casterTriangles = int(casterIndices / 3);
    batch.layer = key.layer;
    batch.castShadows = casterIndices > 0;
    batch.receiveShadows = key.receiveShadows;
    // Without a mesh the batch is skipped by both passes, but its key stays until
    // DropEmptyBatches().
    if (parts == 0)
    {
        batch.mesh = nullptr;
        return;
    }
    // The Mesh object is kept across rebuilds and refilled.
    if (!batch.mesh)
        batch.mesh = std::make_shared<Mesh>("StaticBatch");
    batch.mesh->Clear();
    batch.mesh->SetVertices(vertices);
    batch.mesh->SetNormals(normals);
    batch.mesh->SetColors(colors);
    batch.mesh->SetUV(uv);
    batch.mesh->SetTriangles(triangles, 0);
    // The casters' sub-mesh repeats the front of the index list over the same vertices: with 4
    // caster triangles it is the first 12 indices.
    batch.mesh->SetTriangles(std::vector<std::uint32_t>(triangles.begin(), triangles.begin() + std::ptrdiff_t(casterIndices)),
                             CASTERS_SUB_MESH);
    batch.mesh->RecalculateBounds();
    batch.bounds = batch.mesh->bounds();
}

}  // namespace kb
