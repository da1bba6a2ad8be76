// Choosing a coarser stand-in by how many pixels its difference from the full mesh covers:
// near objects draw the full mesh, far ones the coarse, the choice holds across a band
// (hysteresis), the small mirror view picks for itself, and static parts take part.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/render/Camera.h"
#include "platform/render/DetailLevels.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"

#include "DrawListDevice.h"

namespace kb {
namespace {

// A round thing 1 m across (256 triangles) whose stand-ins (boxes of 12) differ by 1 cm and
// 5 cm. At 720 pixels and 60 degrees a metre covers 623.5 pixels at one metre's depth, so 1 cm
// covers 1.5 pixels at 4.2 m and 2 pixels at 3.1 m, 5 cm 1.5 pixels at 20.8 m and 2 at 15.6 m
// (the thing's near face is 0.5 m nearer than its centre).
constexpr float FINE_DEVIATION = 0.01f;
constexpr float COARSE_DEVIATION = 0.05f;

class DetailLevelsTest : public test::RenderPassTest
{
protected:
    MeshPtr fine = Primitives::Box(Vector3(1.0f));
    MeshPtr coarse = Primitives::Box(Vector3(1.0f));

    MeshRenderer& Place(const Vector3& position, bool isStatic = false)
    {
        GameObject& object = GameObject::Create("Thing");
        object.transform().SetPosition(position);
        MeshFilter& filter = object.AddComponent<MeshFilter>(Primitives::Cylinder(0.5f, 1.0f, 64));
        filter.coarser = {CoarserMesh{fine, FINE_DEVIATION}, CoarserMesh{coarse, COARSE_DEVIATION}};
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>(Material::Make(Colors::white));
        renderer.isStatic = isStatic;
        return renderer;
    }

