/*
 * Lays out the whole free-drive town from one set of plan constants, then adds the managers,
 * control panel, camera and menus that run on it. BuildTown calls one function per district, and
 * each places its props at fixed coordinates that fit the ground grid cut in BuildGround. Moving a
 * road or an edge therefore means checking the constants, the grid lines and the literal positions
 * together. The managers come after the scenery, and the panels last, since they need both the
 * manager and the control panel.
 */
#include "scenes/FreeScene.h"

#include <cmath>
#include <memory>

#include "cameras/DrivingCameraRig.h"
#include "controls/ControlPanelTemplate.h"
#include "data/CarCatalogue.h"
#include "data/Constants.h"
#include "freedrive/FreeLayoutBuild.h"
#include "freedrive/FreeLayouts.h"
#include "freedrive/FreeManager.h"
#include "freedrive/FreePanels.h"
#include "freedrive/GameManagerFree.h"
#include "freedrive/GameUIFree.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/ProceduralTextures.h"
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
using K = LevelProps::Kind;

/// The town's surfaces; the surface table keys on them, so they live as long as the scene.
struct TownSurfaces : SceneExtension
{
    explicit TownSurfaces(Scene&) {}
    // Ground tiles take these shared pointers while the surface table is given the raw ones, so
    // both must come from this one set for a lookup by pointer to match.
    std::shared_ptr<PhysicMaterial> asphalt = std::make_shared<PhysicMaterial>("asphalt");
    std::shared_ptr<PhysicMaterial> concrete = std::make_shared<PhysicMaterial>("concrete");
    std::shared_ptr<PhysicMaterial> dirt = std::make_shared<PhysicMaterial>("dirt");
    std::shared_ptr<PhysicMaterial> grass = std::make_shared<PhysicMaterial>("grass");
};

// The town's plan, metres. Roads are 12 m wide: the ring at |x| or |z| = 90, the avenues at
// x = 0 and z = -6, and a square round the roundabout at the crossing.
constexpr float RING = 90.0f;
// Half the road width: the ring's asphalt runs from 84 to 96 on each side.
constexpr float HALF_ROAD = 6.0f;
// The east-west avenue covers z from -12 to 0, so the crossing and its roundabout sit 6 m south of
// the origin.
constexpr float AVENUE_Z = -6.0f;
// Further out than the east edge, leaving 84 m beyond the ring for the stunt park.
constexpr float WEST_EDGE = -180.0f;
constexpr float EAST_EDGE = 130.0f;
constexpr float NORTH_EDGE = 130.0f;
constexpr float SOUTH_EDGE = -130.0f;
// The square reaches 18 m from its centre, so 12 m of asphalt remain between the island and the
// square's edge on each axis.
constexpr float ISLAND_RADIUS = 6.0f;

enum class Ground
{
    Asphalt,
    Concrete,
    Dirt,
    Grass
};

// Names the surface at a point. The tests run from the outside in and roads win over districts:
// (51, 48) is on no road and east of the avenue, so it is concrete, while (-87, 48) is 3 m from
// the ring's centre line and is asphalt. Comparisons are strict, which does no harm because
// BuildGround asks only about cell centres.
Ground GroundAt(float x, float z)
{
    const bool insideRing = std::fabs(x) < RING + HALF_ROAD && z < RING + HALF_ROAD && z > -RING - HALF_ROAD;
    if (!insideRing)
    {
        if (x < -RING - HALF_ROAD && std::fabs(z) < RING + HALF_ROAD)
            return Ground::Dirt;  // the stunt park
        // The same x = -18 is where the quay wall in Harbour begins and the south wall in TownEdge
        // ends.
        if (z < -RING - HALF_ROAD && x > -18.0f)
            return Ground::Concrete;  // the harbour quay
        return Ground::Grass;
    }
    // Taking the absolute value first folds both sides of the ring into one test: x = -87 gives 87
    // - 90 = -3, within the half width.
    const bool ring = std::fabs(std::fabs(x) - RING) < HALF_ROAD || std::fabs(std::fabs(z) - RING) < HALF_ROAD;
    const bool avenue = std::fabs(x) < HALF_ROAD || std::fabs(z - AVENUE_Z) < HALF_ROAD;
    const bool square = std::fabs(x) < 18.0f && std::fabs(z - AVENUE_Z) < 18.0f;
    if (ring || avenue || square)
        return Ground::Asphalt;
    if (x < 0.0f)
        return z > 0.0f ? Ground::Grass : Ground::Dirt;  // the park; the stunt arena
    return Ground::Concrete;                             // the plaza; the industrial yard
}

