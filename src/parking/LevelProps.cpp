/*
 * Builds level props out of primitive meshes and box colliders under a root object the caller
 * supplies. Build settles the size, tags obstacles, then puts the collision box, if the kind has
 * one, on the root itself and the visible parts on child objects, so looks can change without
 * touching collision. The painted bay, the two other arrows and the gate have builders of their
 * own, which add tags, triggers and behaviour components as needed. Lengths are in metres and the
 * ground is local y = 0, so a solid of height h standing on it is centred at h / 2.
 */
#include "parking/LevelProps.h"

#include "data/Constants.h"
#include "parking/ArrowAlpha.h"
#include "parking/Barrier.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace kb {
namespace {

constexpr const char* ARROW_TAG = "multiArrow";

// The returned pointer can be handed to several renderers, which then share one material, as the
// strokes of an arrow do.
MaterialPtr Paint(Color color, float smoothness = 0.25f)
{
    MaterialPtr m = Material::Make(color);
    m->smoothness = smoothness;
    return m;
}

// Makes a child of `parent` that has a mesh but no collider. The child is returned so that the
// caller can turn it or reach its renderer.
GameObject& Visual(GameObject& parent, const char* name, const Vector3& localPosition, MeshPtr mesh,
                   std::vector<MaterialPtr> materials, bool castShadows = true)
{
    GameObject& part = parent.scene().CreateObject(name, &parent.transform());
    part.transform().SetLocalPosition(localPosition);
    part.AddComponent<MeshFilter>(std::move(mesh));
    MeshRenderer& renderer = part.AddComponent<MeshRenderer>();
    renderer.materials = std::move(materials);
    renderer.castShadows = castShadows;
    return part;
}

// The collider goes on `object` itself, not on a child, so it sits beside the tag the builders set
// there. `center` is local to that object.
BoxCollider& Box(GameObject& object, const Vector3& center, const Vector3& size, bool isTrigger = false)
{
    BoxCollider& box = object.AddComponent<BoxCollider>();
    box.center = center;
    box.size = size;
    box.isTrigger = isTrigger;
    return box;
}

const Color CONCRETE = Color::FromBytes(168, 166, 158);
const Color ORANGE = Color::FromBytes(235, 105, 20);
const Color YELLOW = Color::FromBytes(240, 190, 30);
const Color LINE_WHITE = Color::FromBytes(235, 235, 228);

Color ContainerColor(int variant)
{
    const Color colors[] = {Color::FromBytes(178, 52, 40), Color::FromBytes(36, 92, 150), Color::FromBytes(46, 120, 70),
                            Color::FromBytes(214, 150, 40), Color::FromBytes(120, 120, 126)};
    // Adding 5 before the second remainder keeps the index in range for negative variants: -1
    // gives -1 + 5 = 4, the last colour, and 7 gives 2.
    return colors[(variant % 5 + 5) % 5];
}

Color BuildingColor(int variant)
{
    const Color colors[] = {Color::FromBytes(150, 158, 166), Color::FromBytes(176, 150, 120),
                            Color::FromBytes(120, 130, 140), Color::FromBytes(190, 184, 170)};
    // Wraps like ContainerColor but over four colours, so the two divisors must follow the array
    // length if a colour is added.
    return colors[(variant % 4 + 4) % 4];
}

}  // namespace