    // The detail level the screen drew the object at: 0 full, 1 fine, 2 coarse, -1 not drawn.
    int DrawnLevel(const MeshRenderer& renderer, const std::vector<DrawItem>& items) const
    {
        for (const DrawItem& item : items)
        {
            if (item.mesh == renderer.meshFilter()->mesh.get())
                return 0;
            if (item.mesh == fine.get())
                return 1;
            if (item.mesh == coarse.get())
                return 2;
        }
        return -1;
    }

};

struct DistanceStep
{
    float z;        // metres in front of the camera
    int level;      // expected detail level after the frame
};

struct DetailCase
{
    const char* name;
    std::vector<DistanceStep> steps;   // one frame each, the object moved between them
};

TEST_F(DetailLevelsTest, LevelFollowsScreenSizeWithHysteresis)
{
    const DetailCase cases[] = {
        {"near: the full mesh", {{3.0f, 0}}},
        {"past a pixel of the fine stand-in", {{8.0f, 1}}},
        {"far: the coarse stand-in", {{40.0f, 2}}},
        {"coming nearer keeps the fine one until 2 pixels", {{8.0f, 1}, {4.2f, 1}, {3.4f, 0}}},
        {"going away again waits for 1.5 pixels", {{3.4f, 0}, {4.2f, 0}, {5.0f, 1}}},
        {"from far to near in one frame", {{40.0f, 2}, {18.0f, 2}, {3.0f, 0}}},
    };
    for (const DetailCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        MeshRenderer& thing = Place(Vector3(0.0f, 0.0f, c.steps.front().z));
        for (const DistanceStep& step : c.steps)
        {
            SCOPED_TRACE(step.z);
            thing.transform().SetPosition(Vector3(0.0f, 0.0f, step.z));
            render.RenderFrame();
            EXPECT_EQ(DrawnLevel(thing, device.opaque), step.level);
            EXPECT_EQ(thing.detailLevel(DetailView::Screen), step.level);
        }
        Destroy(thing.gameObject());
        engine.RunFrame(1.0f / 60.0f);
    }
}

TEST_F(DetailLevelsTest, MirrorViewPicksByItsOwnPixels)
{
    // A mirror of 192 rows at the same field of view: a metre covers 166 pixels at one metre.
    GameObject& mirror = GameObject::Create("Mirror");
    mirror.AddComponent<Camera>().targetTexture = RenderTexture::Create(512, 192);
    MeshRenderer& thing = Place(Vector3(0.0f, 0.0f, 20.0f));
    render.RenderFrame();
    EXPECT_EQ(DrawnLevel(thing, device.opaque), 1) << "5 cm covers 1.6 pixels on the screen at 19.5 m";
    EXPECT_EQ(DrawnLevel(thing, device.textureOpaque), 2) << "and 0.4 pixels in the mirror";
    EXPECT_EQ(thing.detailLevel(DetailView::Screen), 1);
    EXPECT_EQ(thing.detailLevel(DetailView::Texture), 2);
}

TEST_F(DetailLevelsTest, LowerRenderScaleTakesCoarserLevels)
{
    // Low draws the picture at 0.7 of the window: at 3.5 m 1 cm covers 1.78 pixels at mid, 1.25 at low.
    MeshRenderer& thing = Place(Vector3(0.0f, 0.0f, 4.0f));
    render.RenderFrame();
    EXPECT_EQ(DrawnLevel(thing, device.opaque), 0);
    QualitySettings::SetQualityLevel(QualitySettings::LOW);
    render.RenderFrame();
    EXPECT_EQ(DrawnLevel(thing, device.opaque), 1);
}

TEST_F(DetailLevelsTest, FarStaticPartsDrawTheirStandInsNearOnesTheBatch)
{
    // Three far things of one look: their coarse stand-ins cost less than the batch of their
    // full meshes. Three near ones (another region) are cheaper as their batch.
    std::vector<MeshRenderer*> things;
    for (int i = 0; i < 3; ++i)
        things.push_back(&Place(Vector3(float(i) * 2.0f, 0.0f, 45.0f), true));
    for (int i = 0; i < 3; ++i)
        things.push_back(&Place(Vector3(float(i) * 2.0f, 0.0f, 3.0f), true));
    render.RenderFrame();
    ASSERT_EQ(render.staticBatches().memberCount(), 6);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(DrawnLevel(*things[std::size_t(i)], device.opaque), 2);
    EXPECT_EQ(render.stats().coarserParts, 3);
    EXPECT_EQ(device.Batches().size(), 1u) << "the near things are one batch";
}

TEST_F(DetailLevelsTest, ShadowMapTakesNoCoarserLevelThanTheScreen)
{
    // The 1024-texel map over 66 m: 5 cm covers under a texel anywhere, so the map alone would
    // take the coarse stand-in even for a thing the screen draws in full.
    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetRotation(Quat::Euler(50.0f, 0.0f, 0.0f));
    sun.AddComponent<Light>();
    QualitySettings::SetQualityLevel(QualitySettings::HIGH);
    MeshRenderer& near = Place(Vector3(0.0f, 0.0f, 3.0f));
    MeshRenderer& far = Place(Vector3(3.0f, 0.0f, 40.0f));
    render.RenderFrame();
    render.RenderFrame();   // the map follows the screen's choice of the frame before
    EXPECT_EQ(DrawnLevel(near, device.casters), 0) << "a near thing casts with the surface it shows";
    EXPECT_EQ(DrawnLevel(far, device.casters), 2);
    EXPECT_EQ(far.detailLevel(DetailView::Shadow), 2);
}

struct ChooseCase
{
    const char* name;
    float pixelsPerMetre;
    int previous;
    int expected;
};

TEST(DetailLevels, ChooseTakesTheCoarsestWithinItsPixelLimit)
{
    const std::vector<CoarserMesh> levels = {{Primitives::Box(Vector3(1.0f)), 0.01f}, {Primitives::Box(Vector3(1.0f)), 0.05f}};
    const ChooseCase cases[] = {
        {"big on screen", 500.0f, 0, 0},
        {"fine level enters at 1.5 pixels", 150.0f, 0, 1},
        {"fine level held up to 2 pixels", 190.0f, 1, 1},
        {"held coarse level drops to fine past 2 pixels", 50.0f, 2, 1},
        {"coarse level held at 1.8 pixels", 36.0f, 2, 2},
        {"coarse level not entered at 1.8 pixels", 36.0f, 1, 1},
        {"tiny", 5.0f, 0, 2},
    };
    for (const ChooseCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int level = DetailLevels::Choose(levels, c.pixelsPerMetre, c.previous);
        EXPECT_EQ(level, c.expected);
        EXPECT_EQ(DetailLevels::Choose(levels, c.pixelsPerMetre, level), level) << "choosing again holds";
    }
}

}  // namespace
}  // namespace kb