void BuildGround(Scene& scene)
{
    TownSurfaces& s = scene.extension<TownSurfaces>();
    GroundMaterialManager& table = scene.CreateObject("GroundMaterials").AddComponent<GroundMaterialManager>();
    const StandardGroundMaterials standard =
        StandardGroundMaterials::Create(scene, s.asphalt.get(), s.dirt.get(), s.grass.get());
    standard.AddTo(table);
    // The standard set is created from asphalt, dirt and grass alone, so concrete gets its own
    // entry here, sharing the same skid marks and smoke.
    table.groundMaterials.push_back(
        {s.concrete.get(), 1.0f, 0.0f, standard.skidMarks, standard.smoke, GroundMaterial::SurfaceType::Hard});

    MaterialPtr asphalt = GroundLook(Color::FromBytes(84, 86, 92), "Asphalt");
    // All four looks use the same speckle generator with different seeds; the material colour is
    // what tells them apart.
    asphalt->texture = ProceduralTextures::Asphalt(256, 7);
    MaterialPtr concrete = GroundLook(Color::FromBytes(176, 172, 164), "Concrete");
    concrete->texture = ProceduralTextures::Asphalt(256, 19);
    MaterialPtr dirt = GroundLook(Color::FromBytes(150, 118, 82), "Dirt");
    dirt->texture = ProceduralTextures::Asphalt(256, 31);
    MaterialPtr grass = GroundLook(Color::FromBytes(92, 150, 70), "Grass");
    grass->texture = ProceduralTextures::Asphalt(256, 43);

    // Cut lines of the ground grid. Each border that GroundAt can change at inside the town has to
    // appear here, because a cell takes one surface from its centre and a border running through
    // it would be lost. Ten lines each way make 9 by 9 cells.
    const float xs[] = {WEST_EDGE, -96, -84, -18, -6, 6, 18, 84, 96, EAST_EDGE};
    const float zs[] = {SOUTH_EDGE, -96, -84, -24, -12, 0, 12, 84, 96, NORTH_EDGE};
    for (std::size_t i = 0; i + 1 < std::size(xs); ++i)
        for (std::size_t j = 0; j + 1 < std::size(zs); ++j)
        {
            // For x from 18 to 84 and z from 12 to 84 the centre is (51, 48), which makes the
            // plaza concrete.
            const Ground kind = GroundAt((xs[i] + xs[i + 1]) * 0.5f, (zs[j] + zs[j + 1]) * 0.5f);
            switch (kind)
            {
            case Ground::Asphalt: TiledGround(scene, "Road", xs[i], xs[i + 1], zs[j], zs[j + 1], 0.0f, s.asphalt, asphalt); break;
            case Ground::Concrete: TiledGround(scene, "Concrete", xs[i], xs[i + 1], zs[j], zs[j + 1], 0.0f, s.concrete, concrete); break;
            case Ground::Dirt: TiledGround(scene, "Dirt", xs[i], xs[i + 1], zs[j], zs[j + 1], 0.0f, s.dirt, dirt); break;
            case Ground::Grass: TiledGround(scene, "Grass", xs[i], xs[i + 1], zs[j], zs[j + 1], 0.0f, s.grass, grass); break;
            }
        }

    // The harbour water beyond the quay, below the quay's edge.
    GameObject& water = scene.CreateObject("HarbourWater");
    // The plane is 120 m deep, so centring it 60 m beyond the south edge makes it start right at
    // the quay. Its height matches the bottom of the quay face.
    water.transform().SetPosition(Vector3(-25.0f, -1.6f, SOUTH_EDGE - 60.0f));
    water.AddComponent<MeshFilter>(Primitives::Plane(420.0f, 120.0f, Vector2(8.0f, 3.0f)));
    water.AddComponent<MeshRenderer>(Paint(Color::FromBytes(40, 96, 130), 0.85f)).castShadows = false;
}

