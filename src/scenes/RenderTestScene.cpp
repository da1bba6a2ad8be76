/*
 * Builds a fixed yard that puts shadows, textures, transparency, particles, point lights, an
 * overlay and a render texture on screen together. BuildYard does the work for both scenes, and
 * the look passed in decides the sun, the sky preset and whether lamps and headlights shine. Most
 * objects go through Place; the player's car comes from CarBody and carries the smoke, the
 * headlights and the mirror camera as children. That camera draws into a texture which
 * MirrorPicture then paints over the screen. Positions and colours are constants, so the layout is
 * the same on each build.
 */
#include "scenes/RenderTestScene.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Batch2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OverlayRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "vehicle/CarBody.h"

namespace kb {
namespace {

/// Shows the mirror camera's texture at the top centre of the screen in a dark frame.
class MirrorPicture : public Component, public OverlayRenderer
{
public:
    explicit MirrorPicture(RenderTexturePtr texture) : m_texture(std::move(texture)) {}

    void DrawOverlay(Batch2D& batch) override
    {
        Vector2 screen = batch.screenSize();
        float w = std::round(screen.x * 0.3f);
        float h = std::round(w * float(m_texture->height()) / float(m_texture->width()));
        // The picture takes 30% of the screen width and keeps the texture's proportions. On a 1920
        // x 1080 screen a 512 x 192 texture gives w = 576 and h = 216, at x = 672 and y = 1080 -
        // 216 - 32 = 832. Overlay y grows upwards, so that is near the top. Rounding keeps the
        // edges on whole pixels.
        Rect picture{std::round((screen.x - w) * 0.5f), screen.y - h - std::round(screen.y * 0.03f), w, h};
        float border = std::max(4.0f, std::round(screen.y * 0.008f));
        batch.DrawRect(Rect{picture.x - border, picture.y - border, w + 2 * border, h + 2 * border},
                       Color(0.06f, 0.06f, 0.07f, 0.95f));
        batch.DrawTexture(picture, m_texture.get());
    }

protected:
    void OnEnable() override
    {
        // The render system is given a reference to this component, so OnDisable must take it
        // back. m_render remembers where it was registered; with no engine or no RenderSystem it
        // stays null and OnDisable has nothing to undo.
        if (Engine::HasCurrent())
            if (auto* render = Engine::Current().GetSystem<RenderSystem>())
            {
                render->AddOverlay(*this, 100);
                m_render = render;
            }
    }
    void OnDisable() override
    {
        if (m_render != nullptr)
            m_render->RemoveOverlay(*this);
        m_render = nullptr;
    }

private:
    RenderTexturePtr m_texture;
    RenderSystem* m_render = nullptr;
};

/// Puffs of tyre smoke from one point, from a fixed seed so every run looks the same.
class SmokePuffs : public Component
{
public:
    float rate = 18.0f;  ///< particles per second

protected:
    void Start() override { m_system = GetComponent<ParticleSystem>(); }
    void Update() override
    {
        if (m_system == nullptr)
            return;
        // Counts in particles rather than seconds, and the fraction left over carries into the
        // next frame, so the average rate holds at any frame rate. At rate 18 a frame of 0.1 s
        // adds 1.8: one puff now and 0.8 kept. A long frame emits several puffs at once.
        m_clock += Time::deltaTime() * rate;
        while (m_clock >= 1.0f)
        {
            m_clock -= 1.0f;
            ParticleSystem::EmitParams p;
            p.position = transform().position() + Vector3(Next() - 0.5f, 0.0f, Next() - 0.5f) * 0.3f;
            p.velocity = Vector3((Next() - 0.5f) * 0.6f, 0.5f + Next() * 0.6f, -1.2f - Next());
            p.rotation = Next() * 360.0f;
            p.angularVelocity = (Next() - 0.5f) * 60.0f;
            p.startLifetime = 1.2f + Next() * 0.8f;
            p.startSize = 0.35f + Next() * 0.3f;
            p.startColor = Color32{225, 225, 222, 110};
            p.randomSeed = m_state;
            m_system->Emit(p);
        }
    }

private:
    float Next()
    {
        // A linear congruential generator that relies on unsigned 32-bit wrap-around. The low 8
        // bits, the least random ones, are dropped; the remaining 24 bits divided by 2^24 give a
        // value from 0 up to but not including 1, which a float holds exactly.
        m_state = m_state * 1664525u + 1013904223u;
        return float(m_state >> 8) / 16777216.0f;
    }
    ParticleSystem* m_system = nullptr;
    float m_clock = 0.0f;
    std::uint32_t m_state = 12345u;
};

// Creates an object that shows `mesh`. Position and yaw are local to `parent`, so with no parent
// they are world values. The mesh is shared between calls, as with the bays and cones, while the
// material list belongs to this renderer.
GameObject& Place(const char* name, const MeshPtr& mesh, std::vector<MaterialPtr> materials, Vector3 position,
                  float yaw = 0.0f, bool castShadows = true, Transform* parent = nullptr)
{
    GameObject& o = GameObject::Create(name, parent);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalRotation(Quat::Euler(0.0f, yaw, 0.0f));
    o.AddComponent<MeshFilter>(mesh);
    auto& r = o.AddComponent<MeshRenderer>();
    r.materials = std::move(materials);
    r.castShadows = castShadows;
    return o;
}

// Reaches just the children attached at the time of the call; an object parented later keeps its
// own layer.
void SetLayerRecursively(GameObject& object, int layer)
{
    object.SetLayer(layer);
    for (Transform* child : object.transform().children())
        SetLayerRecursively(child->gameObject(), layer);
}

// Returns a new material on each call, so a texture or scale set on the result does not spread to
// other surfaces. To share a look, pass the same pointer to several Place calls.
MaterialPtr Lit(Color c, float smoothness = 0.3f, float specular = 0.2f)
{
    auto m = Material::Make(c);
    m->smoothness = smoothness;
    m->specular = specular;
    return m;
}

// Order matters in a few places: the car is made early because smoke, headlights and mirror camera
// are parented to it, and its layer is set once they are attached. `isNight` is true for the
// NightCity look alone; another look gets the day values.
void BuildYard(RenderSettings::Look lookName)
{
    const bool isNight = lookName == RenderSettings::Look::NightCity;
    RenderSettings::current() = RenderSettings::Preset(lookName);
    // Set after the preset, because the assignment above replaces the whole set of values.
    RenderSettings::current().shadowDistance = 45.0f;

    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetRotation(Quat::Euler(isNight ? 35.0f : 50.0f, -35.0f, 0.0f));
    auto& light = sun.AddComponent<Light>();
    light.color = RenderSettings::SunColor(lookName);
    light.intensity = RenderSettings::SunIntensity(lookName);
    light.shadowStrength = isNight ? 0.5f : 0.75f;

    // Ground: asphalt yard, concrete walk along the back with kerbs.
    auto asphalt = Lit(Color(0.40f, 0.40f, 0.42f), 0.1f, 0.05f);
    asphalt->texture = ProceduralTextures::Asphalt();
    asphalt->textureScale = Vector2(1.0f);
    Place("Ground", Primitives::Plane(160.0f, 160.0f, Vector2(48.0f), 4), {asphalt}, Vector3(0.0f), 0.0f, false);
    auto concrete = Lit(Color(0.72f, 0.71f, 0.68f), 0.15f, 0.05f);
    concrete->texture = ProceduralTextures::Concrete(256, 2);
    concrete->textureScale = Vector2(0.5f);
    // The box is centred on its position, so 0.075 puts its underside on the ground and its top at
    // 0.15, the height the lamp posts stand at further down.
    Place("Walk", Primitives::Box(Vector3(60.0f, 0.15f, 4.0f)), {concrete}, Vector3(0.0f, 0.075f, 19.0f), 0.0f, false);
    auto kerbMat = Lit(Colors::white, 0.2f, 0.05f);
    Place("Kerb", Primitives::Kerb(60.0f, 0.3f, 0.18f, 60, Color(0.85f, 0.85f, 0.82f), Color(0.75f, 0.16f, 0.12f)),
          {kerbMat}, Vector3(0.0f, 0.0f, 16.9f), 90.0f);

    // Parking bays: a row of ten facing the walk, a second row across the lane.
    auto paint = Material::Make(Color(0.93f, 0.93f, 0.9f), "LinePaint");
    paint->smoothness = 0.2f;
    auto yellow = Material::Make(Color(0.98f, 0.8f, 0.1f), "TargetPaint");
    MeshPtr bay = Primitives::BayMarking(2.6f, 5.2f, 0.14f);
    for (int i = 0; i < 10; ++i)
    {
        // Bays are 2.6 wide and placed 2.6 apart, so neighbours share an edge. The target, i = 6,
        // lands at x = -13 + 15.6 = 2.6; the glowing pad below repeats the same sum and must move
        // with it.
        float x = -13.0f + 2.6f * float(i);
        bool target = i == 6;
        Place(target ? RenderTestNames::TARGET_BAY : "Bay", bay, {target ? yellow : paint}, Vector3(x, 0.0f, 13.6f),
              0.0f, false);
        Place("BayAcross", bay, {paint}, Vector3(x, 0.0f, -7.6f), 180.0f, false);
    }
    auto glow = Material::Make(Color(0.2f, 0.9f, 0.3f, 0.35f), "TargetGlow");
    glow->renderMode = Material::RenderMode::Transparent;
    // Unlit, so the pad keeps its colour by day and by night. It is placed 1 cm above the ground
    // so that the two surfaces do not flicker through each other.
    glow->lit = false;
    Place("TargetPad", Primitives::Plane(2.4f, 5.0f), {glow}, Vector3(-13.0f + 2.6f * 6, 0.01f, 13.6f), 0.0f, false);
    Place("LaneLine", Primitives::PaintedLine(40.0f, 0.15f), {yellow}, Vector3(0.0f, 0.0f, 3.0f), 90.0f, false);

    // The player's car on the lane, turned towards its bay, with tyre smoke at a rear wheel.
    CarBodyParams carParams = CarBodyParams::Preset(0);
    GameObject& car = CarBody::CreateModel(carParams, nullptr, RenderTestNames::PLAYER_CAR);
    car.transform().SetPosition(Vector3(0.5f, 0.0f, 4.5f));
    car.transform().SetRotation(Quat::Euler(0.0f, 25.0f, 0.0f));
    GameObject& smoke = GameObject::Create("TyreSmoke", &car.transform());
    // Local to the car, just below and beside the wheel's centre, so the puffs start at the wheel
    // wherever the car is put.
    smoke.transform().SetLocalPosition(carParams.WheelPosition(2) + Vector3(-0.1f, -0.25f, 0.0f));
    auto& particles = smoke.AddComponent<ParticleSystem>();
    particles.maxParticles = 400;
    particles.sizeOverLifetime = 2.5f;
    particles.gravityModifier = -0.02f;
    // SmokePuffs looks up the ParticleSystem on its own object in Start and does nothing if there
    // is none, so both belong on this object.
    smoke.AddComponent<SmokePuffs>();

    // Parked cars.
    const int parkedPresets[5] = {1, 12, 5, 20, 27};
    // Bay numbers in the front row, paired by index with the presets above. Bay 6 must stay out of
    // this list, as it is the target.
    const int parkedBays[5] = {1, 2, 4, 8, 9};
    for (int i = 0; i < 5; ++i)
    {
        GameObject& parked = CarBody::CreateModel(CarBodyParams::Preset(parkedPresets[i]), nullptr, "ParkedCar");
        parked.transform().SetPosition(Vector3(-13.0f + 2.6f * float(parkedBays[i]), 0.0f, 13.4f));
        parked.transform().SetRotation(Quat::Euler(0.0f, i % 2 == 0 ? 0.0f : 180.0f, 0.0f));
    }
    for (int i = 0; i < 3; ++i)
    {
        GameObject& parked = CarBody::CreateModel(CarBodyParams::Preset(9 + i * 7), nullptr, "ParkedCar");
        // Steps of 5.2 are two bay widths, so these cars stand at x = -10.4, -5.2 and 0, in bays
        // 1, 3 and 5 of the far row.
        parked.transform().SetPosition(Vector3(-10.4f + 5.2f * float(i), 0.0f, -7.8f));
        parked.transform().SetRotation(Quat::Euler(0.0f, 180.0f, 0.0f));
    }

    // Fifty boxes: a stack of crates and pallets by the containers, a few loose ones.
    const Color crateColors[4] = {Color::FromHex(0xa8743f), Color::FromHex(0x8c5a2b), Color::FromHex(0xc49a5a),
                                  Color::FromHex(0x6f7d45)};
    MaterialPtr crateMats[4];
    for (int i = 0; i < 4; ++i)
        crateMats[i] = Lit(crateColors[i], 0.2f, 0.1f);
    MeshPtr crate = Primitives::RoundedBox(Vector3(1.0f), 0.04f, 1);
    int boxes = 0;
    for (int layer = 0; layer < 2; ++layer)
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 5 - layer; ++col)
            {
                // Crates are 1 m wide and 1.05 apart, which leaves room for the small turn of -4
                // to 4 degrees. The upper layer has one column fewer and is shifted by 0.5, so its
                // first crate, at 14.5, rests across the ones at 14.0 and 15.05.
                float x = 14.0f + float(col) * 1.05f + float(layer) * 0.5f;
                float z = -1.0f + float(row) * 1.05f;
                Place("Box", crate, {crateMats[(row + col + layer) % 4]}, Vector3(x, 0.5f + float(layer), z),
                      float((row * 7 + col * 3) % 9) - 4.0f);
                ++boxes;
            }
    const Vector3 loose[14] = {{-9.0f, 0.5f, 6.5f},  {-10.2f, 0.5f, 6.9f}, {-9.6f, 1.5f, 6.7f},  {8.0f, 0.5f, 8.0f},
                               {9.2f, 0.5f, 8.4f},   {-16.0f, 0.5f, 6.0f}, {-16.2f, 0.5f, 7.2f}, {-16.1f, 1.5f, 6.6f},
                               {12.0f, 0.5f, 4.5f},  {12.0f, 0.5f, 9.5f},  {12.3f, 0.5f, 10.7f}, {-18.0f, 0.5f, 10.0f},
                               {20.0f, 0.5f, 8.0f},  {20.5f, 0.5f, 9.2f}};
    // The stack holds 4 x 5 + 4 x 4 = 36 boxes, so the 14 loose ones bring the total to exactly
    // 50. If the stack grows, fewer loose boxes are placed; if it shrinks, the list runs out and
    // the total falls short of 50.
    for (int i = 0; boxes < 50 && i < 14; ++i, ++boxes)
        Place("Box", crate, {crateMats[i % 4]}, loose[i], float(i * 17 % 40) - 20.0f);

