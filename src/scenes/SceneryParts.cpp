/*
 * Supplies the building blocks of map scenery: material makers, props and simple shapes, a batch
 * that merges many boxes into one mesh, and two components that finish a level's look. The free
 * functions work while a scene is being built, and MarkStaticScenery belongs after them, as it
 * sees just what exists by then. ParkedBayPainter and LayoutWallDresser act in Start instead,
 * because they read cars and walls already placed in the scene. Neither repeats its work later, so
 * cars or walls added afterwards are not picked up.
 */
#include "scenes/SceneryParts.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Constants.h"
#include "parking/FinishMarker.h"
#include "parking/LevelMarkers.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace kb {

MaterialPtr GroundLook(Color color, const char* name)
{
    MaterialPtr m = Material::Make(color, name);
    m->smoothness = 0.08f;
    m->specular = 0.04f;
    return m;
}

MaterialPtr Paint(Color color, float smoothness)
{
    MaterialPtr m = Material::Make(color);
    m->smoothness = smoothness;
    return m;
}

MaterialPtr Glow(Color color, Color glow)
{
    MaterialPtr m = Material::Make(color);
    m->emission = glow;
    return m;
}

// Presets have no sun angle or shadow switch here, so those keep the ParkingMapLook defaults:
// pitch 50, yaw 30, shadows on. A map that wants another sun changes the returned look.
ParkingMapLook PresetLook(RenderSettings::Look preset)
{
    const RenderSettings::Values values = RenderSettings::Preset(preset);
    ParkingMapLook look;
    look.skyZenith = values.skyZenith;
    look.skyHorizon = values.skyHorizon;
    look.skyGround = values.skyGround;
    look.ambientSky = values.ambientSky;
    look.ambientGround = values.ambientGround;
    look.fog = values.fog;
    look.fogColor = values.fogColor;
    look.fogStart = values.fogStart;
    look.fogEnd = values.fogEnd;
    look.sunColor = RenderSettings::SunColor(preset);
    look.sunIntensity = RenderSettings::SunIntensity(preset);
    return look;
}

MaterialPtr TexturedLook(Color color, TexturePtr texture, Vector2 repeats)
{
    MaterialPtr m = GroundLook(color, "Textured");
    m->texture = std::move(texture);
    m->textureScale = repeats;
    return m;
}

void Prop(Scene& scene, LevelProps::Kind kind, Vector3 position, float yaw, Vector3 size, int variant)
{
    GameObject& prop = scene.CreateObject(std::string(LevelProps::KindName(kind)));
    prop.transform().SetPositionAndRotation(position, Quat::Euler(0.0f, yaw, 0.0f));
    // A size of (0, 0, 0) asks for the kind's default size. The object is named after its kind,
    // and LayoutWallDresser finds walls by that name.
    LevelProps::Build(prop, kind, size == Vector3(0.0f) ? LevelProps::DefaultSize(kind) : size, variant);
}

GameObject& Block(Scene& scene, Transform& parent, const char* name, const Vector3& center, const Vector3& size,
                  const MaterialPtr& look, bool solid, bool castShadows)
{
    GameObject& part = scene.CreateObject(name, &parent);
    part.transform().SetLocalPosition(center);
    part.AddComponent<MeshFilter>(Primitives::Box(size));
    MeshRenderer& r = part.AddComponent<MeshRenderer>(look);
    r.castShadows = castShadows;
    // A solid block gets the obstacle tag and a collider of the same size as its mesh, and `size`
    // is used for both so they match. A block that is not solid is just a picture that cars pass
    // through.
    if (solid)
    {
        part.tag = Constants::OBSTACLE_TAG;
        part.AddComponent<BoxCollider>().size = size;
    }
    return part;
}

