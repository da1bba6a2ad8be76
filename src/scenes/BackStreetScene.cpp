#include "scenes/BackStreetScene.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "data/Constants.h"
#include "parking/GameManagers.h"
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
#include "platform/render/RenderSettings.h"
#include "scenes/BackStreetTextures.h"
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

/// The quarter's surfaces; the surface table keys on them, so they live as long as the scene.
struct QuarterSurfaces : SceneExtension
{
    explicit QuarterSurfaces(Scene&) {}
    std::shared_ptr<PhysicMaterial> cobbles = std::make_shared<PhysicMaterial>("cobbles");
    std::shared_ptr<PhysicMaterial> asphalt = std::make_shared<PhysicMaterial>("patched asphalt");
    std::shared_ptr<PhysicMaterial> dust = std::make_shared<PhysicMaterial>("dusty strip");
    std::shared_ptr<PhysicMaterial> paving = std::make_shared<PhysicMaterial>("paving");
};

/// Setts grip a little less than asphalt and take paler marks; rolling over them drags a touch.
constexpr float COBBLE_GRIP = 0.9f;
constexpr float COBBLE_DRAG = 0.02f;

// The driving area: cobbles between the house rows, an asphalt street across its middle, a
// paved pavement down the west side and a dusty strip down the east.
constexpr float QUARTER_HALF_X = 30.0f;
constexpr float QUARTER_NORTH = 44.0f;
constexpr float QUARTER_SOUTH = -53.0f;
constexpr float STREET_SOUTH = -6.0f;
constexpr float STREET_NORTH = 2.0f;
constexpr float VERGE = 6.0f;
/// How far the ground runs past the quarter: to a little behind the house rows' backs. Beyond
/// them no camera in the quarter sees the ground, so none is drawn there.
constexpr float OUTSKIRTS = 20.0f;

/// An unseen obstacle box under `parent`: the collider of scenery drawn as merged meshes.
void Solid(Scene& scene, Transform& parent, const char* name, const Vector3& center, const Vector3& size)
{
    GameObject& part = scene.CreateObject(name, &parent);
    part.tag = Constants::OBSTACLE_TAG;
    part.transform().SetLocalPosition(center);
    part.AddComponent<BoxCollider>().size = size;
}

/// The quarter's brick and render textures, made once per scene: every facade and yard wall
/// shares them, each with its own repeat for its size.
struct QuarterTextures : SceneExtension
{
    explicit QuarterTextures(Scene&)
    {
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            bricks[i] = ProceduralTextures::Bricks(256, 13u + i);
            farBricks[i] = ProceduralTextures::Bricks(128, 13u + i);
            renders[i] = BackStreetTextures::Render(128, 31u + i);
        }
    }
    TexturePtr bricks[3];
    TexturePtr farBricks[3];  ///< the house fronts', seen from across the quarter: half the texels
    TexturePtr renders[3];
};

/// A brick or rendered face of `width` x `height` metres in one of three tones; bricks come at
/// 40 cm x 10 cm a course and render blotches every 3 m. Far faces (the house fronts) take the
/// smaller brick texture.
MaterialPtr FacadeLook(Scene& scene, bool brick, int variant, float width, float height, bool far = false)
{
    const QuarterTextures& textures = scene.extension<QuarterTextures>();
    const int v = variant % 3;
    if (brick)
    {
        const Color tones[] = {Color::FromBytes(190, 108, 82), Color::FromBytes(172, 98, 76), Color::FromBytes(200, 132, 98)};
        return TexturedLook(tones[v], far ? textures.farBricks[v] : textures.bricks[v], Vector2(width / 1.6f, height / 0.8f));
    }
    const Color washes[] = {Color::FromBytes(226, 206, 170), Color::FromBytes(214, 188, 160), Color::FromBytes(200, 200, 186)};
    return TexturedLook(washes[v], textures.renders[v], Vector2(width / 3.0f, height / 3.0f));
}