void RoadMarkings(Scene& scene)
{
    MaterialPtr white = Paint(Color::FromBytes(232, 232, 224));
    MaterialPtr yellow = Paint(Color::FromBytes(236, 186, 32));
    // Dashed centre lines on the ring and the avenues, clear of the crossings.
    for (float t = -84.0f; t <= 84.0f; t += 6.0f)
    {
        for (float side : {-RING, RING})
        {
            Line(scene, Vector3(side, 0.0f, t), 0.0f, 2.5f, 0.14f, yellow);
            Line(scene, Vector3(t, 0.0f, side), 90.0f, 2.5f, 0.14f, yellow);
        }
        // Leaves the roundabout square unmarked: t = 18 is skipped and t = 24 is the first dash
        // drawn.
        if (std::fabs(t) > 20.0f)
        {
            // Shifted by the avenue's offset so that the gap is centred on the roundabout and not
            // on the origin.
            Line(scene, Vector3(0.0f, 0.0f, t + AVENUE_Z), 0.0f, 2.5f, 0.14f, white);
            Line(scene, Vector3(t, 0.0f, AVENUE_Z), 90.0f, 2.5f, 0.14f, white);
        }
    }
    // Stop lines where the avenues meet the roundabout square.
    Line(scene, Vector3(18.5f, 0.0f, AVENUE_Z), 0.0f, 11.0f, 0.4f, white);
    // Each stop line lies half a metre outside the square, hence 18.5 here but 12.5 and -24.5
    // along z, where the square is centred on -6.
    Line(scene, Vector3(-18.5f, 0.0f, AVENUE_Z), 0.0f, 11.0f, 0.4f, white);
    Line(scene, Vector3(0.0f, 0.0f, 12.5f), 90.0f, 11.0f, 0.4f, white);
    Line(scene, Vector3(0.0f, 0.0f, -24.5f), 90.0f, 11.0f, 0.4f, white);
    for (float t : {-60.0f, -30.0f, 30.0f, 60.0f})
    {
        // Three metres off the centre line is the middle of one 6 m half of the road. The yaw
        // flips with the sign of t, so arrows on opposite arms point opposite ways.
        Prop(scene, K::LaneArrow, Vector3(t, 0.0f, AVENUE_Z - 3.0f), t > 0.0f ? 90.0f : -90.0f);
        Prop(scene, K::LaneArrow, Vector3(-3.0f, 0.0f, t), t > 0.0f ? 0.0f : 180.0f);
    }
}

void Roundabout(Scene& scene)
{
    GameObject& island = scene.CreateObject("Roundabout");
    island.transform().SetPosition(Vector3(0.0f, 0.0f, AVENUE_Z));
    island.tag = Constants::OBSTACLE_TAG;
    Transform& t = island.transform();
    // Two crossed boxes stand in for the round kerb, so the car rolls off it all the way round.
    for (float yaw : {0.0f, 45.0f})
    {
        GameObject& part = scene.CreateObject("IslandKerb", &t);
        part.transform().SetLocalRotation(Quat::Euler(0.0f, yaw, 0.0f));
        // Each box is 9 m square, so its sides lie 4.5 m from the centre and its corners about 6.4
        // m. Together the two give an outline between roughly 4.9 and 6.4 m around the 6 m kerb.
        // Centred on the ground, the 0.6 m height puts the top at 0.3 m, level with the drawn
        // kerb.
        part.AddComponent<BoxCollider>().size = Vector3(ISLAND_RADIUS * 1.5f, 0.6f, ISLAND_RADIUS * 1.5f);
    }
    // Adds a drawn cylinder without a collider; y is the height of its middle, so a disc standing
    // on the ground needs half its height.
    auto disc = [&](const char* name, float radius, float height, float y, const MaterialPtr& look) {
        GameObject& part = scene.CreateObject(name, &t);
        part.transform().SetLocalPosition(Vector3(0.0f, y, 0.0f));
        part.AddComponent<MeshFilter>(Primitives::Cylinder(radius, height, 40));
        part.AddComponent<MeshRenderer>(look);
    };
    disc("Kerb", ISLAND_RADIUS, 0.3f, 0.15f, Paint(Color::FromBytes(200, 200, 196)));
    // Slightly taller than the kerb, 0.32 m against 0.3 m, so the two tops do not share a plane
    // and flicker. The water sits above the basin rim in the same way.
    disc("Lawn", ISLAND_RADIUS - 0.4f, 0.32f, 0.16f, GroundLook(Color::FromBytes(80, 150, 64), "IslandLawn"));
    disc("Basin", 2.6f, 0.7f, 0.35f, Paint(Color::FromBytes(190, 186, 176)));
    disc("Water", 2.3f, 0.72f, 0.37f, Paint(Color::FromBytes(70, 140, 190), 0.9f));
    disc("Column", 0.35f, 3.2f, 1.6f, Paint(Color::FromBytes(210, 206, 196)));
    disc("Bowl", 1.0f, 0.3f, 3.2f, Paint(Color::FromBytes(210, 206, 196)));
    for (int i = 0; i < 8; ++i)
    {
        // An eighth of a turn in radians. At i = 2 the tree stands at z = -6 + 4.3 = -1.7; the
        // positions are in world space, so the avenue offset is added by hand.
        const float a = float(i) * 0.785398f;
        Tree(scene, Vector3(4.3f * std::cos(a), 0.3f, AVENUE_Z + 4.3f * std::sin(a)), 0.55f, i);
    }
}