void Tree(Scene& scene, const Vector3& base, float scale, int variant)
{
    static const Color greens[] = {Color::FromBytes(70, 130, 56), Color::FromBytes(86, 142, 60), Color::FromBytes(60, 116, 62)};
    GameObject& tree = scene.CreateObject("Tree");
    tree.transform().SetPosition(base);
    tree.tag = Constants::OBSTACLE_TAG;
    // One capsule on the root stands for the trunk; the crown has no collider. At scale 1 it is
    // 3.0 high and centred at 1.5, so it starts at the ground, and since its sizes all follow
    // `scale` it stays on the ground at other scales.
    CapsuleCollider& trunkCollider = tree.AddComponent<CapsuleCollider>();
    trunkCollider.radius = 0.25f * scale;
    trunkCollider.height = 3.0f * scale;
    trunkCollider.center = Vector3(0.0f, 1.5f * scale, 0.0f);
    auto part = [&](const char* name, float y, const MeshPtr& mesh, const MaterialPtr& look) {
        GameObject& p = scene.CreateObject(name, &tree.transform());
        p.transform().SetLocalPosition(Vector3(0.0f, y, 0.0f));
        p.AddComponent<MeshFilter>(mesh);
        p.AddComponent<MeshRenderer>(look);
    };
    // abs comes before the remainder so that a negative variant cannot index below the array: -4
    // and 4 both pick entry 1.
    const Color green = greens[std::size_t(std::abs(variant) % 3)];
    part("Trunk", 1.4f * scale, Primitives::Cylinder(0.2f * scale, 2.8f * scale, 10), Paint(Color::FromBytes(104, 76, 52), 0.1f));
    part("Crown", 3.4f * scale, Primitives::Cone(1.9f * scale, 2.6f * scale, 0.6f * scale, 12), Paint(green, 0.1f));
    part("Top", 5.0f * scale, Primitives::Cone(1.2f * scale, 1.6f * scale, 0.0f, 12), Paint(Color::Lerp(green, Colors::white, 0.08f), 0.1f));
}

void Bench(Scene& scene, const Vector3& position, float yaw)
{
    GameObject& bench = scene.CreateObject("Bench");
    bench.transform().SetPositionAndRotation(position, Quat::Euler(0.0f, yaw, 0.0f));
    Transform& t = bench.transform();
    const MaterialPtr wood = Paint(Color::FromBytes(150, 104, 62), 0.2f);
    const MaterialPtr iron = Paint(Color::FromBytes(40, 42, 46), 0.5f);
    // Just the seat is solid; it is as wide as the back and wider than the legs, so one collider
    // serves for the bench.
    Block(scene, t, "Seat", Vector3(0.0f, 0.45f, 0.0f), Vector3(1.8f, 0.08f, 0.45f), wood, true);
    Block(scene, t, "Back", Vector3(0.0f, 0.8f, -0.22f), Vector3(1.8f, 0.4f, 0.06f), wood);
    for (float side : {-0.8f, 0.8f})
        Block(scene, t, "Leg", Vector3(side, 0.22f, 0.0f), Vector3(0.08f, 0.44f, 0.42f), iron);
}

void Line(Scene& scene, const Vector3& center, float yaw, float length, float width, const MaterialPtr& paint)
{
    GameObject& line = scene.CreateObject("Paint");
    // Raised 4 mm above `center`, so the paint does not flicker against the ground it lies on.
    line.transform().SetPositionAndRotation(center + Vector3(0.0f, 0.004f, 0.0f), Quat::Euler(0.0f, yaw, 0.0f));
    line.AddComponent<MeshFilter>(Primitives::PaintedLine(length, width));
    line.AddComponent<MeshRenderer>(paint).castShadows = false;
}

void MarkStaticScenery(Scene& scene)
{
    std::vector<MeshRenderer*> renderers;
    for (GameObject* root : scene.rootObjects())
    {
        renderers.clear();
        root->GetComponentsInChildren<MeshRenderer>(renderers, true);
        for (MeshRenderer* renderer : renderers)
        {
            const MeshFilter* filter = renderer->meshFilter();
            const bool isDynamic = filter != nullptr && filter->mesh && filter->mesh->isDynamic();
            // A renderer counts as static unless its mesh is changed at run time or a Rigidbody on
            // it or on a parent can move it. The search goes up the parents because a body usually
            // sits on the root while the meshes hang below.
            if (!isDynamic && renderer->gameObject().GetComponentInParent<Rigidbody>() == nullptr)
                renderer->isStatic = true;
        }
    }
}

void BoxBatch::Add(const Vector3& center, const Vector3& size)
{
    const MeshPtr box = Primitives::Box(size);
    // Read before the new vertices go in: a box's own indices start at 0 and must be shifted past
    // what the batch already holds. With 24 vertices present, the box's index 5 becomes 29.
    const auto first = std::uint32_t(m_vertices.size());
    for (const Vector3& v : box->vertices())
        m_vertices.push_back(v + center);
    m_normals.insert(m_normals.end(), box->normals().begin(), box->normals().end());
    m_uv.insert(m_uv.end(), box->uv().begin(), box->uv().end());
    for (std::uint32_t index : box->triangles())
        m_triangles.push_back(first + index);
}