// `kind` must be a real kind, not Count: the table lookups index with it before the switch is
// reached.
void LevelProps::Build(GameObject& root, Kind kind, const Vector3& sizeIn, int variant)
{
    // For kinds without a size field the caller's size is ignored. Their cases below use literal
    // dimensions, so changing a default in the kinds table does not resize them.
    Vector3 size = TakesSize(kind) ? sizeIn : DefaultSize(kind);
    // Kerb, oil stain and lane arrow leave the root's tag alone. The kerb still gets a solid box,
    // so the car can bump it without it counting as an obstacle.
    if (IsObstacle(kind))
        root.tag = Constants::OBSTACLE_TAG;
    switch (kind)
    {
    case Kind::Wall:
        Box(root, Vector3(0.0f, size.y * 0.5f, 0.0f), size);
        Visual(root, "Wall", Vector3(0.0f, size.y * 0.5f, 0.0f), Primitives::Box(size), {Paint(CONCRETE)});
        // The stripe is 0.01 larger than the wall, so it stands 5 mm proud on each side and its
        // faces do not flicker against the wall's.
        Visual(root, "Stripe", Vector3(0.0f, 0.35f, 0.0f), Primitives::Box(Vector3(size.x + 0.01f, 0.25f, size.z + 0.01f)),
               {Paint(YELLOW)}, false);
        break;
    case Kind::Cone:
        Box(root, Vector3(0.0f, 0.35f, 0.0f), Vector3(0.36f, 0.7f, 0.36f));
        Visual(root, "Cone", Vec::zero, Primitives::TrafficCone(0.7f), {Paint(ORANGE, 0.4f)});
        break;
    case Kind::Bollard:
        Box(root, Vector3(0.0f, 0.5f, 0.0f), Vector3(0.24f, 1.0f, 0.24f));
        Visual(root, "Bollard", Vector3(0.0f, 0.5f, 0.0f), Primitives::Cylinder(0.12f, 1.0f, 16), {Paint(YELLOW, 0.5f)});
        break;
    case Kind::Barrier:
        Box(root, Vector3(0.0f, size.y * 0.5f, 0.0f), size);
        // Neighbouring variants alternate red and white. An odd negative variant has remainder -1,
        // which is not 0, so it is white too.
        Visual(root, "Barrier", Vector3(0.0f, size.y * 0.5f, 0.0f), Primitives::RoundedBox(size, 0.06f),
               {Paint(variant % 2 == 0 ? Color::FromBytes(200, 40, 35) : LINE_WHITE)});
        break;
    case Kind::Container:
        Box(root, Vector3(0.0f, 1.295f, 0.0f), Vector3(2.44f, 2.59f, 6.06f));
        Visual(root, "Container", Vec::zero, Primitives::Container(6.06f, 2.44f, 2.59f), {Paint(ContainerColor(variant))});
        break;
    case Kind::Fence:
        // The collider's depth is fixed at 0.12; only the length and height of the given size are
        // used.
        Box(root, Vector3(0.0f, size.y * 0.5f, 0.0f), Vector3(size.x, size.y, 0.12f));
        {
            // The fence mesh runs along z; turn it to run along x like the collider.
            GameObject& fence = Visual(root, "Fence", Vec::zero, Primitives::Fence(size.x, size.y),
                                       {Paint(Color::FromBytes(110, 118, 112), 0.5f)});
            fence.transform().SetLocalRotation(Quat::Euler(0.0f, 90.0f, 0.0f));
        }
        break;
    case Kind::Kerb:
        Box(root, Vector3(0.0f, size.y * 0.5f, 0.0f), size);
        // A kerb runs along z: size.z is its length and size.x its width. The last argument is the
        // length cut to whole metres, so 10.0 passes 10 and 2.7 passes 2.
        Visual(root, "Kerb", Vec::zero, Primitives::Kerb(size.z, size.x, size.y, int(size.z / 1.0f)),
               {Paint(Colors::white)}, false);
        break;
    case Kind::LampPost:
        Box(root, Vector3(0.0f, 2.75f, 0.0f), Vector3(0.3f, 5.5f, 0.3f));
        {
            MaterialPtr lamp = Paint(Color::FromBytes(70, 74, 80), 0.5f);
            Visual(root, "LampPost", Vec::zero, Primitives::LampPost(5.5f, 1.2f), {lamp});
        }
        break;
    case Kind::Crate:
        Box(root, Vector3(0.0f, 0.65f, 0.0f), Vector3(1.2f, 1.3f, 1.2f));
        // The pallet spans y 0.005 to 0.155 and the crate above it 0.17 to 1.27, so both fit
        // inside the 1.3 high collider.
        Visual(root, "Pallet", Vector3(0.0f, 0.08f, 0.0f), Primitives::Box(Vector3(1.2f, 0.15f, 1.2f)),
               {Paint(Color::FromBytes(150, 110, 70))});
        Visual(root, "Crate", Vector3(0.0f, 0.72f, 0.0f), Primitives::Box(Vector3(1.1f, 1.1f, 1.1f)),
               {Paint(Color::FromBytes(186, 140, 86))});
        break;
    case Kind::Building:
        Box(root, Vector3(0.0f, size.y * 0.5f, 0.0f), size);
        Visual(root, "Walls", Vector3(0.0f, size.y * 0.5f, 0.0f), Primitives::Box(size), {Paint(BuildingColor(variant))});
        // The roof slab is 0.3 thick, so the 0.15 offset rests its underside on the wall tops. It
        // overhangs 0.2 on each side, beyond the collider.
        Visual(root, "Roof", Vector3(0.0f, size.y + 0.15f, 0.0f), Primitives::Box(Vector3(size.x + 0.4f, 0.3f, size.z + 0.4f)),
               {Paint(Color::FromBytes(80, 84, 90))});
        // The door straddles the +z wall face and shows 0.045 in front of it. Its width is at most
        // half the building's: a 20 m front gets 5 m, an 8 m front 4 m.
        Visual(root, "Door", Vector3(0.0f, 2.2f, size.z * 0.5f + 0.02f),
               Primitives::Box(Vector3(std::min(5.0f, size.x * 0.5f), 4.4f, 0.05f)),
               {Paint(Color::FromBytes(60, 72, 90), 0.5f)}, false);
        break;
    case Kind::OilStain:
    {
        MaterialPtr stain = Paint(Color(0.05f, 0.05f, 0.06f, 0.55f), 0.8f);
        stain->renderMode = Material::RenderMode::Transparent;
        // Raised 6 mm so that the patch does not fight with the ground surface for the same depth.
        Visual(root, "Stain", Vector3(0.0f, 0.006f, 0.0f), Primitives::Plane(size.x, size.z), {stain}, false);
        break;
    }
    case Kind::LaneArrow:
    {
        MaterialPtr paint = Paint(LINE_WHITE);
        paint->lit = true;
        Visual(root, "Shaft", Vector3(0.0f, 0.0f, -0.5f), Primitives::PaintedLine(2.0f, 0.25f), {paint}, false);
        for (float side : {-1.0f, 1.0f})
        {
            // Each stroke is 0.8 long and leans 40 degrees inwards, so its tip moves 0.4 * sin 40
            // = 0.26 sideways. That about cancels the 0.25 offset, and the two strokes meet on the
            // centre line.
            GameObject& head = Visual(root, "Head", Vector3(side * 0.25f, 0.0f, 0.75f), Primitives::PaintedLine(0.8f, 0.22f),
                                      {paint}, false);
            head.transform().SetLocalRotation(Quat::Euler(0.0f, side * -40.0f, 0.0f));
        }
        break;
    }
    case Kind::Count: break;
    }
    // Props stand where they are built: merged with the scenery round them into few draws.
    for (MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>(true))
        renderer->isStatic = true;
}

