#include "scenes/NightCityScene.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "parking/GameManagers.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/RenderSettings.h"
#include "scenes/GroundTiles.h"
#include "scenes/ParkingScene.h"
#include "scenes/SceneryParts.h"
#include "vehicle/GroundMaterialManager.h"
#include "vehicle/StandardGroundMaterials.h"

namespace kb {
namespace {

using RaveltPhysics::GroundMaterial;
using RaveltPhysics::GroundMaterialManager;
using RaveltPhysics::StandardGroundMaterials;

/// The block's surfaces; the surface table keys on them, so they live as long as the scene.
struct BlockSurfaces : SceneExtension
{
    explicit BlockSurfaces(Scene&) {}
    std::shared_ptr<PhysicMaterial> asphalt = std::make_shared<PhysicMaterial>("asphalt");
    std::shared_ptr<PhysicMaterial> paving = std::make_shared<PhysicMaterial>("paving");
    std::shared_ptr<PhysicMaterial> painted = std::make_shared<PhysicMaterial>("painted deck");
};

// The driving area: asphalt inside the kerbs, pavements round it, shop fronts beyond.
constexpr float STREET_HALF_X = 34.0f;
constexpr float STREET_HALF_Z = 46.0f;
constexpr float PAVEMENT = 6.0f;

/// The warm sodium colour of the street lamps and how far their pools reach.
const Color LAMP_LIGHT = Color(1.0f, 0.74f, 0.42f);
constexpr float LAMP_INTENSITY = 2.6f;
constexpr float LAMP_RANGE = 16.0f;
/// Where the lamp head sits on a lamp post: up its 5.5 m pole, out along its arm.
const Vector3 LAMP_HEAD = Vector3(0.0f, 5.35f, 1.2f);
/// Across the painted pool under a street lamp, metres.
constexpr float LAMP_POOL = 9.0f;

Color Dimmed(const Color& c, float share) { return Color(c.r * share, c.g * share, c.b * share, c.a); }

/// A surface drawn as it is, without the scene's lights: the shop fronts stand beyond the
/// lamps' reach, so they are drawn in their night colours and cost no lighting per pixel.
MaterialPtr Unlit(Color color)
{
    MaterialPtr m = Material::Make(color);
    m->lit = false;
    return m;
}

/// A soft disc of lamp light painted on the ground under a lamp head.
void LightPool(Scene& scene, Transform& post, const MaterialPtr& pool)
{
    GameObject& disc = scene.CreateObject("LightPool", &post);
    disc.transform().SetLocalPosition(Vector3(LAMP_HEAD.x, 0.006f, LAMP_HEAD.z));
    disc.AddComponent<MeshFilter>(Primitives::Plane(LAMP_POOL, LAMP_POOL));
    disc.AddComponent<MeshRenderer>(pool).castShadows = false;
}

/// The warm, soft-edged look of a painted lamp pool.
MaterialPtr PoolLook()
{
    MaterialPtr pool = Material::Make(Color(1.0f, 0.74f, 0.42f, 0.22f), "LampPool");
    pool->texture = ProceduralTextures::ShadowBlob();
    pool->renderMode = Material::RenderMode::Transparent;
    pool->lit = false;
    return pool;
}

/// A glowing head and a point light under it, on a lamp post.
void LightLamp(Scene& scene, Transform& post, const MaterialPtr& glass)
{
    Block(scene, post, "LampGlass", LAMP_HEAD, Vector3(0.5f, 0.12f, 0.3f), glass, false, false);
    GameObject& bulb = scene.CreateObject("LampLight", &post);
    bulb.transform().SetLocalPosition(LAMP_HEAD - Vector3(0.0f, 0.3f, 0.0f));
    Light& light = bulb.AddComponent<Light>();
    light.type = Light::Type::Point;
    light.color = LAMP_LIGHT;
    light.intensity = LAMP_INTENSITY;
    light.range = LAMP_RANGE;
}

/// Lights every lamp post a level layout placed, once the level is built, so a level's own
/// lamps pool light over its bays like the street's.
class LayoutLampLighter : public Component
{
protected:
    void Start() override
    {
        MaterialPtr glass = Glow(Color(1.0f, 0.9f, 0.7f), Color(1.0f, 0.82f, 0.5f));
        std::vector<Transform*> posts;
        for (GameObject* object : gameObject().scene().rootObjects())
            CollectLayoutLamps(object->transform(), posts);
        for (Transform* post : posts)
            LightLamp(gameObject().scene(), *post, glass);
    }

private:
    static void CollectLayoutLamps(Transform& t, std::vector<Transform*>& out)
    {
        if (t.gameObject().name == LevelProps::KindName(LevelProps::Kind::LampPost))
            out.push_back(&t);
        for (int i = 0; i < t.childCount(); ++i)
            CollectLayoutLamps(t.GetChild(i), out);
    }
};

/// A row of shop fronts facing the street (+z before `yaw`): a block of flats over shops, each
/// shop a lit window and a glowing fascia sign, the floors above with some windows lit.
void ShopRow(Scene& scene, const Vector3& position, float yaw, float length, int seed)
{
    GameObject& root = scene.CreateObject("ShopRow");
    root.transform().SetPositionAndRotation(position, Quat::Euler(0.0f, yaw, 0.0f));
    Transform& t = root.transform();
    const float height = 12.0f + float(seed % 3) * 3.0f;
    const float depth = 10.0f;
    const float front = depth * 0.5f;
    const Color walls[] = {Color::FromBytes(30, 27, 28), Color::FromBytes(24, 26, 32), Color::FromBytes(32, 30, 27)};
    Block(scene, t, "Building", Vector3(0.0f, height * 0.5f, 0.0f), Vector3(length, height, depth), Unlit(walls[seed % 3]),
          true);
    const MaterialPtr shopGlass = Unlit(Color(0.92f, 0.80f, 0.58f));
    const MaterialPtr darkGlass = Unlit(Color::FromBytes(14, 16, 22));
    const MaterialPtr litWindow = Unlit(Color(0.95f, 0.78f, 0.46f));
    const MaterialPtr coolWindow = Unlit(Color(0.50f, 0.60f, 0.85f));
    const MaterialPtr awning = Unlit(Color::FromBytes(18, 18, 22));
    const Color signs[] = {Color(1.0f, 0.25f, 0.3f), Color(0.2f, 0.8f, 1.0f), Color(1.0f, 0.75f, 0.2f), Color(0.5f, 1.0f, 0.45f)};
    // One mesh per look: shop windows lit or dark, flats' windows warm, cool or dark, the
    // four sign colours, the awnings.
    BoxBatch shopLit, shopDark, warm, cool, dark, awnings;
    BoxBatch signBatches[4];
    const float shopWidth = 7.0f;
    const int shops = int(length / shopWidth);
    for (int i = 0; i < shops; ++i)
    {
        const float x = -length * 0.5f + shopWidth * (float(i) + 0.5f);
        const int k = seed * 7 + i * 3;
        (k % 4 == 3 ? shopDark : shopLit).Add(Vector3(x, 1.6f, front + 0.03f), Vector3(shopWidth - 1.6f, 2.4f, 0.05f));
        signBatches[k % 4].Add(Vector3(x, 3.4f, front + 0.1f), Vector3(shopWidth - 2.0f, 0.6f, 0.15f));
        awnings.Add(Vector3(x, 2.95f, front + 0.7f), Vector3(shopWidth - 1.2f, 0.08f, 1.4f));
        for (float y = 5.5f; y < height - 1.0f; y += 3.0f)
            for (float dx : {-1.8f, 1.8f})
            {
                const int lit = (k + int(y) * 5 + int(dx * 10.0f)) % 5;
                (lit == 0 ? cool : lit < 3 ? warm : dark).Add(Vector3(x + dx, y, front + 0.03f), Vector3(1.3f, 1.5f, 0.05f));
            }
    }
    const std::pair<const BoxBatch*, MaterialPtr> looks[] = {
        {&shopLit, shopGlass}, {&shopDark, darkGlass}, {&warm, litWindow}, {&cool, coolWindow}, {&dark, darkGlass}};
    for (const auto& [batch, material] : looks)
        if (!batch->empty())
            batch->Build(scene, t, "Windows", material, false);
    for (int i = 0; i < 4; ++i)
        if (!signBatches[i].empty())
            signBatches[i].Build(scene, t, "ShopSigns", Unlit(signs[i]), false);
    awnings.Build(scene, t, "Awnings", awning, true);
    Block(scene, t, "Parapet", Vector3(0.0f, height + 0.3f, front - 0.2f), Vector3(length, 0.6f, 0.4f),
          Unlit(Color::FromBytes(20, 20, 24)), false, false);
}

/// A traffic light on a pole at a corner, facing `yaw`: red, amber and green, one of them lit.
void TrafficLight(Scene& scene, const Vector3& position, float yaw, int lit)
{
    GameObject& root = scene.CreateObject("TrafficLight");
    root.transform().SetPositionAndRotation(position, Quat::Euler(0.0f, yaw, 0.0f));
    Transform& t = root.transform();
    const MaterialPtr metal = Paint(Color::FromBytes(36, 38, 42), 0.4f);
    Block(scene, t, "Pole", Vector3(0.0f, 1.6f, 0.0f), Vector3(0.14f, 3.2f, 0.14f), metal, true);
    Block(scene, t, "Head", Vector3(0.0f, 3.2f, 0.1f), Vector3(0.36f, 1.0f, 0.26f), metal);
    const Color colours[] = {Color(1.0f, 0.12f, 0.1f), Color(1.0f, 0.62f, 0.1f), Color(0.2f, 1.0f, 0.45f)};
    for (int i = 0; i < 3; ++i)
    {
        const MaterialPtr lens = i == lit ? Glow(colours[i], colours[i]) : Paint(Dimmed(colours[i], 0.2f), 0.8f);
        GameObject& lamp = scene.CreateObject("Lens", &t);
        lamp.transform().SetLocalPosition(Vector3(0.0f, 3.52f - float(i) * 0.32f, 0.24f));
        lamp.transform().SetLocalRotation(Quat::Euler(90.0f, 0.0f, 0.0f));
        lamp.AddComponent<MeshFilter>(Primitives::Cylinder(0.1f, 0.03f, 14));
        lamp.AddComponent<MeshRenderer>(lens).castShadows = false;
    }
}

/// A road sign on a post, facing `yaw`: a blue plate with a white band ("parking").
void Sign(Scene& scene, const Vector3& position, float yaw)
{
    GameObject& root = scene.CreateObject("Sign");
    root.transform().SetPositionAndRotation(position, Quat::Euler(0.0f, yaw, 0.0f));
    Transform& t = root.transform();
    Block(scene, t, "Post", Vector3(0.0f, 1.2f, 0.0f), Vector3(0.08f, 2.4f, 0.08f), Paint(Color::FromBytes(150, 152, 156), 0.5f),
          true);
    Block(scene, t, "Plate", Vector3(0.0f, 2.35f, 0.06f), Vector3(0.7f, 0.7f, 0.03f),
          Glow(Color::FromBytes(30, 80, 190), Color(0.03f, 0.08f, 0.2f)), false, false);
    Block(scene, t, "Letter", Vector3(0.0f, 2.35f, 0.08f), Vector3(0.16f, 0.5f, 0.01f),
          Glow(Colors::white, Color(0.25f, 0.25f, 0.25f)), false, false);
}

/// A square concrete planter with a clipped shrub.
void Planter(Scene& scene, const Vector3& position)
{
    GameObject& root = scene.CreateObject("Planter");
    root.transform().SetPosition(position);
    Transform& t = root.transform();
    Block(scene, t, "Box", Vector3(0.0f, 0.3f, 0.0f), Vector3(1.2f, 0.6f, 1.2f), Paint(Color::FromBytes(120, 116, 110), 0.1f), true);
    GameObject& shrub = scene.CreateObject("Shrub", &t);
    shrub.transform().SetLocalPosition(Vector3(0.0f, 0.95f, 0.0f));
    shrub.AddComponent<MeshFilter>(Primitives::RoundedBox(Vector3(1.0f, 0.8f, 1.0f), 0.35f));
    shrub.AddComponent<MeshRenderer>(Paint(Color::FromBytes(36, 70, 40), 0.1f));
}

void BuildBlock(Scene& scene)
{
    BlockSurfaces& s = scene.extension<BlockSurfaces>();
    GroundMaterialManager& table = scene.CreateObject("GroundMaterials").AddComponent<GroundMaterialManager>();
    // Marks and smoke on the asphalt, the paving and the painted deck; the paving and the
    // paint grip a little less than asphalt.
    const StandardGroundMaterials standard = StandardGroundMaterials::Create(scene, s.asphalt.get(), nullptr, nullptr);
    table.groundMaterials.push_back(standard.asphalt);
    table.groundMaterials.push_back(
        {s.paving.get(), 0.95f, 0.0f, standard.skidMarks, standard.smoke, GroundMaterial::SurfaceType::Hard});
    table.groundMaterials.push_back(
        {s.painted.get(), 0.9f, 0.0f, standard.skidMarks, standard.smoke, GroundMaterial::SurfaceType::Hard});

    const MaterialPtr asphalt = GroundLook(Color::FromBytes(70, 72, 78), "Asphalt");
    asphalt->texture = ProceduralTextures::Asphalt();
    asphalt->smoothness = 0.3f;  // a damp sheen catches the lamps
    const MaterialPtr paving = GroundLook(Color::FromBytes(128, 124, 118), "Paving");
    const MaterialPtr deck = GroundLook(Color::FromBytes(62, 84, 74), "PaintedDeck");
    const MaterialPtr far = Unlit(Color::FromBytes(12, 13, 16));
    const float x0 = STREET_HALF_X;
    const float z0 = STREET_HALF_Z;
    const float x1 = x0 + PAVEMENT;
    const float z1 = z0 + PAVEMENT;
    TiledGround(scene, "Asphalt", -x0, x0, -z0, z0, 0.0f, s.asphalt, asphalt);
    TiledGround(scene, "Pavement", -x1, x1, z0, z1, 0.0f, s.paving, paving);
    TiledGround(scene, "Pavement", -x1, x1, -z1, -z0, 0.0f, s.paving, paving);
    TiledGround(scene, "Pavement", -x1, -x0, -z0, z0, 0.0f, s.paving, paving);
    TiledGround(scene, "Pavement", x0, x1, -z0, z0, 0.0f, s.paving, paving);
    // The outskirts sit 2 cm lower, so they never fight the block's own surfaces for a pixel.
    TiledGround(scene, "Outskirts", -140.0f, 140.0f, -140.0f, -z1, -0.02f, s.asphalt, far);
    TiledGround(scene, "Outskirts", -140.0f, 140.0f, z1, 140.0f, -0.02f, s.asphalt, far);
    TiledGround(scene, "Outskirts", -140.0f, -x1, -z1, z1, -0.02f, s.asphalt, far);
    TiledGround(scene, "Outskirts", x1, 140.0f, -z1, z1, -0.02f, s.asphalt, far);
    // A green painted deck in the middle of the car park: the pedestrian crossing zone.
    GameObject& painted = scene.CreateObject("PaintedDeck");
    painted.transform().SetPosition(Vector3(0.0f, 0.003f, -40.0f));
    painted.AddComponent<MeshFilter>(Primitives::Plane(10.0f, 4.0f));
    painted.AddComponent<MeshRenderer>(deck).castShadows = false;

    // Shop fronts on all four sides, facing the street.
    for (int i = 0; i < 3; ++i)
    {
        const float x = -28.0f + float(i) * 28.0f;
        ShopRow(scene, Vector3(x, 0.0f, z1 + 5.5f), 180.0f, 27.0f, i);
        ShopRow(scene, Vector3(x, 0.0f, -z1 - 5.5f), 0.0f, 27.0f, i + 1);
    }
    for (int i = 0; i < 4; ++i)
    {
        const float z = -39.0f + float(i) * 26.0f;
        ShopRow(scene, Vector3(x1 + 5.5f, 0.0f, z), -90.0f, 25.0f, i + 2);
        ShopRow(scene, Vector3(-x1 - 5.5f, 0.0f, z), 90.0f, 25.0f, i + 3);
    }

    using K = LevelProps::Kind;
    // Kerbs round the street, and bollards and lamps along the pavements.
    Prop(scene, K::Kerb, Vector3(0.0f, 0.0f, z0 + 0.15f), 90.0f, Vector3(0.3f, 0.15f, 2.0f * x0));
    Prop(scene, K::Kerb, Vector3(0.0f, 0.0f, -z0 - 0.15f), 90.0f, Vector3(0.3f, 0.15f, 2.0f * x0));
    Prop(scene, K::Kerb, Vector3(x0 + 0.15f, 0.0f, 0.0f), 0.0f, Vector3(0.3f, 0.15f, 2.0f * z0));
    Prop(scene, K::Kerb, Vector3(-x0 - 0.15f, 0.0f, 0.0f), 0.0f, Vector3(0.3f, 0.15f, 2.0f * z0));
    const MaterialPtr glass = Glow(Color(1.0f, 0.9f, 0.7f), Color(1.0f, 0.82f, 0.5f));
    const MaterialPtr pool = PoolLook();
    auto streetLamp = [&](const Vector3& at, float yaw) {
        GameObject& post = scene.CreateObject("StreetLamp");
        post.transform().SetPositionAndRotation(at, Quat::Euler(0.0f, yaw, 0.0f));
        LevelProps::Build(post, K::LampPost, LevelProps::DefaultSize(K::LampPost), 0);
        // The street's lamps glow and pool their light on the pavement; the real lights are the
        // level's own lamps over its places, where the player looks, so the frame stays cheap.
        Block(scene, post.transform(), "LampGlass", LAMP_HEAD, Vector3(0.5f, 0.12f, 0.3f), glass, false, false);
        LightPool(scene, post.transform(), pool);
    };
    for (float z = -36.0f; z <= 36.0f; z += 18.0f)
    {
        streetLamp(Vector3(x0 + 1.0f, 0.0f, z), -90.0f);
        streetLamp(Vector3(-x0 - 1.0f, 0.0f, z), 90.0f);
    }
    for (float x = -24.0f; x <= 24.0f; x += 24.0f)
    {
        streetLamp(Vector3(x, 0.0f, z0 + 1.0f), 180.0f);
        streetLamp(Vector3(x, 0.0f, -z0 - 1.0f), 0.0f);
    }
    for (float z = -42.0f; z <= 42.0f; z += 6.0f)
        if (std::fmod(std::fabs(z), 18.0f) > 1.0f)
        {
            Prop(scene, K::Bollard, Vector3(x0 + 0.7f, 0.0f, z), 0.0f);
            Prop(scene, K::Bollard, Vector3(-x0 - 0.7f, 0.0f, z), 0.0f);
        }
    // Corners: traffic lights, signs and planters.
    TrafficLight(scene, Vector3(x0 + 1.2f, 0.0f, z0 + 1.2f), 225.0f, 0);
    TrafficLight(scene, Vector3(-x0 - 1.2f, 0.0f, z0 + 1.2f), 135.0f, 2);
    TrafficLight(scene, Vector3(x0 + 1.2f, 0.0f, -z0 - 1.2f), 315.0f, 2);
    TrafficLight(scene, Vector3(-x0 - 1.2f, 0.0f, -z0 - 1.2f), 45.0f, 1);
    Sign(scene, Vector3(x0 + 1.5f, 0.0f, 9.0f), -90.0f);
    Sign(scene, Vector3(-x0 - 1.5f, 0.0f, -9.0f), 90.0f);
    Sign(scene, Vector3(12.0f, 0.0f, z0 + 1.5f), 180.0f);
    Sign(scene, Vector3(-12.0f, 0.0f, -z0 - 1.5f), 0.0f);
    for (float x : {-36.0f, -12.0f, 12.0f, 36.0f})
    {
        Planter(scene, Vector3(x, 0.0f, z0 + 3.5f));
        Planter(scene, Vector3(x, 0.0f, -z0 - 3.5f));
    }
    for (float z : {-27.0f, 27.0f})
    {
        Planter(scene, Vector3(x0 + 3.5f, 0.0f, z));
        Planter(scene, Vector3(-x0 - 3.5f, 0.0f, z));
    }

    // Edge lines, a dashed lane ring, arrows and kerb-side hatching, painted bright enough to read under the lamps.
    const MaterialPtr white = Glow(Color::FromBytes(236, 236, 230), Color(0.06f, 0.06f, 0.06f));
    const MaterialPtr yellow = Glow(Color::FromBytes(240, 196, 40), Color(0.08f, 0.06f, 0.0f));
    Line(scene, Vector3(x0 - 1.4f, 0.0f, 0.0f), 0.0f, 2.0f * z0 - 3.0f, 0.15f, white);
    Line(scene, Vector3(-x0 + 1.4f, 0.0f, 0.0f), 0.0f, 2.0f * z0 - 3.0f, 0.15f, white);
    Line(scene, Vector3(0.0f, 0.0f, z0 - 1.4f), 90.0f, 2.0f * x0 - 3.0f, 0.15f, white);
    Line(scene, Vector3(0.0f, 0.0f, -z0 + 1.4f), 90.0f, 2.0f * x0 - 3.0f, 0.15f, white);
    for (float t = -40.0f; t <= 40.0f; t += 5.0f)
    {
        Line(scene, Vector3(x0 - 5.0f, 0.0f, t), 0.0f, 2.2f, 0.12f, yellow);
        Line(scene, Vector3(-x0 + 5.0f, 0.0f, t), 0.0f, 2.2f, 0.12f, yellow);
    }
    for (float t : {-24.0f, 0.0f, 24.0f})
    {
        Prop(scene, K::LaneArrow, Vector3(x0 - 3.0f, 0.0f, t), 0.0f);
        Prop(scene, K::LaneArrow, Vector3(-x0 + 3.0f, 0.0f, t), 180.0f);
    }
    for (float k = -4.5f; k <= 4.5f; k += 1.5f)
        Line(scene, Vector3(k, 0.0f, -40.0f), 0.0f, 3.6f, 0.5f, white);  // the crossing's zebra bars

    ParkedBayPainter& bays = scene.CreateObject("ParkedBayPainter").AddComponent<ParkedBayPainter>();
    bays.glow = Color(0.07f, 0.07f, 0.07f);
    scene.CreateObject("LayoutLampLighter").AddComponent<LayoutLampLighter>();
}

}  // namespace

void BuildNightCityScene(Scene& scene)
{
    const RenderSettings::Values night = RenderSettings::Preset(RenderSettings::Look::NightCity);
    ParkingMapLook look;
    look.skyZenith = night.skyZenith;
    look.skyHorizon = night.skyHorizon;
    look.skyGround = night.skyGround;
    look.ambientSky = night.ambientSky;
    look.ambientGround = night.ambientGround;
    look.fog = night.fog;
    look.fogColor = night.fogColor;
    look.fogStart = night.fogStart;
    look.fogEnd = night.fogEnd;
    // The moon: cool, low and weak; the lamps do the lighting.
    look.sunColor = RenderSettings::SunColor(RenderSettings::Look::NightCity);
    look.sunIntensity = RenderSettings::SunIntensity(RenderSettings::Look::NightCity);
    look.sunPitch = 35.0f;
    look.sunYaw = -35.0f;
    // A moon this weak casts no shadow worth seeing; the frame time goes to the lamps instead.
    look.sunShadows = false;

    GameManagerNightCity& manager = scene.CreateObject("GameManager").AddComponent<GameManagerNightCity>();
    BuildParkingScene(scene, look, manager, BuildBlock);
}

}  // namespace kb