void StreetLamps(Scene& scene)
{
    for (float t = -78.0f; t <= 78.0f; t += 26.0f)
    {
        // With steps of 26 m only t = 0 falls in this range, which keeps lamps off the roundabout
        // square.
        if (std::fabs(t) < 20.0f)
            continue;
        // Lamps stand 1.5 m outside the asphalt, and the yaw turns each one's forward direction
        // towards its road.
        Prop(scene, K::LampPost, Vector3(t, 0.0f, AVENUE_Z + 7.5f), 180.0f);
        Prop(scene, K::LampPost, Vector3(t, 0.0f, AVENUE_Z - 7.5f), 0.0f);
        Prop(scene, K::LampPost, Vector3(7.5f, 0.0f, t), -90.0f);
        Prop(scene, K::LampPost, Vector3(-7.5f, 0.0f, t), 90.0f);
    }
    for (float t = -78.0f; t <= 78.0f; t += 39.0f)
    {
        // Ring lamps line only the outer side, 97.5 m out, and need no gap at the roundabout.
        Prop(scene, K::LampPost, Vector3(RING + 7.5f, 0.0f, t), -90.0f);
        Prop(scene, K::LampPost, Vector3(-RING - 7.5f, 0.0f, t), 90.0f);
        Prop(scene, K::LampPost, Vector3(t, 0.0f, RING + 7.5f), 180.0f);
        Prop(scene, K::LampPost, Vector3(t, 0.0f, -RING - 7.5f), 0.0f);
    }
}

void Park(Scene& scene)
{
    // Trees in loose rows with clearings, benches along the paths, a pond and a fence.
    const Vector2 trees[] = {{-20, 20}, {-28, 26}, {-16, 34}, {-30, 62}, {-22, 72}, {-70, 20}, {-76, 30}, {-64, 70},
                             {-74, 76}, {-12, 60}, {-14, 76}, {-38, 76}, {-56, 24}, {-78, 54}, {-34, 18}, {-66, 50}};
    // Sizes cycle through 0.85, 0.95, 1.05 and 1.15 so that neighbours in the list differ.
    for (std::size_t i = 0; i < std::size(trees); ++i)
        Tree(scene, Vector3(trees[i].x, 0.0f, trees[i].y), 0.85f + 0.1f * float(i % 4), int(i));
    MaterialPtr path = GroundLook(Color::FromBytes(196, 182, 150), "ParkPath");
    // Each entry packs a position in x, y, z and a yaw in w. The 1 cm lift keeps the path from
    // flickering against the grass.
    for (const Vector4& p : {Vector4(-45, 0.01f, 20, 0), Vector4(-45, 0.01f, 70, 0), Vector4(-20, 0.01f, 45, 90),
                             Vector4(-70, 0.01f, 45, 90)})
    {
        GameObject& piece = scene.CreateObject("ParkPath");
        piece.transform().SetPositionAndRotation(Vector3(p.x, p.y, p.z), Quat::Euler(0.0f, p.w, 0.0f));
        piece.AddComponent<MeshFilter>(Primitives::Plane(3.0f, 24.0f, Vector2(1.0f, 6.0f)));
        piece.AddComponent<MeshRenderer>(path).castShadows = false;
    }
    // Benches west of the path at x = -45 turn to +x and the others to -x, so the pair at -47 and
    // -43 both face that path.
    for (const Vector3& b : {Vector3(-43, 0, 24), Vector3(-47, 0, 66), Vector3(-24, 0, 43), Vector3(-66, 0, 47),
                             Vector3(-43, 0, 34), Vector3(-58, 0, 60)})
        Bench(scene, b, b.x < -45.0f ? 90.0f : -90.0f);
    // Drawn only: without a collider, cars pass over it on the ground below.
    GameObject& pond = scene.CreateObject("Pond");
    pond.transform().SetPosition(Vector3(-62.0f, 0.02f, 64.0f));
    pond.AddComponent<MeshFilter>(Primitives::Cylinder(7.0f, 0.04f, 36));
    pond.AddComponent<MeshRenderer>(Paint(Color::FromBytes(70, 130, 170), 0.9f)).castShadows = false;
    // Both fences stand 1 m inside the ring's inner kerb at 84.
    Prop(scene, K::Fence, Vector3(-45.0f, 0.0f, 83.0f), 0.0f, Vector3(70.0f, 1.2f, 0.1f));
    Prop(scene, K::Fence, Vector3(-83.0f, 0.0f, 48.0f), 90.0f, Vector3(62.0f, 1.2f, 0.1f));
}

