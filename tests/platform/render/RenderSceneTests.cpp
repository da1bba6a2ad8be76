/*
 * Renders whole scenes through the real desktop platform and judges the resulting pixels and
 * render statistics. The picture tests run some frames, take a screenshot with Shoot and mostly
 * project world points through Camera::main() to find the pixels to sample, which works because
 * both count y from the bottom. The night and showroom fixtures change just the scene, by
 * overriding Builder. Colours are compared by margins and ratios, not exact values, so grain and
 * small shading changes do not fail a test.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderFixture.h"
#include "vehicle/CarBody.h"

namespace kb::test {
namespace {

TEST_F(RenderSceneFixture, RenderTestSceneShowsShadedSceneAndMirror)
{
    RunFrames(8);
    Picture shot = Shoot(QualitySettings::HIGH, "high");
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);

    // Sky at the top right corner: light blue (blue above red).
    Vector3 sky = shot.MeanAround(1240, 700, 3);
    EXPECT_GT(sky.b, 0.6f);
    EXPECT_GT(sky.b, sky.r + 0.05f);

    // The player's car paint (red preset) where the body's centre projects.
    GameObject* car = FindGameObject(RenderTestNames::PLAYER_CAR);
    ASSERT_NE(car, nullptr);
    // A point fixed in the car's own space is carried to the world and then to the screen, so the
    // sample follows the car wherever the scene puts it.
    Vector3 onScreen = camera->WorldToScreenPoint(car->transform().TransformPoint(Vector3(0.0f, 0.5f, -0.4f)));
    Vector3 paint = shot.MeanAround(int(onScreen.x), int(onScreen.y), 2);
    EXPECT_GT(paint.r, paint.g + 0.15f) << "car body is not red at " << onScreen.x << "," << onScreen.y;

    // Asphalt below the car: a dark neutral grey, not sky, not black.
    Vector3 ground = shot.MeanAround(640, 30, 4);
    EXPECT_NEAR(ground.r, ground.b, 0.08f);
    EXPECT_GT(ground.r, 0.12f);
    EXPECT_LT(ground.r, 0.75f);

    // The mirror picture at the top centre differs from the sky around it.
    Vector3 mirror = shot.MeanAround(640, 720 - 22 - 40, 6);
    // Same height as the mirror sample, 720 - 22 - 40 = 658 from the bottom, but well to its left.
    Vector3 beside = shot.MeanAround(300, 720 - 22 - 40, 6);
    EXPECT_GT(glm::length(mirror - beside), 0.1f);

    // Not a uniform picture: many distinct colours.
    int distinct = 0;
    // The loop counts samples unlike the bottom left pixel. Steps of 37 and 41 give 20 rows of 32,
    // so 640 samples, of which more than 300 must differ.
    Vector4 first = shot.At(0, 0);
    for (int y = 0; y < 720; y += 37)
        for (int x = 0; x < 1280; x += 41)
            if (glm::length(shot.At(x, y) - first) > 0.05f)
                ++distinct;
    EXPECT_GT(distinct, 300);
}

TEST_F(RenderSceneFixture, ShadowsDarkenTheGroundOnlyOnHighQuality)
{
    RunFrames(5);
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    // The probe post's shadow falls away from the sun; sample the ground one metre along it.
    GameObject* probe = FindGameObject(RenderTestNames::SHADOW_PROBE);
    ASSERT_NE(probe, nullptr);
    Vector3 base = probe->transform().position();
    GameObject* sun = FindGameObject("Sun");
    ASSERT_NE(sun, nullptr);
    // Dropping y leaves the level direction in which shadows fall. Normalised, it makes the
    // offsets below true distances: 1.2 into the shadow and 1.5 to the sunny side.
    Vector3 away = Vec::Normalized(Vector3(sun->transform().forward().x, 0.0f, sun->transform().forward().z));
    Vector3 shaded = camera->WorldToScreenPoint(Vector3(base.x, 0.0f, base.z) + away * 1.2f);
    Vector3 lit = camera->WorldToScreenPoint(Vector3(base.x, 0.0f, base.z) - away * 1.5f);

    // Both pictures are sampled at the same pixels, so the shaded spot on low quality serves as
    // its own reference without a shadow.
    Picture high = Shoot(QualitySettings::HIGH, "shadow_high");
    Picture low = Shoot(QualitySettings::LOW, "shadow_low");
    float highShade = glm::length(high.MeanAround(int(shaded.x), int(shaded.y), 2));
    float lowShade = glm::length(low.MeanAround(int(shaded.x), int(shaded.y), 2));
    float highLit = glm::length(high.MeanAround(int(lit.x), int(lit.y), 2));
    // Tolerance: the asphalt grain varies by about 0.05 between neighbouring pixels.
    EXPECT_LT(highShade, lowShade * 0.8f);
    // Compared within one picture, which rules out that high quality merely darkens everything.
    EXPECT_LT(highShade, highLit * 0.8f);
}

struct QualityCase
{
    const char* name;
    int level;
    // Whether the statistics must report shadow casters at this level.
    bool shadows;
};
const QualityCase QUALITY_CASES[] = {
    {"low", QualitySettings::LOW, false},
    {"mid", QualitySettings::MID, false},
    {"high", QualitySettings::HIGH, true},
    {"fastest (half scale)", 0, false},
};

TEST_F(RenderSceneFixture, QualityLevelsSwitchAtRunTime)
{
    RenderSystem* render = DesktopRenderSystem();
    ASSERT_NE(render, nullptr);
    for (const QualityCase& c : QUALITY_CASES)
    {
        SCOPED_TRACE(c.name);
        Picture shot = Shoot(c.level, std::string("quality_") + c.name);
        EXPECT_EQ(shot.width, 1280);
        EXPECT_EQ(shot.height, 720);
        // The statistics are read after Shoot, so they belong to frames drawn at this level.
        EXPECT_EQ(render->stats().shadowCasters > 0, c.shadows);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level);
        EXPECT_GT(render->stats().drawn, 50);
        EXPECT_GT(render->stats().culled, 0) << "objects behind the camera are culled";
    }
}

class NightSceneFixture : public RenderSceneFixture
{
protected:
    // SetUp in the base class loads whatever this returns; nothing else differs.
    Engine::SceneBuilder Builder() const override { return BuildRenderTestNightScene; }
};

TEST_F(NightSceneFixture, NightYardIsDarkButLitUnderTheLamps)
{
    RunFrames(4);
    Picture shot = Shoot(QualitySettings::MID, "night");
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    Vector3 sky = shot.MeanAround(1240, 700, 3);
    // The limit is on the length of the whole colour: a grey of 0.2 per channel gives about 0.35.
    EXPECT_LT(glm::length(sky), 0.35f) << "night sky";
    // Ground under a street lamp is brighter (and warmer) than open ground between lamps.
    // The third lamp stands over an empty bay.
    const GameObject* lamp = nullptr;
    // The name alone does not single out a post, so an x within 0.1 of 5 picks the one wanted. If
    // several matched, the last would be taken.
    for (const GameObject* root : engine->activeScene().rootObjects())
        if (root->name == "LampPost" && std::abs(root->transform().position().x - 5.0f) < 0.1f)
            lamp = root;
    ASSERT_NE(lamp, nullptr);
    Vector3 under = lamp->transform().GetChild(0).position();
    // Both samples lie on the ground at y = 0, measured from the post's first child: one unit
    // along -z for the lit spot, ten for the dark one.
    Vector3 below = camera->WorldToScreenPoint(Vector3(under.x, 0.0f, under.z - 1.0f));
    Vector3 dark = camera->WorldToScreenPoint(Vector3(under.x + 0.5f, 0.0f, under.z - 10.0f));
    Vector3 lit = shot.MeanAround(int(below.x), int(below.y), 2);
    Vector3 unlit = shot.MeanAround(int(dark.x), int(dark.y), 2);
    EXPECT_GT(glm::length(lit), glm::length(unlit) * 1.5f);
    EXPECT_GT(lit.r, lit.b) << "lamp light is warm";
}

}  // namespace
}  // namespace kb::test

namespace kb::test {
namespace {

/// A showroom close-up of two preset cars, as the garage shows them.
void BuildShowroom(Scene&)
{
    RenderSettings::current() = RenderSettings::Preset(RenderSettings::Look::DayYard);
    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetRotation(Quat::Euler(40.0f, 30.0f, 0.0f));
    sun.AddComponent<Light>();
    auto floor = Material::Make(Color(0.55f, 0.56f, 0.58f));
    GameObject& ground = GameObject::Create("Floor");
    ground.AddComponent<MeshFilter>(Primitives::Plane(40.0f, 40.0f));
    // A flat floor has nothing beneath it to darken, so it is kept out of the shadow casters.
    ground.AddComponent<MeshRenderer>(floor).castShadows = false;
    GameObject& a = CarBody::CreateModel(CarBodyParams::Preset(1), nullptr, "CarA");
    a.transform().SetPosition(Vector3(-1.3f, 0.0f, 0.0f));
    a.transform().SetRotation(Quat::Euler(0.0f, -35.0f, 0.0f));
    GameObject& b = CarBody::CreateModel(CarBodyParams::Preset(12), nullptr, "CarB");
    b.transform().SetPosition(Vector3(1.6f, 0.0f, 2.5f));
    b.transform().SetRotation(Quat::Euler(0.0f, 150.0f, 0.0f));
    GameObject& cam = GameObject::Create("Cam");
    cam.tag = "MainCamera";
    cam.transform().SetPosition(Vector3(-2.0f, 1.9f, -5.5f));
    // The position must be set first, since the aim is worked out from it.
    cam.transform().LookAt(Vector3(0.0f, 0.6f, 0.8f));
    cam.AddComponent<Camera>().fieldOfView = 50.0f;
}

class ShowroomFixture : public RenderSceneFixture
{
protected:
    Engine::SceneBuilder Builder() const override { return BuildShowroom; }
};

TEST_F(ShowroomFixture, CarCloseUpShowsPaintGlassAndDarkTyres)
{
    RunFrames(2);
    Picture shot = Shoot(QualitySettings::HIGH, "showroom");
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    GameObject* car = FindGameObject("CarA");
    ASSERT_NE(car, nullptr);
    // CarA was built from the same preset, so the door and wheel points can be computed from these
    // sizes.
    CarBodyParams p = CarBodyParams::Preset(1);
    auto sample = [&](Vector3 local) {
        Vector3 s = camera->WorldToScreenPoint(car->transform().TransformPoint(local));
        return shot.MeanAround(int(s.x), int(s.y), 1);
    };
    Color paint = p.bodyColor;  // a blue preset
    Vector3 door = sample(Vector3(-p.width * 0.5f, p.groundClearance + 0.3f, 0.0f));
    EXPECT_GT(door.b, door.r + 0.1f) << "blue paint on the door";
    // Guards the test itself: if the preset were no longer blue, the door check would mean
    // nothing.
    EXPECT_GT(paint.b, paint.r);
    // From the wheel's position out by half its width to the side face, then down 85 percent of
    // the radius. For a radius of 0.3 that is 0.255, close to the rim of the disc, where the tyre
    // shows.
    Vector3 tyre = sample(p.WheelPosition(0) + Vector3(-p.wheelWidth * 0.5f, -p.wheelRadius * 0.85f, 0.0f));
    EXPECT_LT(glm::length(tyre), 0.35f) << "tyres are dark";
}

}  // namespace
}  // namespace kb::test

namespace kb::test {
namespace {

TEST_F(RenderSceneFixture, MeshWithBadIndexIsSkippedWithOneWarning)
{
    std::vector<std::string> warnings;
    int sink = Log::AddSink([&](Log::Level level, std::string_view category, std::string_view message) {
        // The message arrives as a view, so it is copied into a string that outlives the call.
        if (level == Log::Level::Warning && category == "render")
            warnings.emplace_back(message);
    });
    auto bad = std::make_shared<Mesh>("BrokenSign");
    bad->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Three vertices allow indices 0 to 2, so the 9 points past them.
    bad->SetTriangles({0, 1, 9});
    bad->RecalculateBounds();
    GameObject& o = GameObject::Create("Broken");
    o.transform().SetPosition(Vector3(0.0f, 1.0f, 4.0f));
    o.AddComponent<MeshFilter>(bad);
    o.AddComponent<MeshRenderer>(Material::Make(Colors::red));
    // Several frames give a repeated warning the chance to show up.
    RunFrames(3);
    // The sink writes to a local vector, and a failed ASSERT below returns at once, so the sink is
    // removed before the checks.
    Log::RemoveSink(sink);
    ASSERT_EQ(warnings.size(), 1u) << "warned once, not every frame";
    EXPECT_NE(warnings[0].find("BrokenSign"), std::string::npos);
    EXPECT_NE(warnings[0].find("index 9"), std::string::npos);
}

}  // namespace
}  // namespace kb::test
