/*
 * Renders small scenes of boxes and reads from a recording device which of them were merged into
 * static batches and which were drawn singly. Place builds each object, RenderFrame brings the
 * batches up to date and fills the device's lists, and the tests compare those lists with the
 * meshes and materials they placed. A change to an object is checked after another RenderFrame, as
 * the lists describe the latest frame. Tests that reuse the scene in a loop destroy their objects
 * and run an engine frame between rounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"

#include "DrawListDevice.h"

namespace kb {
namespace {

class StaticBatchesTest : public test::RenderPassTest
{
protected:

    // The mesh comes from a separate Primitives::Box call for each object, because the tests find
    // an object's own draw by its mesh pointer and some cases alter a mesh in place. The static
    // flag is set here, before the object's first rendered frame.
    MeshRenderer& Place(const char* name, const Vector3& position, const MaterialPtr& look, bool isStatic = true)
    {
        GameObject& object = GameObject::Create(name);
        object.transform().SetPosition(position);
        object.AddComponent<MeshFilter>(Primitives::Box(Vector3(1.0f, 2.0f, 1.0f)));
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>(look);
        renderer.isStatic = isStatic;
        return renderer;
    }
    static const Mesh* MeshOf(const MeshRenderer& renderer) { return renderer.meshFilter()->mesh.get(); }
};

TEST_F(StaticBatchesTest, SameLookInOneRegionIsOneDrawWithTheMembersBoundsAndColours)
{
    // Equal values in separate materials, and a second colour: one batch, colours in the vertices.
    // All in the region from the origin to REGION_SIZE along x and z.
    MeshRenderer& a = Place("A", Vector3(2.0f, 0.0f, 10.0f), Material::Make(Colors::red));
    // Its material is another object with the same red, so this member joins A only if looks are
    // compared by value rather than by pointer.
    MeshRenderer& b = Place("B", Vector3(4.0f, 1.0f, 12.0f), Material::Make(Colors::red));
    MeshRenderer& c = Place("C", Vector3(7.0f, 0.0f, 14.0f), Material::Make(Colors::blue));
    Bounds expected = a.worldBounds();
    for (const MeshRenderer* r : {&b, &c})
    {
        expected.Encapsulate(r->worldBounds().min());
        expected.Encapsulate(r->worldBounds().max());
    }

    render.RenderFrame();
    const std::vector<const DrawItem*> batches = device.Batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(device.opaque.size(), 1u) << "no member is drawn on its own as well";
    const DrawItem& batch = *batches[0];
    EXPECT_EQ(batch.model, Matrix4(1.0f)) << "vertices are in world space";
    const float tolerance = 1e-4f;  // float sums of box corners and centres
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(batch.mesh->bounds().min()[axis], expected.min()[axis], tolerance);
        EXPECT_NEAR(batch.mesh->bounds().max()[axis], expected.max()[axis], tolerance);
    }
    EXPECT_EQ(batch.mesh->triangles().size(), 3 * MeshOf(a)->triangles().size());
    EXPECT_EQ(batch.material->color, Colors::white) << "the batch draws white over baked colours";
    const std::vector<Color>& colors = batch.mesh->colors();
    // Colours are counted per vertex: A and B give two boxes' worth of red and C one of blue,
    // which shows that each member kept its own material's colour.
    EXPECT_EQ(std::count(colors.begin(), colors.end(), Colors::red), std::ptrdiff_t(2 * MeshOf(a)->vertices().size()));
    EXPECT_EQ(std::count(colors.begin(), colors.end(), Colors::blue), std::ptrdiff_t(MeshOf(c)->vertices().size()));
    EXPECT_EQ(render.staticBatches().memberCount(), 3);
}

// A batch keeps two triangle lists in one mesh: sub-mesh 0 for the screen, with both members, and
// CASTERS_SUB_MESH for the shadow map. With two boxes and one caster, the first holds two boxes'
// triangles and the second one box's.
TEST_F(StaticBatchesTest, ShadowMapDrawsOnlyThePartsThatCastShadows)
{
    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetRotation(Quat::Euler(50.0f, 0.0f, 0.0f));
    sun.AddComponent<Light>();
    QualitySettings::SetQualityLevel(QualitySettings::HIGH);
    MaterialPtr look = Material::Make(Colors::white);
    MeshRenderer& caster = Place("Caster", Vector3(2.0f, 0.0f, 10.0f), look);
    MeshRenderer& flat = Place("Flat", Vector3(4.0f, 0.0f, 10.0f), look);
    flat.castShadows = false;
    render.RenderFrame();
    ASSERT_EQ(device.Batches().size(), 1u) << "casters and others share the screen's draw";
    const Mesh& batch = *device.Batches()[0]->mesh;
    EXPECT_EQ(batch.triangles(0).size(), 2 * MeshOf(caster)->triangles().size());
    ASSERT_EQ(device.casters.size(), 1u);
    EXPECT_EQ(device.casters[0].mesh, &batch);
    EXPECT_EQ(device.casters[0].subMesh, StaticBatches::CASTERS_SUB_MESH);
    EXPECT_EQ(batch.triangles(StaticBatches::CASTERS_SUB_MESH).size(), MeshOf(caster)->triangles().size());

    caster.castShadows = false;
    render.RenderFrame();
    EXPECT_TRUE(device.casters.empty()) << "a change of the flag shows at the next frame";
}

TEST_F(StaticBatchesTest, EachRegionIsCulledOnItsOwn)
{
    const float region = StaticBatches::LIGHT_REGION_SIZE;  // a box is a light part
    MaterialPtr look = Material::Make(Colors::white);
    // The positions are region centres, well away from the borders: z of 1.5 regions lies in the
    // one from 1 to 2, and -1.5 in the one from -2 to -1, so the two groups can't share a batch.
    Place("Ahead", Vector3(region * 0.5f, 0.0f, region * 1.5f), look);
    Place("AheadToo", Vector3(region * 0.5f + 2.0f, 0.0f, region * 1.5f), look);
    Place("Behind", Vector3(region * 0.5f, 0.0f, -region * 1.5f), look);
    render.RenderFrame();
    ASSERT_EQ(device.Batches().size(), 1u) << "the region behind the camera is culled";
    EXPECT_GT(device.Batches()[0]->mesh->bounds().center.z, 0.0f);
    EXPECT_EQ(render.stats().culled, 1);

    Camera::main()->transform().SetRotation(Quat::Euler(0.0f, 180.0f, 0.0f));
    render.RenderFrame();
    ASSERT_EQ(device.Batches().size(), 1u);
    EXPECT_LT(device.Batches()[0]->mesh->bounds().center.z, 0.0f);
}

// Being in a batch does not fix how a member is drawn: that is chosen per view from how many parts
// the view sees. One of two in view is drawn singly, ten of eleven as the whole batch; where the
// switch lies between is not pinned.
TEST_F(StaticBatchesTest, ViewThatSeesFewPartsOfABatchDrawsThoseOnTheirOwn)
{
    // One light region from 0 to LIGHT_REGION_SIZE; the camera stands in its middle looking
    // along +z, so the region is in view but not inside it.
    const float middle = StaticBatches::LIGHT_REGION_SIZE * 0.5f;
    Camera::main()->transform().SetPosition(Vector3(middle, 1.0f, middle));
    struct Case
    {
        const char* name;
        int ahead;
        bool drawsWhole;
    };
    const Case cases[] = {
        {"one box ahead, one behind: the box ahead alone", 1, false},
        {"ten boxes ahead, one behind: the whole batch", 10, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MaterialPtr look = Material::Make(Colors::white);
        std::vector<MeshRenderer*> placed;
        // For ten boxes the row runs from 10 left of the middle to 8 right of it. The offsets of
        // 30 ahead and behind need a region of at least 60 along z; in a smaller one the boxes
        // would fall into different batches.
        for (int i = 0; i < c.ahead; ++i)
            placed.push_back(&Place("Ahead", Vector3(middle - 10.0f + 2.0f * float(i), 0.0f, middle + 30.0f), look));
        MeshRenderer& behind = Place("Behind", Vector3(middle, 0.0f, middle - 30.0f), look);
        render.RenderFrame();
        ASSERT_TRUE(behind.isInStaticBatch());
        EXPECT_EQ(device.Batches().size(), c.drawsWhole ? 1u : 0u);
        EXPECT_EQ(device.CountOf(MeshOf(behind)), 0);
        if (!c.drawsWhole)
        {
            ASSERT_EQ(device.opaque.size(), 1u);
            EXPECT_EQ(device.opaque[0].mesh, MeshOf(*placed[0]));
            EXPECT_EQ(device.opaque[0].material, look.get()) << "with its own material";
            EXPECT_EQ(device.opaque[0].model, placed[0]->transform().localToWorldMatrix());
        }
        // Left-over boxes would have the same look and region as the next case's and change its
        // share of visible parts, so all are destroyed, and a frame is run, before the loop goes
        // on.
        placed.push_back(&behind);
        for (MeshRenderer* r : placed)
            Destroy(r->gameObject());
        engine.RunFrame(1.0f / 60.0f);
    }
}

// Each case sets one of the two functions and leaves the other null; an empty std::function tests
// false, so its step is skipped.
struct UnbatchedCase
{
    const char* name;
    std::function<void(MeshRenderer&)> before;  // while it is made
    std::function<void(MeshRenderer&)> after;   // after the first frame
};

TEST_F(StaticBatchesTest, MovedChangingOrUnmarkedObjectsAreDrawnOnTheirOwn)
{
    const UnbatchedCase cases[] = {
        {"not marked static", [](MeshRenderer& r) { r.isStatic = false; }, nullptr},
        {"a changing mesh", [](MeshRenderer& r) { r.meshFilter()->mesh->MarkDynamic(); }, nullptr},
        {"transparent",
         [](MeshRenderer& r) { r.material()->renderMode = Material::RenderMode::Transparent; }, nullptr},
        {"moved after it was batched", nullptr,
         [](MeshRenderer& r) { r.transform().SetPosition(Vector3(3.0f, 0.0f, 11.0f)); }},
        {"mesh changed after it was batched", nullptr,
         [](MeshRenderer& r) { r.meshFilter()->mesh->SetVertices(r.meshFilter()->mesh->vertices()); }},
        {"its material's colour changed", nullptr, [](MeshRenderer& r) { r.material()->color = Colors::green; }},
    };
    for (const UnbatchedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both are white but have separate materials, so they share a batch while a change to
        // Odd's material in place can't reach Still.
        MeshRenderer& still = Place("Still", Vector3(1.0f, 0.0f, 10.0f), Material::Make(Colors::white));
        MeshRenderer& odd = Place("Odd", Vector3(3.0f, 0.0f, 10.0f), Material::Make(Colors::white));
        if (c.before)
            c.before(odd);
        render.RenderFrame();
        if (c.after)
        {
            // Shows that the object was batched first; without this the later check would also
            // hold for one that never joined.
            EXPECT_TRUE(odd.isInStaticBatch());
            c.after(odd);
            render.RenderFrame();
        }
        EXPECT_FALSE(odd.isInStaticBatch());
        EXPECT_EQ(device.CountOf(MeshOf(odd)), 1) << "drawn on its own";
        for (const DrawItem& item : device.opaque)
        {
            if (item.mesh == MeshOf(odd))
            {
                EXPECT_EQ(item.material, odd.material().get()) << "with its own material";
            }
        }
        ASSERT_EQ(device.Batches().size(), 1u);
        EXPECT_EQ(device.Batches()[0]->mesh->vertices().size(), MeshOf(still)->vertices().size())
            << "the batch holds only the still one";
        Destroy(still.gameObject());
        Destroy(odd.gameObject());
        engine.RunFrame(1.0f / 60.0f);
    }
}

// A static object that moves loses its place for good, unlike a disabled one, which may return.
// The frame rendered at z = 20 is what lets the move be seen before the box is put back.
TEST_F(StaticBatchesTest, MovedObjectStaysOutEvenWhenPutBack)
{
    MeshRenderer& box = Place("Box", Vector3(0.0f, 0.0f, 10.0f), Material::Make(Colors::white));
    render.RenderFrame();
    ASSERT_TRUE(box.isInStaticBatch());
    box.transform().SetPosition(Vector3(0.0f, 0.0f, 20.0f));
    render.RenderFrame();
    box.transform().SetPosition(Vector3(0.0f, 0.0f, 10.0f));
    render.RenderFrame();
    EXPECT_FALSE(box.isInStaticBatch());
    EXPECT_EQ(device.CountOf(MeshOf(box)), 1);
    EXPECT_TRUE(device.Batches().empty());
}

TEST_F(StaticBatchesTest, DisabledMemberLeavesAndComesBackWhenEnabled)
{
    MaterialPtr look = Material::Make(Colors::white);
    MeshRenderer& a = Place("A", Vector3(1.0f, 0.0f, 10.0f), look);
    MeshRenderer& b = Place("B", Vector3(3.0f, 0.0f, 10.0f), look);
    render.RenderFrame();
    const std::size_t both = device.Batches().at(0)->mesh->vertices().size();

    b.SetEnabled(false);
    render.RenderFrame();
    EXPECT_EQ(device.Batches().at(0)->mesh->vertices().size(), MeshOf(a)->vertices().size());
    EXPECT_EQ(device.CountOf(MeshOf(b)), 0) << "a disabled renderer is not drawn at all";

    b.SetEnabled(true);
    render.RenderFrame();
    EXPECT_EQ(device.Batches().at(0)->mesh->vertices().size(), both);
    EXPECT_EQ(device.opaque.size(), 1u);

    Destroy(a.gameObject());
    engine.RunFrame(1.0f / 60.0f);
    render.RenderFrame();
    EXPECT_EQ(device.Batches().at(0)->mesh->vertices().size(), MeshOf(b)->vertices().size());
}

TEST_F(StaticBatchesTest, BatchesOfSceneryThatWentDoNotPileUp)
{
    // Each round stands for a level whose scenery replaces the last one's.
    std::size_t mostBatches = 0;
    // Forty rounds of eight looks make 320 different looks, so a list that kept its empty batches
    // would end far above the limit of 48, which is six rounds' worth.
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<GameObject*> scenery;
        for (int i = 0; i < 8; ++i)
        {
            MaterialPtr look = Material::Make(Colors::white);
            // The round adds at most 0.039, less than the 0.1 between neighbours, so no smoothness
            // value repeats and no batch can be reused by a later round.
            look->smoothness = 0.1f * float(i) + 0.001f * float(round);  // eight new looks a round
            scenery.push_back(&Place("Prop", Vector3(float(i), 0.0f, 10.0f), look).gameObject());
        }
        render.RenderFrame();
        EXPECT_EQ(device.Batches().size(), 8u);
        mostBatches = std::max(mostBatches, render.staticBatches().batches().size());
        for (GameObject* object : scenery)
            Destroy(*object);
        engine.RunFrame(1.0f / 60.0f);
    }
    EXPECT_LE(mostBatches, 48u) << "empty batches are dropped once they are the most";
    render.RenderFrame();
    EXPECT_TRUE(device.Batches().empty());
}

TEST_F(StaticBatchesTest, AnotherMaterialShowsAtTheNextDraw)
{
    MeshRenderer& a = Place("A", Vector3(1.0f, 0.0f, 10.0f), Material::Make(Colors::white));
    MeshRenderer& b = Place("B", Vector3(3.0f, 0.0f, 10.0f), Material::Make(Colors::white));
    render.RenderFrame();
    // Giving the renderer another material lets it join again at once, whereas changing the colour
    // inside its present material takes it out of the batch.
    b.SetMaterial(Material::Make(Colors::black));
    render.RenderFrame();
    ASSERT_EQ(device.Batches().size(), 1u) << "the new colour still shares the look";
    const std::vector<Color>& colors = device.Batches()[0]->mesh->colors();
    EXPECT_EQ(std::count(colors.begin(), colors.end(), Colors::black), std::ptrdiff_t(MeshOf(b)->vertices().size()));

    MaterialPtr shiny = Material::Make(Colors::white);
    shiny->smoothness = 0.9f;
    // Colour goes into the vertices, but smoothness stays with the batch's material, so A can no
    // longer share B's draw.
    a.SetMaterial(shiny);
    render.RenderFrame();
    EXPECT_EQ(device.Batches().size(), 2u) << "another smoothness is another look";
}

}  // namespace
}  // namespace kb