void Plaza(Scene& scene)
{
    // Shops and offices on the plaza's north and east sides, a monument, planters and benches.
    Prop(scene, K::Building, Vector3(30.0f, 0.0f, 76.0f), 180.0f, Vector3(22.0f, 12.0f, 12.0f), 0);
    Prop(scene, K::Building, Vector3(58.0f, 0.0f, 76.0f), 180.0f, Vector3(26.0f, 16.0f, 12.0f), 1);
    Prop(scene, K::Building, Vector3(76.0f, 0.0f, 48.0f), -90.0f, Vector3(22.0f, 10.0f, 12.0f), 2);
    MaterialPtr stone = Paint(Color::FromBytes(200, 196, 186));
    GameObject& monument = scene.CreateObject("Monument");
    monument.transform().SetPosition(Vector3(24.0f, 0.0f, 56.0f));
    Block(scene, monument.transform(), "Plinth", Vector3(0.0f, 0.6f, 0.0f), Vector3(3.0f, 1.2f, 3.0f), stone, true);
    // Centred at 4.2 m with a height of 6 m, so it starts at 1.2 m, exactly on top of the plinth.
    Block(scene, monument.transform(), "Obelisk", Vector3(0.0f, 4.2f, 0.0f), Vector3(0.9f, 6.0f, 0.9f), stone, true);
    for (const Vector3& p : {Vector3(70, 0, 22), Vector3(70, 0, 32), Vector3(22, 0, 24), Vector3(34, 0, 64)})
    {
        GameObject& planter = scene.CreateObject("Planter");
        planter.transform().SetPosition(p);
        Block(scene, planter.transform(), "Box", Vector3(0.0f, 0.4f, 0.0f), Vector3(2.2f, 0.8f, 2.2f),
              Paint(Color::FromBytes(150, 110, 80)), true);
        // Raised to the top of the 0.8 m box; change the two heights together.
        Tree(scene, p + Vector3(0.0f, 0.8f, 0.0f), 0.7f, int(p.x));
    }
    Bench(scene, Vector3(28.0f, 0.0f, 56.0f), -90.0f);
    Bench(scene, Vector3(20.0f, 0.0f, 56.0f), 90.0f);
    for (float x : {24.0f, 48.0f, 72.0f})
        Prop(scene, K::LampPost, Vector3(x, 0.0f, 68.0f), 180.0f);
}