/// A row of narrow terraced houses facing +z before `yaw`: brick or render fronts of two or
/// three storeys, each with a doorway up a step, windows with sills, a drainpipe and a
/// cornice. The houses of one look and height are one mesh, and so are the windows, sills,
/// doors, steps, pipes and cornices of the row; one box collider holds the whole row.
void HouseRow(Scene& scene, const Vector3& position, float yaw, float length, int seed)
{
    GameObject& root = scene.CreateObject("HouseRow");
    root.transform().SetPositionAndRotation(position, Quat::Euler(0.0f, yaw, 0.0f));
    Transform& t = root.transform();
    const float depth = 8.0f;
    const float front = depth * 0.5f;
    const float houseWidth = 6.0f;
    const int houses = std::max(1, int(length / houseWidth));
    const float width = length / float(houses);
    // Houses by look: brick or render, tone, storeys (two or three).
    BoxBatch fronts[2][3][2];
    BoxBatch glass, sills, doors, steps, pipes, cornices;
    for (int i = 0; i < houses; ++i)
    {
        const int k = seed * 5 + i * 3;
        const float x = -length * 0.5f + width * (float(i) + 0.5f);
        const int storeys = 2 + k % 2;
        const float height = float(storeys) * 3.2f + 0.8f;
        fronts[(k % 3) != 1 ? 1 : 0][k % 3][storeys - 2].Add(Vector3(x, height * 0.5f, 0.0f), Vector3(width, height, depth));
        const float doorX = x + ((k % 2 == 0) ? -1.5f : 1.5f);
        doors.Add(Vector3(doorX, 1.15f, front + 0.04f), Vector3(1.1f, 2.3f, 0.08f));
        steps.Add(Vector3(doorX, 0.09f, front + 0.25f), Vector3(1.5f, 0.18f, 0.5f));
        for (int floor = 0; floor < storeys; ++floor)
        {
            const float y = 1.7f + float(floor) * 3.2f;
            for (float dx : {-1.5f, 1.5f})
            {
                if (floor == 0 && std::fabs(x + dx - doorX) < 0.1f)
                    continue;
                glass.Add(Vector3(x + dx, y, front + 0.03f), Vector3(1.1f, 1.5f, 0.06f));
                sills.Add(Vector3(x + dx, y - 0.82f, front + 0.1f), Vector3(1.3f, 0.1f, 0.2f));
            }
        }
        pipes.Add(Vector3(x + width * 0.5f - 0.2f, height * 0.5f, front + 0.1f), Vector3(0.1f, height, 0.1f));
        cornices.Add(Vector3(x, height - 0.15f, front + 0.12f), Vector3(width, 0.3f, 0.25f));
    }
    for (int brick = 0; brick < 2; ++brick)
        for (int tone = 0; tone < 3; ++tone)
            for (int storeys = 2; storeys <= 3; ++storeys)
                if (const BoxBatch& batch = fronts[brick][tone][storeys - 2]; !batch.empty())
                    batch.Build(scene, t, "Houses",
                                FacadeLook(scene, brick == 1, tone, width, float(storeys) * 3.2f + 0.8f, true), true);
    const float tallest = 3.0f * 3.2f + 0.8f;
    Solid(scene, t, "RowMass", Vector3(0.0f, tallest * 0.5f, 0.0f), Vector3(length, tallest, depth));
    glass.Build(scene, t, "Windows", Paint(Color::FromBytes(46, 56, 66), 0.85f), false);
    sills.Build(scene, t, "Sills", Paint(Color::FromBytes(214, 208, 196)), true);
    doors.Build(scene, t, "Doors", Paint(seed % 2 == 0 ? Color::FromBytes(40, 70, 62) : Color::FromBytes(110, 40, 36), 0.5f),
                false);
    steps.Build(scene, t, "Steps", Paint(Color::FromBytes(150, 146, 138), 0.1f), true);
    pipes.Build(scene, t, "Drainpipes", Paint(Color::FromBytes(44, 44, 46), 0.4f), true);
    cornices.Build(scene, t, "Cornices", Paint(Color::FromBytes(200, 192, 178)), true);
}