void LevelProps::BuildPaintedBay(GameObject& root, float width, float length)
{
    MaterialPtr paint = Paint(LINE_WHITE);
    Visual(root, "BayLines", Vec::zero, Primitives::BayMarking(width, length, 0.14f), {paint}, false)
        .GetComponent<MeshRenderer>()
        ->isStatic = true;
}

void LevelProps::BuildGuidanceArrow(GameObject& root)
{
    root.tag = ARROW_TAG;
    MaterialPtr glow = Paint(Color::FromBytes(60, 220, 90));
    glow->emission = Color(0.1f, 0.5f, 0.15f);
    // Painted flat on the ground, a little proud of it: standing at body height, the chevron
    // poked through the car as it drove over.
    for (float side : {-1.0f, 1.0f})
    {
        // Half a bar covers 0.625 * cos 40 = 0.48 across, a little more than the 0.42 offset, so
        // the bars overlap at the point of the chevron. Centred at 0.015 and 0.03 thick, they rest
        // on the ground.
        GameObject& bar = Visual(root, "Chevron", Vector3(side * 0.42f, 0.015f, 0.0f),
                                 Primitives::Box(Vector3(1.25f, 0.03f, 0.32f)), {glow}, false);
        bar.transform().SetLocalRotation(Quat::Euler(0.0f, side * 40.0f, 0.0f));
    }
}