void IndustrialYard(Scene& scene)
{
    // Warehouses along the yard's east side, container stacks, pallets and a fenced edge.
    Prop(scene, K::Building, Vector3(76.0f, 0.0f, -60.0f), -90.0f, Vector3(30.0f, 11.0f, 14.0f), 0);
    Prop(scene, K::Building, Vector3(40.0f, 0.0f, -76.0f), 0.0f, Vector3(28.0f, 9.0f, 12.0f), 1);
    // Entries are x, z, then either a yaw or the stacking height 2.6, then an index. The third
    // entry shares its x and z with the first and sits on top of it.
    const Vector4 containers[] = {{22, -50, 0, 0}, {22, -58, 0, 1}, {22, -50, 2.6f, 2}, {60, -18, 90, 3}, {70, -18, 90, 0}};
    for (const Vector4& c : containers)
    {
        // Exact comparison works because both sides are the same literal. A yaw of 2.6 degrees
        // could not be expressed in this table.
        const float stacked = c.z == 2.6f ? 2.6f : 0.0f;
        Prop(scene, K::Container, Vector3(c.x, stacked, c.y), stacked > 0.0f ? 0.0f : c.z, Vector3(0.0f), int(c.w));
    }
    // The yaw is derived from x to make the crates look casually placed: x = 30 gives 210 degrees
    // and x = 34 gives 238.
    for (const Vector3& p : {Vector3(30, 0, -66), Vector3(34, 0, -66), Vector3(66, 0, -42), Vector3(66, 0, -46)})
        Prop(scene, K::Crate, p, p.x * 7.0f);
    Prop(scene, K::Fence, Vector3(83.0f, 0.0f, -48.0f), 90.0f, Vector3(70.0f, 2.0f, 0.1f));
}

void Harbour(Scene& scene)
{
    // The quay: bollards and a low wall along the edge, container rows and two cranes.
    MaterialPtr iron = Paint(Color::FromBytes(40, 42, 46), 0.5f);
    GameObject& edge = scene.CreateObject("QuayEdge");
    // Centred on 56 and 148 m long, it runs from x = -18 to the east edge at 130 and closes the
    // part of the south side that TownEdge leaves open.
    Block(scene, edge.transform(), "Wall", Vector3(56.0f, 0.5f, SOUTH_EDGE + 0.3f), Vector3(148.0f, 1.0f, 0.6f),
          Paint(Color::FromBytes(150, 146, 140)), true);
    // Hangs from ground level down to -1.6 m, the height of the water, so no gap shows under the
    // quay.
    Block(scene, edge.transform(), "Face", Vector3(56.0f, -0.8f, SOUTH_EDGE - 0.2f), Vector3(148.0f, 1.6f, 0.4f),
          Paint(Color::FromBytes(110, 106, 100)));
    for (float x = -12.0f; x <= 124.0f; x += 12.0f)
        Prop(scene, K::Bollard, Vector3(x, 0.0f, SOUTH_EDGE + 1.4f), 0.0f);
    for (int i = 0; i < 4; ++i)
    {
        // The remainder picks the column and the integer division the row, giving a two by two
        // block. The second call lines its four up in single file, 3 m apart.
        Prop(scene, K::Container, Vector3(100.0f + float(i % 2) * 7.0f, 0.0f, -104.0f - float(i / 2) * 3.0f), 90.0f,
             Vector3(0.0f), i);
        Prop(scene, K::Container, Vector3(-4.0f, 0.0f, -100.0f - float(i) * 3.0f), 90.0f, Vector3(0.0f), i + 1);
    }
    MaterialPtr crane = Paint(Color::FromBytes(230, 160, 30), 0.4f);
    for (float x : {60.0f, 96.0f})
    {
        GameObject& root = scene.CreateObject("Crane");
        root.transform().SetPosition(Vector3(x, 0.0f, -124.0f));
        Transform& t = root.transform();
        for (float side : {-4.0f, 4.0f})
            Block(scene, t, "Leg", Vector3(side, 9.0f, 0.0f), Vector3(0.8f, 18.0f, 0.8f), crane, true);
        // The beam reaches from 23 m seaward of the legs to 7 m landward. With the crane at z =
        // -124 it ends at -147, 17 m out over the water.
        Block(scene, t, "Beam", Vector3(0.0f, 18.4f, -8.0f), Vector3(9.6f, 1.0f, 30.0f), crane);
        // Its top is at 17.9 m, where the underside of the beam is, so the cab hangs from it.
        Block(scene, t, "Cab", Vector3(0.0f, 16.8f, 0.0f), Vector3(3.0f, 2.2f, 2.4f), iron);
    }
}