/// Scaffolding against a facade facing +z before `yaw`: standards, ledgers and boarded lifts.
void Scaffold(Scene& scene, const Vector3& position, float yaw, float length, float height)
{
    GameObject& root = scene.CreateObject("Scaffold");
    root.transform().SetPositionAndRotation(position, Quat::Euler(0.0f, yaw, 0.0f));
    Transform& t = root.transform();
    BoxBatch tubes, boards;
    for (float x = -length * 0.5f; x <= length * 0.5f + 0.01f; x += 2.4f)
        for (float z : {0.2f, 1.4f})
            tubes.Add(Vector3(x, height * 0.5f, z), Vector3(0.06f, height, 0.06f));
    for (float y = 2.0f; y < height; y += 2.0f)
    {
        for (float z : {0.2f, 1.4f})
            tubes.Add(Vector3(0.0f, y + 1.0f, z), Vector3(length, 0.05f, 0.05f));
        boards.Add(Vector3(0.0f, y, 0.8f), Vector3(length, 0.06f, 1.3f));
    }
    tubes.Build(scene, t, "Tubes", Paint(Color::FromBytes(150, 154, 158), 0.6f), true);
    boards.Build(scene, t, "Boards", Paint(Color::FromBytes(170, 132, 84), 0.1f), true);
    // One solid box round the lower lifts, so a car meets the scaffold and not thin air.
    Solid(scene, t, "Footing", Vector3(0.0f, 1.0f, 0.8f), Vector3(length, 2.0f, 1.6f));
}

/// The quarter's wheelie bins in three colours, each colour one mesh, a collider per bin.
class Bins
{
public:
    void Add(Scene& scene, const Vector3& position, float yaw, int variant)
    {
        const Quaternion turn = Quat::Euler(0.0f, yaw, 0.0f);
        BoxBatch& batch = m_colours[(variant % 3 + 3) % 3];
        batch.Add(position + Vector3(0.0f, 0.5f, 0.0f), Vector3(0.6f, 1.0f, 0.7f), turn);
        batch.Add(position + turn * Vector3(0.0f, 1.04f, -0.02f), Vector3(0.64f, 0.08f, 0.76f), turn);
        GameObject& bin = scene.CreateObject("Bin");
        bin.transform().SetPositionAndRotation(position, turn);
        Solid(scene, bin.transform(), "Body", Vector3(0.0f, 0.5f, 0.0f), Vector3(0.6f, 1.0f, 0.7f));
    }
    void Build(Scene& scene) const
    {
        const Color colours[] = {Color::FromBytes(40, 90, 50), Color::FromBytes(50, 52, 58), Color::FromBytes(40, 70, 140)};
        GameObject& root = scene.CreateObject("Bins");
        for (int i = 0; i < 3; ++i)
            if (!m_colours[i].empty())
                m_colours[i].Build(scene, root.transform(), "BinBodies", Paint(colours[i], 0.4f), true);
    }

private:
    BoxBatch m_colours[3];
};