    // Containers, cones, lamps, barrier, fence.
    const Color containerColors[3] = {Color::FromHex(0x2b5d9c), Color::FromHex(0xb23a2a), Color::FromHex(0x3f7a4a)};
    for (int i = 0; i < 3; ++i)
        Place("Container", Primitives::Container(), {Lit(containerColors[i], 0.35f, 0.2f)},
              Vector3(22.0f + float(i) * 2.7f, i == 2 ? 0.0f : 0.0f, 2.0f), 0.0f);
    // x = 23.35 is midway between the first two containers, at 22.0 and 24.7, so this one lies
    // across both.
    Place("ContainerTop", Primitives::Container(), {Lit(Color::FromHex(0xd9a21b), 0.35f, 0.2f)}, Vector3(23.35f, 2.6f, 2.0f));
    auto white = Lit(Colors::white, 0.3f, 0.2f);
    MeshPtr cone = Primitives::TrafficCone();
    for (int i = 0; i < 6; ++i)
        Place("Cone", cone, {white}, Vector3(-4.0f + float(i) * 1.6f, 0.0f, 8.8f));
    auto metal = Lit(Color(0.45f, 0.47f, 0.5f), 0.6f, 0.4f);
    auto lampGlass = Material::Make(Color(1.0f, 0.95f, 0.8f), "LampGlass");
    lampGlass->emission = Color(0.1f, 0.1f, 0.08f);
    MeshPtr lamp = Primitives::LampPost();
    for (int i = 0; i < 4; ++i)
    {
        GameObject& post = Place("LampPost", lamp, {metal, lampGlass}, Vector3(-15.0f + float(i) * 10.0f, 0.15f, 18.0f), 180.0f);
        if (isNight)
        {
            GameObject& bulb = GameObject::Create("LampLight", &post.transform());
            // Local to a post turned by 180 degrees, so +1.2 points towards the yard: the light
            // hangs at z = 18 - 1.2 = 16.8, in front of the walk.
            bulb.transform().SetLocalPosition(Vector3(0.0f, 5.0f, 1.2f));
            auto& glowLight = bulb.AddComponent<Light>();
            glowLight.type = Light::Type::Point;
            glowLight.color = Color(1.0f, 0.78f, 0.45f);
            glowLight.intensity = 2.6f;
            glowLight.range = 15.0f;
        }
    }
    if (isNight)
    {
        // The posts are already placed, but they share this one material, so changing it here
        // lights up the glass of all four.
        lampGlass->emission = Color(1.0f, 0.85f, 0.55f);
        GameObject& beams = GameObject::Create("Headlights", &car.transform());
        // A single point light 2.5 m ahead of the bumper stands for both lamps. Being the car's
        // child, it turns with the car.
        beams.transform().SetLocalPosition(Vector3(0.0f, 0.7f, carParams.length * 0.5f + 2.5f));
        auto& beam = beams.AddComponent<Light>();
        beam.type = Light::Type::Point;
        beam.color = Color(0.95f, 0.95f, 1.0f);
        beam.intensity = 1.3f;
        beam.range = 9.0f;
    }
    Place("Barrier", Primitives::BarrierBoom(4.5f), {Lit(Color(0.9f, 0.75f, 0.1f)), Lit(Colors::white)},
          Vector3(-20.0f, 0.0f, 3.0f));
    auto fenceMat = Lit(Color(0.35f, 0.38f, 0.36f), 0.4f, 0.3f);
    Place("Fence", Primitives::Fence(40.0f), {fenceMat, fenceMat}, Vector3(-24.0f, 0.0f, 0.0f));
    Place("Ramp", Primitives::Wedge(Vector3(3.0f, 0.6f, 4.0f)), {Lit(Color(0.55f, 0.56f, 0.58f))}, Vector3(6.0f, 0.0f, -3.0f), 0.0f);
    // A post whose shadow falls on open asphalt, for the shadow test.
    Place(RenderTestNames::SHADOW_PROBE, Primitives::Box(Vector3(0.6f, 3.0f, 0.6f)), {Lit(Color(0.3f, 0.3f, 0.32f))},
          Vector3(-3.0f, 1.5f, 4.0f));