void StuntPark(Scene& scene)
{
    // Ramps, a jump over a gap, raised platforms and a bank to roam on, west of the ring.
    MaterialPtr ramp = Paint(Color::FromBytes(232, 160, 40), 0.35f);
    MaterialPtr deck = Paint(Color::FromBytes(90, 94, 104), 0.25f);
    MaterialPtr stripe = Paint(Color::FromBytes(240, 240, 236));
    // Draws a box and gives it a collider of the same size, so what is seen is what is driven on.
    // The centre is the middle of the box, not its foot.
    auto piece = [&](const char* name, Vector3 center, Vector3 size, float yaw, float pitch, const MaterialPtr& look) {
        GameObject& part = scene.CreateObject(name);
        // Pitch applies first, in the piece's own frame, and yaw then turns the tilted piece. A
        // positive pitch lifts the +z end, and a yaw of 180 makes that raised end face -z.
        part.transform().SetPositionAndRotation(center, Quat::Euler(0.0f, yaw, 0.0f) * Quat::Euler(-pitch, 0.0f, 0.0f));
        part.AddComponent<MeshFilter>(Primitives::Box(size));
        part.AddComponent<MeshRenderer>(look);
        part.AddComponent<BoxCollider>().size = size;
    };
    // A kicker and its landing along z.
    piece("Kicker", Vector3(-140.0f, 0.8f, -60.0f), Vector3(8.0f, 0.4f, 10.0f), 0.0f, 10.0f, ramp);
    // Turned round so that its high end faces the kicker's, leaving about 13 m of air between
    // them.
    piece("Landing", Vector3(-140.0f, 0.8f, -36.0f), Vector3(8.0f, 0.4f, 12.0f), 180.0f, 8.0f, ramp);
    // A raised platform with a ramp at each end.
    piece("RampUp", Vector3(-120.0f, 1.2f, 0.0f), Vector3(8.0f, 0.4f, 10.5f), 0.0f, 14.0f, ramp);
    piece("Platform", Vector3(-120.0f, 1.25f, 17.0f), Vector3(8.0f, 2.5f, 14.0f), 0.0f, 0.0f, deck);
    piece("RampDown", Vector3(-120.0f, 1.2f, 34.0f), Vector3(8.0f, 0.4f, 10.5f), 180.0f, 14.0f, ramp);
    // A high deck for the brave, and a long bank.
    piece("HighRamp", Vector3(-160.0f, 2.0f, 40.0f), Vector3(9.0f, 0.4f, 17.0f), 0.0f, 14.0f, ramp);
    piece("HighDeck", Vector3(-160.0f, 2.0f, 60.0f), Vector3(12.0f, 4.0f, 12.0f), 0.0f, 0.0f, deck);
    piece("Bank", Vector3(-170.0f, 1.5f, -20.0f), Vector3(10.0f, 0.4f, 60.0f), 90.0f, 0.0f, deck);
    for (float z : {-40.0f, -20.0f, 0.0f})
        Block(scene, scene.CreateObject("BankStripe").transform(), "Stripe", Vector3(-170.0f, 1.72f, z),
              Vector3(0.3f, 0.02f, 9.0f), stripe, false, false);
    // Nine cones, 4 m west of the ring's outer kerb, mark where the park begins.
    for (float z = -80.0f; z <= 80.0f; z += 20.0f)
        Prop(scene, K::Cone, Vector3(-100.0f, 0.0f, z), 0.0f);
}

void StuntArena(Scene& scene)
{
    // The arena the stunt tracks are built in: barriers round it, flags at the corners.
    for (float x = -80.0f; x <= -24.0f; x += 8.0f)
    {
        // The two rows stand just inside the arena's ground, 3 m from the avenue and 2 m from the
        // ring.
        Prop(scene, K::Barrier, Vector3(x, 0.0f, -15.0f), 0.0f);
        Prop(scene, K::Barrier, Vector3(x, 0.0f, -82.0f), 0.0f);
    }
    for (const Vector3& p : {Vector3(-82, 0, -16), Vector3(-82, 0, -82), Vector3(-20, 0, -82)})
        Prop(scene, K::Cone, p, 0.0f);
}