void BoxBatch::Add(const Vector3& center, const Vector3& size, const Quaternion& rotation)
{
    const MeshPtr box = Primitives::Box(size);
    const auto first = std::uint32_t(m_vertices.size());
    // The box turns about its own centre and is then moved to `center`. Normals are directions, so
    // they are turned but not moved.
    for (const Vector3& v : box->vertices())
        m_vertices.push_back(center + rotation * v);
    for (const Vector3& n : box->normals())
        m_normals.push_back(rotation * n);
    m_uv.insert(m_uv.end(), box->uv().begin(), box->uv().end());
    for (std::uint32_t index : box->triangles())
        m_triangles.push_back(first + index);
}

// Turns the collected boxes into one object with one mesh and one material. It adds no collider,
// so boxes that should stop a car need one of their own. The batch is left as it was, and can be
// added to and built again.
void BoxBatch::Build(Scene& scene, Transform& parent, const char* name, const MaterialPtr& look, bool castShadows) const
{
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(m_vertices);
    mesh->SetNormals(m_normals);
    mesh->SetUV(m_uv);
    mesh->SetTriangles(m_triangles);
    mesh->RecalculateBounds();
    GameObject& part = scene.CreateObject(name, &parent);
    part.AddComponent<MeshFilter>(mesh);
    part.AddComponent<MeshRenderer>(look).castShadows = castShadows;
}

void ParkedBayPainter::Start()
{
    std::vector<LevelCar*> cars = FindObjectsOfType<LevelCar>();
    MaterialPtr look = Paint(paint);
    look->emission = glow;
    for (LevelCar* car : cars)
    {
        Transform& t = car->transform();
        float width = FinishMarker::BAY_WIDTH;
        for (LevelCar* other : cars)
        {
            if (other == car)
                continue;
            // Measured in this car's own axes, so rows at any angle work. A car less than 1 m
            // ahead or behind counts as being in the same row, and one within 0.5 m sideways is
            // ignored as no real neighbour. The bay narrows to the closest spacing: a neighbour
            // 2.3 m aside limits it to 2.3, so frames do not overlap. A car with no neighbour
            // keeps BAY_WIDTH.
            const Vector3 local = t.InverseTransformPoint(other->transform().position());
            if (std::fabs(local.z) < 1.0f && std::fabs(local.x) > 0.5f)
                width = std::min(width, std::fabs(local.x));
        }
        GameObject& frame = gameObject().scene().CreateObject("ParkedBay", &transform());
        frame.transform().SetPositionAndRotation(Vector3(t.position().x, 0.002f, t.position().z), t.rotation());
        frame.AddComponent<MeshFilter>(Primitives::BayMarking(width, FinishMarker::BAY_LENGTH, 0.12f));
        MeshRenderer& renderer = frame.AddComponent<MeshRenderer>(look);
        renderer.castShadows = false;
        // Set by hand, because MarkStaticScenery reaches just the renderers that exist when it
        // runs.
        renderer.isStatic = true;
    }
}

void LayoutWallDresser::Start()
{
    // Without a `look` function nothing is changed, not even the stripes when `plinth` is set.
    if (!look)
        return;
    const std::string_view wallName = LevelProps::KindName(LevelProps::Kind::Wall);
    std::vector<Transform*> walls;
    std::vector<Transform*> open;
    for (GameObject* object : gameObject().scene().rootObjects())
        open.push_back(&object->transform());
    // Walks the whole scene tree with a list instead of recursion, gathering walls first and
    // changing them afterwards. Children of a wall are searched too.
    while (!open.empty())
    {
        Transform* t = open.back();
        open.pop_back();
        if (t->gameObject().name == wallName)
            walls.push_back(t);
        for (int i = 0; i < t->childCount(); ++i)
            open.push_back(&t->GetChild(i));
    }
    for (Transform* wall : walls)
    {
        // The collider gives the wall's size. An object that has the name but no box of its own is
        // skipped.
        const BoxCollider* box = wall->gameObject().GetComponent<BoxCollider>();
        if (box == nullptr)
            continue;
        // Called once per wall with its size and position, so the material can suit that wall, for
        // example with repeats that follow its length.
        const MaterialPtr dressed = look(box->size, wall->position());
        for (int i = 0; i < wall->childCount(); ++i)
        {
            GameObject& part = wall->GetChild(i).gameObject();
            MeshRenderer* renderer = part.GetComponent<MeshRenderer>();
            if (renderer == nullptr)
                continue;
            if (part.name == "Wall")
                renderer->materials = {dressed};
            else if (part.name == "Stripe" && plinth)
                renderer->materials = {plinth};
        }
    }
}

}  // namespace kb