    // Warehouses and a wall around the yard, so the view ends in buildings rather than a rim.
    auto brick = Lit(Color(0.72f, 0.5f, 0.4f), 0.1f, 0.05f);
    brick->texture = ProceduralTextures::Bricks();
    brick->textureScale = Vector2(0.6f);
    auto cladding = Lit(Color(0.62f, 0.66f, 0.7f), 0.3f, 0.15f);
    cladding->texture = ProceduralTextures::Cladding();
    cladding->textureScale = Vector2(0.25f);
    auto roofMat = Lit(Color(0.35f, 0.37f, 0.4f), 0.3f, 0.1f);
    struct Building { Vector3 position; Vector3 size; bool isBrick; };
    const Building buildings[] = {
        {{0.0f, 0.0f, 34.0f}, {46.0f, 9.0f, 18.0f}, false}, {{-38.0f, 0.0f, 26.0f}, {20.0f, 12.0f, 26.0f}, true},
        {{40.0f, 0.0f, 22.0f}, {22.0f, 7.0f, 30.0f}, true}, {{-44.0f, 0.0f, -18.0f}, {24.0f, 8.0f, 36.0f}, false},
        {{45.0f, 0.0f, -24.0f}, {26.0f, 10.0f, 30.0f}, false}, {{0.0f, 0.0f, -46.0f}, {60.0f, 6.0f, 14.0f}, true},
    };
    for (const Building& b : buildings)
    {
        // A building's position is the centre of its footprint on the ground, so the box is raised
        // by half its height. For a height of 9 the walls are centred at 4.5 and the 0.4 thick
        // roof at 9.2, resting on them and overhanging by 0.3 on each side.
        Place("Warehouse", Primitives::Box(b.size), {b.isBrick ? brick : cladding},
              b.position + Vector3(0.0f, b.size.y * 0.5f, 0.0f));
        Place("WarehouseRoof", Primitives::Box(Vector3(b.size.x + 0.6f, 0.4f, b.size.z + 0.6f)), {roofMat},
              b.position + Vector3(0.0f, b.size.y + 0.2f, 0.0f));
    }