void TownEdge(Scene& scene)
{
    // Buildings beyond the north ring, walls round the map where the quay does not close it.
    for (int i = 0; i < 6; ++i)
        Prop(scene, K::Building, Vector3(-75.0f + float(i) * 30.0f, 0.0f, 116.0f), 180.0f,
             Vector3(22.0f, 9.0f + float(i % 3) * 4.0f, 14.0f), i);
    // Heights alternate between 8 and 14 m along this side.
    for (int i = 0; i < 4; ++i)
        Prop(scene, K::Building, Vector3(116.0f, 0.0f, -60.0f + float(i) * 40.0f), -90.0f,
             Vector3(24.0f, 8.0f + float(i % 2) * 6.0f, 14.0f), i + 2);
    MaterialPtr wall = Paint(Color::FromBytes(170, 166, 158));
    GameObject& edge = scene.CreateObject("TownWalls");
    Transform& t = edge.transform();
    const float width = EAST_EDGE - WEST_EDGE;
    const float depth = NORTH_EDGE - SOUTH_EDGE;
    Block(scene, t, "North", Vector3(WEST_EDGE + width * 0.5f, 1.0f, NORTH_EDGE), Vector3(width, 2.0f, 0.5f), wall, true);
    // Centring on z = 0 relies on the north and south edges being equally far from the origin.
    Block(scene, t, "East", Vector3(EAST_EDGE, 1.0f, 0.0f), Vector3(0.5f, 2.0f, depth), wall, true);
    Block(scene, t, "West", Vector3(WEST_EDGE, 1.0f, 0.0f), Vector3(0.5f, 2.0f, depth), wall, true);
    // Covers x from -180 to -18 only: the centre is -99 and the length 162. The quay wall takes
    // over from there, so the two must move together.
    Block(scene, t, "South", Vector3((WEST_EDGE - 18.0f) * 0.5f, 1.0f, SOUTH_EDGE), Vector3(-18.0f - WEST_EDGE, 2.0f, 0.5f),
          wall, true);
    // The row stands between the backs of the north buildings, at z = 123, and the wall at 130.
    for (float x = -170.0f; x <= 120.0f; x += 24.0f)
        Tree(scene, Vector3(x, 0.0f, NORTH_EDGE - 4.0f), 0.9f, int(x));
}

void BuildTown(Scene& scene)
{
    BuildGround(scene);
    RoadMarkings(scene);
    Roundabout(scene);
    StreetLamps(scene);
    Park(scene);
    Plaza(scene);
    IndustrialYard(scene);
    Harbour(scene);
    StuntPark(scene);
    StuntArena(scene);
    TownEdge(scene);
}

}  // namespace

// Sets the look, builds the town, and then adds what makes it a game. The order matters from the
// manager on: cars and layouts are put into it before FreePanels::Build is given it.
void BuildFreeScene(Scene& scene)
{
    ParkingMapLook look;
    look.skyZenith = Color::FromBytes(64, 126, 214);
    look.skyHorizon = Color::FromBytes(200, 222, 238);
    look.skyGround = Color::FromBytes(110, 120, 100);
    look.ambientSky = Color::FromBytes(150, 168, 190);
    look.ambientGround = Color::FromBytes(90, 86, 72);
    look.sunColor = Color::FromBytes(255, 242, 222);
    look.sunIntensity = 1.05f;
    look.sunPitch = 52.0f;
    look.sunYaw = 40.0f;
    look.fog = true;
    look.fogColor = Color::FromBytes(200, 218, 232);
    // The longest line across the walled map is about 405 m, just short of fogEnd, so distant
    // parts fade but stay faintly visible.
    look.fogStart = 140.0f;
    look.fogEnd = 420.0f;
    ApplyMapLook(scene, look);
    BuildTown(scene);
    // Runs while the scene holds only scenery; the managers, panel and camera rig are created
    // afterwards and so are not there to be marked.
    MarkStaticScenery(scene);

    GameObject& managers = scene.CreateObject("GameManager");
    managers.AddComponent<FreeManager>();
    GameManagerFree& manager = managers.AddComponent<GameManagerFree>();
    manager.playerCars = CarCatalogue::Shared().playerCars;
    // Layouts are optional: if loading fails, the error is logged and the build goes on with the
    // cars alone.
    if (Result<FreeLayouts> layouts = FreeLayoutFile::Load())
        FreeLayoutBuild::Apply(layouts.value(), manager);
    else
        Log::Error("free", layouts.error() + "; the map has free driving only");
    managers.AddComponent<GameUIFree>();

    GameObject& panel = Instantiate(ControlPanelTemplate::Make());
    DrivingCameraRig::Create();
    FreePanels::Build(manager, panel);
}

}  // namespace kb
