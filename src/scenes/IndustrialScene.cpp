#include "scenes/IndustrialScene.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "data/Constants.h"
#include "parking/FinishMarker.h"
#include "parking/GameManagers.h"
#include "parking/LevelMarkers.h"
#include "parking/LevelProps.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/ProceduralTextures.h"
#include "scenes/GroundTiles.h"
#include "scenes/ParkingScene.h"
#include "scenes/SceneryParts.h"
#include "tutorial/TutorialTemplate.h"
#include "vehicle/GroundMaterialManager.h"
#include "vehicle/StandardGroundMaterials.h"

namespace kb {
namespace {

using RaveltPhysics::GroundMaterial;
using RaveltPhysics::GroundMaterialManager;
using RaveltPhysics::StandardGroundMaterials;

/// The yard's surfaces; the surface table keys on them, so they live as long as the scene.
struct YardSurfaces : SceneExtension
{
    explicit YardSurfaces(Scene&) {}
    std::shared_ptr<PhysicMaterial> asphalt = std::make_shared<PhysicMaterial>("asphalt");
    std::shared_ptr<PhysicMaterial> concrete = std::make_shared<PhysicMaterial>("concrete apron");
    std::shared_ptr<PhysicMaterial> gravel = std::make_shared<PhysicMaterial>("gravel");
    std::shared_ptr<PhysicMaterial> verge = std::make_shared<PhysicMaterial>("grass verge");
};

/// A warehouse whose front (+z before `yaw`) faces the yard: the shed, a loading dock of
/// concrete with three roller doors, rubber bumpers and a canopy, a band of windows and an
/// office at one end.
void Warehouse(Scene& scene, const Vector3& position, float yaw, const Vector3& size, int variant)
{
    GameObject& root = scene.CreateObject("Warehouse");
    root.transform().SetPositionAndRotation(position, Quat::Euler(0.0f, yaw, 0.0f));
    LevelProps::Build(root, LevelProps::Kind::Building, size, variant);
    Transform& t = root.transform();
    const float front = size.z * 0.5f;
    const float dockWidth = size.x * 0.7f;
    MaterialPtr concrete = Paint(Color::FromBytes(176, 172, 164));
    MaterialPtr door = Paint(Color::FromBytes(196, 200, 204), 0.4f);
    MaterialPtr rib = Paint(Color::FromBytes(150, 154, 160));
    MaterialPtr rubber = Paint(Color::FromBytes(30, 30, 32), 0.1f);
    MaterialPtr glass = Paint(Color::FromBytes(60, 84, 110), 0.8f);
    MaterialPtr trim = Paint(variant % 2 == 0 ? Color::FromBytes(30, 90, 160) : Color::FromBytes(200, 70, 40));
    Block(scene, t, "Dock", Vector3(-size.x * 0.1f, 0.6f, front + 1.5f), Vector3(dockWidth, 1.2f, 3.0f), concrete, true);
    Block(scene, t, "DockEdge", Vector3(-size.x * 0.1f, 1.21f, front + 2.9f), Vector3(dockWidth, 0.02f, 0.2f),
          Paint(Color::FromBytes(236, 186, 32)), false, false);
    Block(scene, t, "Canopy", Vector3(-size.x * 0.1f, 5.4f, front + 1.8f), Vector3(dockWidth + 0.6f, 0.25f, 3.6f),
          Paint(Color::FromBytes(90, 94, 100)));
    for (int i = 0; i < 3; ++i)
    {
        const float x = -size.x * 0.1f + (float(i) - 1.0f) * dockWidth / 3.0f;
        Block(scene, t, "RollerDoor", Vector3(x, 2.9f, front + 0.03f), Vector3(3.2f, 3.4f, 0.06f), door, false, false);
        for (float y = 1.5f; y < 4.5f; y += 0.45f)
            Block(scene, t, "Rib", Vector3(x, y, front + 0.07f), Vector3(3.2f, 0.05f, 0.03f), rib, false, false);
        for (float side : {-1.0f, 1.0f})
            Block(scene, t, "Bumper", Vector3(x + side * 1.3f, 0.8f, front + 3.08f), Vector3(0.35f, 0.45f, 0.16f), rubber,
                  false, false);
    }
    Block(scene, t, "Windows", Vector3(0.0f, size.y - 1.6f, front + 0.04f), Vector3(size.x * 0.86f, 0.9f, 0.05f), glass,
          false, false);
    Block(scene, t, "Band", Vector3(0.0f, size.y - 0.5f, front + 0.05f), Vector3(size.x, 0.6f, 0.06f), trim, false, false);
    // The office: a lower block at the free end with its own windows and door.
    const float officeX = size.x * 0.5f - 2.2f;
    Block(scene, t, "Office", Vector3(officeX, 1.6f, front + 1.0f), Vector3(4.0f, 3.2f, 2.0f),
          Paint(Color::FromBytes(220, 216, 206)), true);
    Block(scene, t, "OfficeWindows", Vector3(officeX - 0.6f, 2.0f, front + 2.02f), Vector3(2.2f, 0.9f, 0.05f), glass, false,
          false);
    Block(scene, t, "OfficeDoor", Vector3(officeX + 1.2f, 1.1f, front + 2.02f), Vector3(0.9f, 2.1f, 0.05f),
          Paint(Color::FromBytes(70, 80, 96)), false, false);
}

/// A box trailer backed onto a dock: body, chassis, wheels and a pair of landing legs.
void Trailer(Scene& scene, const Vector3& position, float yaw, int variant)
{
    GameObject& root = scene.CreateObject("Trailer");
    root.transform().SetPositionAndRotation(position, Quat::Euler(0.0f, yaw, 0.0f));
    root.tag = Constants::OBSTACLE_TAG;
    BoxCollider& box = root.AddComponent<BoxCollider>();
    box.center = Vector3(0.0f, 2.35f, 0.0f);
    box.size = Vector3(2.5f, 2.9f, 12.0f);
    Transform& t = root.transform();
    Block(scene, t, "Body", Vector3(0.0f, 2.45f, 0.0f), Vector3(2.5f, 2.7f, 12.0f),
          Paint(variant == 0 ? Color::FromBytes(236, 236, 230) : Color::FromBytes(40, 110, 170)));
    Block(scene, t, "Stripe", Vector3(0.0f, 1.5f, 0.0f), Vector3(2.52f, 0.25f, 12.02f), Paint(Color::FromBytes(200, 40, 35)),
          false, false);
    Block(scene, t, "Chassis", Vector3(0.0f, 0.95f, 0.0f), Vector3(1.2f, 0.3f, 11.6f), Paint(Color::FromBytes(40, 40, 44)));
    MaterialPtr tyre = Paint(Color::FromBytes(25, 25, 27), 0.1f);
    for (float z : {3.6f, 4.9f})
        for (float side : {-1.0f, 1.0f})
        {
            GameObject& wheel = scene.CreateObject("Wheel", &t);
            wheel.transform().SetLocalPosition(Vector3(side * 0.95f, 0.5f, z));
            wheel.transform().SetLocalRotation(Quat::Euler(0.0f, 0.0f, 90.0f));
            wheel.AddComponent<MeshFilter>(Primitives::Cylinder(0.5f, 0.4f, 16));
            wheel.AddComponent<MeshRenderer>(tyre);
        }
    for (float side : {-1.0f, 1.0f})
        Block(scene, t, "Leg", Vector3(side * 0.8f, 0.5f, -3.0f), Vector3(0.15f, 1.0f, 0.15f), tyre);
}

void BuildYard(Scene& scene)
{
    YardSurfaces& s = scene.extension<YardSurfaces>();
    GroundMaterialManager& table = scene.CreateObject("GroundMaterials").AddComponent<GroundMaterialManager>();
    // Skid marks and smoke on asphalt and the concrete apron, dust on the gravel, a soft verge.
    const StandardGroundMaterials standard =
        StandardGroundMaterials::Create(scene, s.asphalt.get(), s.gravel.get(), s.verge.get());
    standard.AddTo(table);
    table.groundMaterials.push_back(
        {s.concrete.get(), 1.0f, 0.0f, standard.skidMarks, standard.smoke, GroundMaterial::SurfaceType::Hard});

    // The driving area and its surroundings: asphalt in the middle, a concrete apron in front
    // of the warehouses, a gravel strip along the east fence.
    // Asphalt has grain, so patches read as patches and not as stray shadows; the base colour
    // is lifted by the texture's mean (0.78) to keep the yard's brightness.
    const MaterialPtr asphalt = GroundLook(Color::FromBytes(92, 95, 100), "Asphalt");
    asphalt->texture = ProceduralTextures::Asphalt();
    const MaterialPtr concrete = GroundLook(Color::FromBytes(158, 154, 146), "Concrete");
    const MaterialPtr gravel = GroundLook(Color::FromBytes(132, 112, 88), "Gravel");
    const MaterialPtr grass = GroundLook(Color::FromBytes(92, 118, 68), "Grass");
    const MaterialPtr far = GroundLook(Color::FromBytes(110, 112, 108), "Far");
    TiledGround(scene, "Asphalt", -40.0f, 40.0f, -48.0f, 48.0f, 0.0f, s.asphalt, asphalt);
    TiledGround(scene, "Apron", -40.0f, 40.0f, 48.0f, 68.0f, 0.0f, s.concrete, concrete);
    TiledGround(scene, "Apron", -40.0f, 40.0f, -68.0f, -48.0f, 0.0f, s.concrete, concrete);
    TiledGround(scene, "Gravel", 40.0f, 52.0f, -68.0f, 68.0f, 0.0f, s.gravel, gravel);
    TiledGround(scene, "Verge", -52.0f, -40.0f, -68.0f, 68.0f, 0.0f, s.verge, grass);
    // The outskirts sit 2 cm lower, so they never fight the yard's own surfaces for a pixel.
    TiledGround(scene, "Outskirts", -140.0f, 140.0f, -140.0f, -68.0f, -0.02f, s.concrete, far);
    TiledGround(scene, "Outskirts", -140.0f, 140.0f, 68.0f, 140.0f, -0.02f, s.concrete, far);
    TiledGround(scene, "Outskirts", -140.0f, -52.0f, -68.0f, 68.0f, -0.02f, s.concrete, far);
    TiledGround(scene, "Outskirts", 52.0f, 140.0f, -68.0f, 68.0f, -0.02f, s.concrete, far);

    using K = LevelProps::Kind;
    // Warehouses on the aprons, north and south, their loading docks facing the yard; a
    // trailer stands at one of the north docks.
    for (int i = 0; i < 3; ++i)
    {
        float x = -26.0f + float(i) * 26.0f;
        Warehouse(scene, Vector3(x, 0.0f, 62.0f), 180.0f, Vector3(22.0f, 9.0f + float(i % 2) * 2.0f, 10.0f), i);
        Warehouse(scene, Vector3(x, 0.0f, -62.0f), 0.0f, Vector3(22.0f, 8.0f + float((i + 1) % 2) * 3.0f, 10.0f), i + 1);
    }
    Trailer(scene, Vector3(-30.0f, 0.0f, 47.5f), 0.0f, 0);
    Trailer(scene, Vector3(24.0f, 0.0f, -47.5f), 180.0f, 1);

    // Container stacks on the gravel strip and the verge, two high in places.
    for (int i = 0; i < 6; ++i)
    {
        const float z = -44.0f + float(i) * 7.0f;
        Prop(scene, K::Container, Vector3(-46.5f, 0.0f, z), 0.0f, {}, i);
        if (i % 3 != 2)
            Prop(scene, K::Container, Vector3(-46.5f, 2.6f, z), 0.0f, {}, i + 3);
        Prop(scene, K::Container, Vector3(46.5f, 0.0f, z + 48.0f), 0.0f, {}, i + 2);
        if (i % 2 == 0)
            Prop(scene, K::Container, Vector3(46.5f, 2.6f, z + 48.0f), 0.0f, {}, i + 4);
    }
    for (int i = 0; i < 3; ++i)
        Prop(scene, K::Container, Vector3(44.5f + float(i % 2) * 3.0f, 0.0f, -30.0f - float(i) * 3.0f), 90.0f, {}, i + 1);
    // Pallets and crates by the docks and the containers.
    const Vector3 crates[] = {{-38, 0, 51}, {-36.6, 0, 51}, {-38, 0, 52.4}, {12, 0, 51.5}, {13.4, 0, 51.5},
                              {-14, 0, -51.5}, {38, 0, -51}, {43, 0, -12}, {43, 0, -10.6}, {-43, 0, 8}};
    for (std::size_t i = 0; i < std::size(crates); ++i)
        Prop(scene, K::Crate, crates[i], float(i) * 23.0f);

    // Fences east and west, lamp posts along them and along the aprons.
    for (float z = -60.0f; z < 60.0f; z += 20.0f)
    {
        Prop(scene, K::Fence, Vector3(53.0f, 0.0f, z + 10.0f), 90.0f, Vector3(20.0f, 2.0f, 0.1f));
        Prop(scene, K::Fence, Vector3(-53.0f, 0.0f, z + 10.0f), 90.0f, Vector3(20.0f, 2.0f, 0.1f));
        Prop(scene, K::LampPost, Vector3(41.0f, 0.0f, z + 10.0f), -90.0f);
        Prop(scene, K::LampPost, Vector3(-41.0f, 0.0f, z + 10.0f), 90.0f);
    }
    for (float x = -39.0f; x <= 39.0f; x += 26.0f)
    {
        Prop(scene, K::LampPost, Vector3(x, 0.0f, 49.2f), 180.0f);
        Prop(scene, K::LampPost, Vector3(x, 0.0f, -49.2f), 0.0f);
    }

    // Kerbs along the apron edges; painted edge lines, lane arrows and hatching on the asphalt.
    Prop(scene, K::Kerb, Vector3(0.0f, 0.0f, 48.2f), 90.0f, Vector3(0.3f, 0.15f, 80.0f));
    Prop(scene, K::Kerb, Vector3(0.0f, 0.0f, -48.2f), 90.0f, Vector3(0.3f, 0.15f, 80.0f));
    Prop(scene, K::Kerb, Vector3(40.2f, 0.0f, 0.0f), 0.0f, Vector3(0.3f, 0.15f, 96.0f));
    Prop(scene, K::Kerb, Vector3(-40.2f, 0.0f, 0.0f), 0.0f, Vector3(0.3f, 0.15f, 96.0f));
    MaterialPtr white = Paint(Color::FromBytes(232, 232, 224));
    MaterialPtr yellow = Paint(Color::FromBytes(236, 186, 32));
    Line(scene, Vector3(38.6f, 0.0f, 0.0f), 0.0f, 93.0f, 0.15f, white);
    Line(scene, Vector3(-38.6f, 0.0f, 0.0f), 0.0f, 93.0f, 0.15f, white);
    Line(scene, Vector3(0.0f, 0.0f, 46.6f), 90.0f, 77.0f, 0.15f, white);
    Line(scene, Vector3(0.0f, 0.0f, -46.6f), 90.0f, 77.0f, 0.15f, white);
    // The ring lane round the yard: dashed centre lines and arrows showing the way round.
    for (float t = -40.0f; t <= 40.0f; t += 5.0f)
    {
        Line(scene, Vector3(35.0f, 0.0f, t), 0.0f, 2.2f, 0.12f, yellow);
        Line(scene, Vector3(-35.0f, 0.0f, t), 0.0f, 2.2f, 0.12f, yellow);
        if (std::fabs(t) <= 32.0f)
        {
            Line(scene, Vector3(t, 0.0f, 42.8f), 90.0f, 2.2f, 0.12f, yellow);
            Line(scene, Vector3(t, 0.0f, -42.8f), 90.0f, 2.2f, 0.12f, yellow);
        }
    }
    for (float t : {-24.0f, 0.0f, 24.0f})
    {
        Prop(scene, K::LaneArrow, Vector3(36.8f, 0.0f, t), 0.0f);
        Prop(scene, K::LaneArrow, Vector3(-36.8f, 0.0f, t), 180.0f);
        Prop(scene, K::LaneArrow, Vector3(t, 0.0f, 44.6f), -90.0f);
        Prop(scene, K::LaneArrow, Vector3(t, 0.0f, -44.6f), 90.0f);
    }
    // Yellow hatching in front of each dock: keep clear.
    for (int i = 0; i < 3; ++i)
        for (float side : {-1.0f, 1.0f})
        {
            const float x = -26.0f + float(i) * 26.0f;
            for (float k = -7.0f; k <= 7.0f; k += 1.4f)
                Line(scene, Vector3(x + k, 0.0f, side * 50.5f), side * 45.0f, 2.6f, 0.18f, yellow);
        }
    // Patched and worn asphalt, and drain covers, so the yard does not read as one flat colour.
    // Their own grain, coarser and finer than the yard's, with edges the eye can follow.
    MaterialPtr patch = GroundLook(Color::FromBytes(74, 76, 82), "Patch");
    patch->texture = ProceduralTextures::Asphalt(128, 23);
    MaterialPtr worn = GroundLook(Color::FromBytes(106, 108, 110), "Worn");
    worn->texture = ProceduralTextures::Asphalt(512, 41);
    const Vector4 patches[] = {{-20, 12, 7, 5}, {14, 28, 5, 9}, {24, -8, 8, 4}, {-8, -30, 6, 6}, {-30, -26, 4, 10},
                               {30, 36, 9, 5}, {2, -14, 3, 4}, {-26, 36, 6, 4}};
    for (std::size_t i = 0; i < std::size(patches); ++i)
    {
        const Vector4& q = patches[i];
        GameObject& piece = scene.CreateObject("AsphaltPatch");
        piece.transform().SetPositionAndRotation(Vector3(q.x, 0.002f, q.y), Quat::Euler(0.0f, float(i % 3) * 4.0f - 4.0f, 0.0f));
        piece.AddComponent<MeshFilter>(Primitives::Plane(q.z, q.w, Vector2(q.z / 4.0f, q.w / 4.0f)));
        piece.AddComponent<MeshRenderer>(i % 2 == 0 ? patch : worn).castShadows = false;
    }
    MaterialPtr iron = Paint(Color::FromBytes(44, 46, 50), 0.6f);
    const Vector2 drains[] = {{-18, -2}, {16, 14}, {-4, 24}, {28, -28}, {-32, 6}, {8, -40}};
    for (const Vector2& d : drains)
    {
        GameObject& cover = scene.CreateObject("DrainCover");
        cover.transform().SetPosition(Vector3(d.x, 0.0f, d.y));
        cover.AddComponent<MeshFilter>(Primitives::Cylinder(0.35f, 0.02f, 16));
        cover.AddComponent<MeshRenderer>(iron).castShadows = false;
    }
    const Vector3 stains[] = {{-12, 0, 30}, {18, 0, -22}, {-30, 0, -8}, {6, 0, 40}, {32, 0, 10},
                              {-28, 0, 44}, {22, 0, -40}, {-6, 0, -36}, {28, 0, 30}, {-34, 0, 22}};
    for (std::size_t i = 0; i < std::size(stains); ++i)
        Prop(scene, K::OilStain, stains[i], float(i) * 37.0f, Vector3(1.2f + 0.3f * float(i % 3), 0.0f, 0.9f + 0.2f * float(i % 2)));

    scene.CreateObject("ParkedBayPainter").AddComponent<ParkedBayPainter>();
}

}  // namespace

void BuildIndustrialScene(Scene& scene)
{
    ParkingMapLook look;
    look.skyZenith = Color::FromBytes(70, 130, 210);
    look.skyHorizon = Color::FromBytes(196, 216, 232);
    look.skyGround = Color::FromBytes(120, 120, 118);
    look.ambientSky = Color::FromBytes(150, 165, 185);
    look.ambientGround = Color::FromBytes(85, 80, 72);
    look.sunColor = Color::FromBytes(255, 244, 226);
    look.sunIntensity = 1.05f;
    look.sunPitch = 48.0f;
    look.sunYaw = 35.0f;

    GameManagerIndustrial& manager = scene.CreateObject("GameManager").AddComponent<GameManagerIndustrial>();
    manager.tutorialGame = TutorialTemplate::Make();
    BuildParkingScene(scene, look, manager, BuildYard);
}

}  // namespace kb