    // Cameras: the main view behind the car, the mirror looking back from the windscreen.
    GameObject& cam = GameObject::Create(RenderTestNames::MAIN_CAMERA);
    cam.tag = "MainCamera";
    cam.transform().SetPosition(Vector3(-5.5f, 4.2f, -6.5f));
    cam.transform().LookAt(Vector3(1.0f, 0.6f, 5.0f));
    auto& camera = cam.AddComponent<Camera>();
    camera.fieldOfView = 55.0f;
    camera.nearClipPlane = 0.2f;
    camera.farClipPlane = 400.0f;

    // Shared by the mirror camera, which draws into it, and MirrorPicture, which shows it. The
    // picture takes its proportions from this size.
    auto mirrorTexture = RenderTexture::Create(512, 192);
    GameObject& mirror = GameObject::Create(RenderTestNames::MIRROR_CAMERA, &car.transform());
    // At the top of the windscreen; the car's own layer is left out of the picture.
    mirror.transform().SetLocalPosition(Vector3(0.0f, carParams.height - 0.1f, 0.3f));
    // The half turn points the camera out through the rear of the car, and the 5 degrees tilt it
    // slightly down to the road.
    mirror.transform().SetLocalRotation(Quat::Euler(5.0f, 180.0f, 0.0f));
    auto& mirrorCamera = mirror.AddComponent<Camera>();
    mirrorCamera.fieldOfView = 38.0f;
    mirrorCamera.nearClipPlane = 0.3f;
    mirrorCamera.farClipPlane = 90.0f;
    mirrorCamera.targetTexture = mirrorTexture;
    mirrorCamera.mirrorHorizontally = true;
    mirrorCamera.depth = -1.0f;
    // All layers except the player's: bit 8 is cleared and the rest stay set. Without this the
    // car's own body would block the view, as the camera sits inside it.
    mirrorCamera.cullingMask = ~(1u << RenderTestNames::PLAYER_LAYER);
    // Done after smoke, headlights and mirror are attached, so they get the car's layer too.
    SetLayerRecursively(car, RenderTestNames::PLAYER_LAYER);

    GameObject& picture = GameObject::Create("MirrorPicture");
    picture.AddComponent<MirrorPicture>(mirrorTexture);
}

}  // namespace

// `scene` goes unused: the yard is made with GameObject::Create, which takes no scene argument.
void BuildRenderTestScene(Scene& scene)
{
    (void)scene;
    BuildYard(RenderSettings::Look::DayYard);
}

void BuildRenderTestNightScene(Scene& scene)
{
    (void)scene;
    BuildYard(RenderSettings::Look::NightCity);
}

}  // namespace kb