/// The quarter's parked scooters on their stands, leaning a little: the bodies of each colour
/// one mesh, seats, bars and tyres another, a collider per scooter.
class Scooters
{
public:
    void Add(Scene& scene, const Vector3& position, float yaw, int variant)
    {
        const Quaternion turn = Quat::Euler(0.0f, yaw, 4.0f);
        auto at = [&](float x, float y, float z) { return position + turn * Vector3(x, y, z); };
        BoxBatch& body = m_bodies[(variant % 3 + 3) % 3];
        body.Add(at(0.0f, 0.4f, 0.0f), Vector3(0.5f, 0.3f, 1.3f), turn);
        body.Add(at(0.0f, 0.8f, 0.55f), Vector3(0.5f, 0.8f, 0.12f), turn);
        m_dark.Add(at(0.0f, 0.78f, -0.3f), Vector3(0.36f, 0.12f, 0.7f), turn);
        m_dark.Add(at(0.0f, 1.22f, 0.55f), Vector3(0.7f, 0.05f, 0.05f), turn);
        for (float z : {-0.55f, 0.65f})
            m_dark.Add(at(0.0f, 0.22f, z), Vector3(0.12f, 0.44f, 0.44f), turn);
        GameObject& scooter = scene.CreateObject("Scooter");
        scooter.transform().SetPositionAndRotation(position, turn);
        Solid(scene, scooter.transform(), "Deck", Vector3(0.0f, 0.5f, 0.1f), Vector3(0.5f, 1.0f, 1.6f));
    }
    void Build(Scene& scene) const
    {
        const Color bodies[] = {Color::FromBytes(196, 40, 36), Color::FromBytes(120, 170, 190), Color::FromBytes(230, 220, 200)};
        GameObject& root = scene.CreateObject("Scooters");
        for (int i = 0; i < 3; ++i)
            if (!m_bodies[i].empty())
                m_bodies[i].Build(scene, root.transform(), "ScooterBodies", Paint(bodies[i], 0.7f), true);
        if (!m_dark.empty())
            m_dark.Build(scene, root.transform(), "ScooterParts", Paint(Color::FromBytes(28, 28, 30), 0.2f), true);
    }

private:
    BoxBatch m_bodies[3];
    BoxBatch m_dark;
};

/// A sagging pair of overhead wires from `a` to `b`, a few straight runs each, added to `wires`.
void Wires(BoxBatch& wires, const Vector3& a, const Vector3& b, float sag)
{
    const int segments = 5;
    for (int w = 0; w < 2; ++w)
    {
        const Vector3 offset(0.0f, float(w) * 0.35f, 0.0f);
        auto at = [&](int k) {
            const float s = float(k) / float(segments);
            return a + (b - a) * s + offset - Vector3(0.0f, sag * 4.0f * s * (1.0f - s), 0.0f);
        };
        for (int i = 0; i < segments; ++i)
        {
            const Vector3 p = at(i), q = at(i + 1);
            const Vector3 d = q - p;
            wires.Add((p + q) * 0.5f, Vector3(0.03f, 0.03f, Vec::Magnitude(d) + 0.02f), Quat::LookRotation(Vec::Normalized(d)));
        }
    }
}

/// A stone bench of the square.
void StoneBench(Scene& scene, const Vector3& position, float yaw)
{
    GameObject& root = scene.CreateObject("Bench");
    root.transform().SetPositionAndRotation(position, Quat::Euler(0.0f, yaw, 0.0f));
    const MaterialPtr stone = Paint(Color::FromBytes(176, 168, 154), 0.1f);
    Block(scene, root.transform(), "Seat", Vector3(0.0f, 0.45f, 0.0f), Vector3(2.0f, 0.12f, 0.5f), stone, true);
    for (float x : {-0.75f, 0.75f})
        Block(scene, root.transform(), "Leg", Vector3(x, 0.2f, 0.0f), Vector3(0.2f, 0.4f, 0.45f), stone);
}