void LevelProps::BuildGroundArrow(GameObject& root)
{
    MaterialPtr paint = Paint(Color::FromBytes(255, 210, 40));
    // Alpha has no visible effect on an opaque material, so a fading arrow needs this mode. The
    // three strokes share the one material.
    paint->renderMode = Material::RenderMode::Transparent;
    Visual(root, "Shaft", Vector3(0.0f, 0.01f, -0.5f), Primitives::PaintedLine(2.0f, 0.35f), {paint}, false);
    for (float side : {-1.0f, 1.0f})
    {
        GameObject& head = Visual(root, "Head", Vector3(side * 0.3f, 0.01f, 0.8f), Primitives::PaintedLine(1.0f, 0.3f),
                                  {paint}, false);
        head.transform().SetLocalRotation(Quat::Euler(0.0f, side * -40.0f, 0.0f));
    }
    // A trigger, so the car drives through it. It sits on the root together with ArrowAlpha and
    // reaches from the ground to 1 m.
    Box(root, Vector3(0.0f, 0.5f, 0.0f), Vector3(2.0f, 1.0f, 3.0f), true);
    root.AddComponent<ArrowAlpha>();
}

// The obstacle tag goes on the housing and the post, not on the root, so the sensor and boom stay
// untagged. Renderers are not marked static here as in Build, because the boom has to move.
void LevelProps::BuildGate(GameObject& root, float laneWidth)
{
    MaterialPtr postPaint = Paint(Color::FromBytes(60, 64, 70), 0.4f);
    // The extra 0.3 keeps the posts out of the lane: with a 4 m lane the housing centre is at 2.3
    // and its inner face at 2.075, just past the lane edge at 2.0.
    const float half = laneWidth * 0.5f + 0.3f;
    GameObject& housing = root.scene().CreateObject("GateHousing", &root.transform());
    housing.tag = Constants::OBSTACLE_TAG;
    housing.transform().SetLocalPosition(Vector3(-half, 0.0f, 0.0f));
    Box(housing, Vector3(0.0f, 0.55f, 0.0f), Vector3(0.45f, 1.1f, 0.45f));
    Visual(housing, "Housing", Vector3(0.0f, 0.55f, 0.0f), Primitives::Box(Vector3(0.45f, 1.1f, 0.45f)), {Paint(YELLOW)});
    GameObject& post = root.scene().CreateObject("GatePost", &root.transform());
    post.tag = Constants::OBSTACLE_TAG;
    post.transform().SetLocalPosition(Vector3(half, 0.0f, 0.0f));
    Box(post, Vector3(0.0f, 0.5f, 0.0f), Vector3(0.2f, 1.0f, 0.2f));
    Visual(post, "Rest", Vector3(0.0f, 0.5f, 0.0f), Primitives::Cylinder(0.08f, 1.0f, 12), {postPaint});

    // The boom pivots at the housing and lifts by turning about its own x axis, so it lies
    // along its local z; the mount turns that towards the far post. It only looks solid: a
    // lifted boom must not end a level.
    GameObject& mount = root.scene().CreateObject("BoomMount", &root.transform());
    mount.transform().SetLocalPosition(Vector3(-half, 1.0f, 0.0f));
    mount.transform().SetLocalRotation(Quat::Euler(0.0f, 90.0f, 0.0f));
    GameObject& boom = root.scene().CreateObject("Boom", &mount.transform());
    // Equals 2 * half, so the boom spans from the housing's centre to the post's. The arm is
    // centred at half its length, which puts its end on the pivot.
    const float length = laneWidth + 0.6f;
    Visual(boom, "Arm", Vector3(0.0f, 0.0f, length * 0.5f), Primitives::Box(Vector3(0.12f, 0.12f, length)),
           {Paint(Colors::white)});
    MaterialPtr red = Paint(Color::FromBytes(210, 30, 30));
    // Stopping 0.3 short keeps a whole stripe on the arm. A 4 m lane gives length 4.6 and stripes
    // at 0.6, 1.6, 2.6 and 3.6.
    for (float z = 0.6f; z < length - 0.3f; z += 1.0f)
        Visual(boom, "Stripe", Vector3(0.0f, 0.0f, z), Primitives::Box(Vector3(0.13f, 0.13f, 0.45f)), {red}, false);

    GameObject& sensor = root.scene().CreateObject("GateSensor", &root.transform());
    Box(sensor, Vector3(0.0f, 1.0f, 0.0f), Vector3(laneWidth, 2.0f, 8.0f), true);
    // Barrier gets the boom, not the mount: the mount's quarter turn must stay as it is while the
    // boom turns about its own x axis. The sensor hangs from the root, so it does not move with
    // the boom.
    sensor.AddComponent<Barrier>().barrierObject = &boom.transform();
}

}  // namespace kb