/// A tree in a square bed of the square: trunk and a rounded crown.
void SquareTree(Scene& scene, const Vector3& position)
{
    GameObject& root = scene.CreateObject("Tree");
    root.transform().SetPosition(position);
    Transform& t = root.transform();
    Block(scene, t, "Bed", Vector3(0.0f, 0.12f, 0.0f), Vector3(1.6f, 0.24f, 1.6f), Paint(Color::FromBytes(150, 140, 126), 0.1f),
          true);
    GameObject& trunk = scene.CreateObject("Trunk", &t);
    trunk.transform().SetLocalPosition(Vector3(0.0f, 1.6f, 0.0f));
    trunk.AddComponent<MeshFilter>(Primitives::Cylinder(0.16f, 3.2f, 10));
    trunk.AddComponent<MeshRenderer>(Paint(Color::FromBytes(84, 66, 50), 0.1f));
    GameObject& crown = scene.CreateObject("Crown", &t);
    crown.transform().SetLocalPosition(Vector3(0.0f, 4.2f, 0.0f));
    crown.AddComponent<MeshFilter>(Primitives::RoundedBox(Vector3(3.0f, 2.6f, 3.0f), 1.1f));
    crown.AddComponent<MeshRenderer>(Paint(Color::FromBytes(86, 116, 60), 0.1f));
}

void BuildQuarter(Scene& scene)
{
    QuarterSurfaces& s = scene.extension<QuarterSurfaces>();
    GroundMaterialManager& table = scene.CreateObject("GroundMaterials").AddComponent<GroundMaterialManager>();
    // Marks and smoke on the asphalt, the cobbles and the paving; dust off the dusty strip.
    const StandardGroundMaterials standard = StandardGroundMaterials::Create(scene, s.asphalt.get(), s.dust.get(), nullptr);
    table.groundMaterials.push_back(standard.asphalt);
    table.groundMaterials.push_back(standard.gravel);
    table.groundMaterials.push_back(
        {s.cobbles.get(), COBBLE_GRIP, COBBLE_DRAG, standard.skidMarks, standard.smoke, GroundMaterial::SurfaceType::Hard});
    table.groundMaterials.push_back(
        {s.paving.get(), 0.95f, 0.0f, standard.skidMarks, standard.smoke, GroundMaterial::SurfaceType::Hard});

    const MaterialPtr cobbles = TexturedLook(Color::FromBytes(150, 144, 136), BackStreetTextures::Cobbles(), Vector2(1.0f));
    cobbles->smoothness = 0.18f;
    const MaterialPtr asphalt = GroundLook(Color::FromBytes(96, 96, 98), "Asphalt");
    asphalt->texture = ProceduralTextures::Asphalt(256, 53);
    const MaterialPtr dust = GroundLook(Color::FromBytes(176, 150, 116), "Dust");
    dust->texture = ProceduralTextures::Asphalt(128, 61);
    const MaterialPtr paving = GroundLook(Color::FromBytes(168, 162, 150), "Paving");
    paving->texture = ProceduralTextures::Concrete(256, 4, 67);
    const MaterialPtr far = GroundLook(Color::FromBytes(128, 120, 110), "Far");
    const float x0 = QUARTER_HALF_X;
    const float x1 = x0 + VERGE;
    TiledGround(scene, "Cobbles", -x0, x0, QUARTER_SOUTH, STREET_SOUTH, 0.0f, s.cobbles, cobbles);
    TiledGround(scene, "Cobbles", -x0, x0, STREET_NORTH, QUARTER_NORTH, 0.0f, s.cobbles, cobbles);
    TiledGround(scene, "Asphalt", -x0, x0, STREET_SOUTH, STREET_NORTH, 0.0f, s.asphalt, asphalt);
    TiledGround(scene, "Pavement", -x1, -x0, QUARTER_SOUTH, QUARTER_NORTH, 0.0f, s.paving, paving);
    TiledGround(scene, "DustyStrip", x0, x1, QUARTER_SOUTH, QUARTER_NORTH, 0.0f, s.dust, dust);
    // The outskirts sit 2 cm lower, so they never fight the quarter's own surfaces for a pixel.
    const float ox = x1 + OUTSKIRTS;
    TiledGround(scene, "Outskirts", -ox, ox, QUARTER_SOUTH - OUTSKIRTS, QUARTER_SOUTH, -0.02f, s.paving, far);
    TiledGround(scene, "Outskirts", -ox, ox, QUARTER_NORTH, QUARTER_NORTH + OUTSKIRTS, -0.02f, s.paving, far);
    TiledGround(scene, "Outskirts", -ox, -x1, QUARTER_SOUTH, QUARTER_NORTH, -0.02f, s.paving, far);
    TiledGround(scene, "Outskirts", x1, ox, QUARTER_SOUTH, QUARTER_NORTH, -0.02f, s.paving, far);

    // Patches of newer asphalt over the cobbles where the street was dug up, looks only.
    const MaterialPtr patch = GroundLook(Color::FromBytes(72, 72, 76), "Patch");
    patch->texture = ProceduralTextures::Asphalt(128, 71);
    const Vector4 patches[] = {{-14, -30, 3, 7}, {12, -22, 6, 3}, {-20, 14, 4, 5}, {6, 24, 7, 3}, {18, -40, 3, 4},
                               {-6, -44, 5, 2.5f}, {22, 10, 3, 6}, {-26, -12, 3, 4}};
    for (std::size_t i = 0; i < std::size(patches); ++i)
    {
        const Vector4& q = patches[i];
        GameObject& piece = scene.CreateObject("AsphaltPatch");
        piece.transform().SetPositionAndRotation(Vector3(q.x, 0.003f, q.y), Quat::Euler(0.0f, float(i % 3) * 3.0f - 3.0f, 0.0f));
        piece.AddComponent<MeshFilter>(Primitives::Plane(q.z, q.w, Vector2(q.z / 4.0f, q.w / 4.0f)));
        piece.AddComponent<MeshRenderer>(patch).castShadows = false;
    }
    // The asphalt street's worn edge lines.
    const MaterialPtr white = Paint(Color::FromBytes(222, 218, 204));
    const MaterialPtr yellow = Paint(Color::FromBytes(226, 184, 48));
    Line(scene, Vector3(0.0f, 0.0f, STREET_SOUTH + 0.4f), 90.0f, 2.0f * x0 - 2.0f, 0.12f, white);
    Line(scene, Vector3(0.0f, 0.0f, STREET_NORTH - 0.4f), 90.0f, 2.0f * x0 - 2.0f, 0.12f, white);
    for (float x = -27.0f; x <= 27.0f; x += 6.0f)
        Line(scene, Vector3(x, 0.0f, STREET_NORTH - 0.25f), 0.0f, 0.5f, 0.08f, yellow);

    // House rows round the quarter, facing in: brick and render, two and three storeys.
    for (int i = 0; i < 4; ++i)
    {
        const float x = -27.0f + float(i) * 18.0f;
        HouseRow(scene, Vector3(x, 0.0f, QUARTER_NORTH + 4.0f), 180.0f, 18.0f, i);
        HouseRow(scene, Vector3(x, 0.0f, QUARTER_SOUTH - 4.0f), 0.0f, 18.0f, i + 2);
    }
    for (int i = 0; i < 5; ++i)
    {
        const float z = QUARTER_SOUTH + 9.7f + float(i) * 19.4f;
        HouseRow(scene, Vector3(x1 + 4.0f, 0.0f, z), -90.0f, 19.4f, i + 1);
        HouseRow(scene, Vector3(-x1 - 4.0f, 0.0f, z), 90.0f, 19.4f, i + 3);
    }
    Scaffold(scene, Vector3(-x1 + 0.2f, 0.0f, 20.0f), 90.0f, 12.0f, 8.0f);
    Scaffold(scene, Vector3(8.0f, 0.0f, QUARTER_NORTH - 0.2f), 180.0f, 9.6f, 6.0f);

    // Wires strung across the quarter between the house rows, above the tallest lorry.
    BoxBatch wires;
    Wires(wires, Vector3(-x1, 7.2f, -30.0f), Vector3(x1, 7.0f, -26.0f), 0.8f);
    Wires(wires, Vector3(-x1, 6.8f, -4.0f), Vector3(x1, 7.1f, -8.0f), 0.9f);
    Wires(wires, Vector3(-x1, 7.0f, 24.0f), Vector3(x1, 6.9f, 20.0f), 0.7f);
    Wires(wires, Vector3(-20.0f, 6.6f, QUARTER_SOUTH), Vector3(-24.0f, 7.0f, QUARTER_NORTH), 1.0f);
    Wires(wires, Vector3(22.0f, 6.9f, QUARTER_SOUTH), Vector3(18.0f, 6.6f, QUARTER_NORTH), 1.0f);
    wires.Build(scene, scene.CreateObject("OverheadWires").transform(), "Wires", Paint(Color::FromBytes(24, 24, 26), 0.3f),
                false);

    using K = LevelProps::Kind;
    // Along the house fronts, beyond where the levels reach: bins, crates, scooters, bollards.
    Bins bins;
    Scooters scooters;
    for (int i = 0; i < 6; ++i)
    {
        const float z = -44.0f + float(i) * 15.0f;
        bins.Add(scene, Vector3(-x1 + 0.6f, 0.0f, z), 90.0f, i);
        bins.Add(scene, Vector3(-x1 + 0.6f, 0.0f, z + 0.8f), 90.0f, i + 1);
        scooters.Add(scene, Vector3(x0 + 2.5f, 0.0f, z + 6.0f), 60.0f + float(i) * 7.0f, i);
        Prop(scene, K::Crate, Vector3(x1 - 0.9f, 0.0f, z + 2.0f), float(i) * 31.0f);
        Prop(scene, K::Bollard, Vector3(-x0 - 0.4f, 0.0f, z + 4.0f), 0.0f);
        Prop(scene, K::Bollard, Vector3(-x0 - 0.4f, 0.0f, z + 10.0f), 0.0f);
    }
    for (float x : {-24.0f, -10.0f, 14.0f, 26.0f})
        bins.Add(scene, Vector3(x, 0.0f, QUARTER_NORTH - 0.6f), 180.0f, int(x));
    bins.Build(scene);
    // The small square at the north end: trees, benches.
    for (float x : {-18.0f, -6.0f, 20.0f})
    {
        SquareTree(scene, Vector3(x, 0.0f, 38.0f));
        StoneBench(scene, Vector3(x + 2.4f, 0.0f, 38.0f), 0.0f);
    }
    scooters.Add(scene, Vector3(2.0f, 0.0f, 40.0f), 200.0f, 1);
    scooters.Add(scene, Vector3(3.0f, 0.0f, 40.3f), 205.0f, 2);
    scooters.Build(scene);

    scene.CreateObject("ParkedBayPainter").AddComponent<ParkedBayPainter>();
    // The level's walls are the quarter's yard walls, brick or render by where they stand.
    LayoutWallDresser& walls = scene.CreateObject("LayoutWallDresser").AddComponent<LayoutWallDresser>();
    walls.look = [&scene](const Vector3& size, const Vector3& at) {
        const int k = int(std::floor(at.x * 0.37f + at.z * 0.23f)) & 3;
        return FacadeLook(scene, k != 3, k, size.x, size.y);
    };
    // A stone coping course at the foot instead of the yard's painted band.
    walls.plinth = Paint(Color::FromBytes(128, 122, 114), 0.1f);
}

}  // namespace

void BuildBackStreetScene(Scene& scene)
{
    // A low, warm late-afternoon sun from the south-west, throwing long shadows up the alleys.
    ParkingMapLook look = PresetLook(RenderSettings::Look::BackStreet);
    look.sunPitch = 22.0f;
    look.sunYaw = 55.0f;

    GameManagerBackStreet& manager = scene.CreateObject("GameManager").AddComponent<GameManagerBackStreet>();
    BuildParkingScene(scene, look, manager, BuildQuarter);
}

}  // namespace kb
