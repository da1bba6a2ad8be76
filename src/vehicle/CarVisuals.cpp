#include "vehicle/CarVisuals.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "vehicle/CarDetailLevels.h"
#include "vehicle/CarTemplate.h"

namespace kb::RaveltPhysics {
namespace {

/// How far each tyre's outer face stands beyond the body's side, metres.
constexpr float TYRE_PROUD = 0.05f;

Color ToColor(const Vector3& c) { return Color(c.x, c.y, c.z, 1.0f); }

MaterialPtr Lamp(Color color, float glow)
{
    MaterialPtr m = Material::Make(color, "Lamp");
    m->emission = Color(color.r * glow, color.g * glow, color.b * glow, 1.0f);
    return m;
}

}  // namespace

CarBodyParams CarBodyParamsFor(const CarTemplate& car)
{
    const CarTemplate::Body& b = car.body;
    CarBodyParams p;
    p.length = b.length;
    p.width = b.width;
    p.height = b.height;
    p.groundClearance = b.clearance;
    p.hoodShare = b.hood;
    p.cabinShare = b.cabin;
    p.trunkShare = b.trunk;
    p.beltShare = (b.beltHeight - b.clearance) / std::max(b.height - b.clearance, 0.1f);
    p.bevel = b.bevel;
    p.roundRoof = b.roundRoof;
    p.openBed = b.openBed;
    p.bodyColor = ToColor(b.color);
    p.windowColor = ToColor(b.windowColor);
    // Screen rakes follow the body's proportions: a long bonnet goes with a raked windscreen,
    // a long boot with a sloping rear window; vans, hatchbacks and cabs stand upright.
    p.windshieldSlant = b.hood < 0.18f ? 0.45f : b.hood > 0.33f ? 1.35f : 0.95f;
    p.rearSlant = b.openBed ? 0.05f : b.trunk < 0.07f ? 0.12f : b.trunk < 0.16f ? 0.35f : 0.85f;
    if (b.roundRoof)
        p.windshieldSlant = p.rearSlant = 1.0f;
    p.hoodDrop = b.hood > 0.33f ? 0.1f : 0.06f;

    // Wheels as the template places them (the arches are cut around them).
    p.wheelRadius = car.suspension.radius;
    p.wheelWidth = car.suspension.width;
    float front = -1e9f, rear = 1e9f, track = 0.0f;
    for (const CarTemplate::WheelDesc& w : car.wheels)
    {
        front = std::max(front, w.position.z);
        rear = std::min(rear, w.position.z);
        track = std::max(track, std::abs(w.position.x));
    }
    if (car.wheels.size() >= 2 && front > rear)
    {
        p.wheelbase = front - rear;
        p.axleCentreZ = 0.5f * (front + rear);
        p.trackInset = b.width * 0.5f - track - p.wheelWidth * 0.5f;  // below 0: the tyre stands proud
    }
    if (!car.stopLamps.empty())
        p.lampHeight = car.stopLamps.front().position.y;
    return p;
}

void AddCarVisuals(GameObject& root, const CarTemplate& car)
{
    const CarBodyParams params = CarBodyParamsFor(car);
    GameObject& looks = root.scene().CreateObject("Looks", &root.transform());
    GameObject& body = root.scene().CreateObject("Body", &looks.transform());
    body.AddComponent<MeshFilter>(CarBody::BuildMesh(params)).coarser = CarDetailLevels::Body(params);
    body.AddComponent<MeshRenderer>().materials = CarBody::BuildMaterials(params);

    // Wheels on the nodes the controller poses. The mesh's spokes face its -x; a tyre child is
    // turned round wherever the node's own turn would show them inwards (the controller
    // overwrites a driven node's turn, parked cars may have turned their right-hand nodes).
    if (Transform* meshes = root.transform().Find("WheelMeshes"))
    {
        MeshPtr wheel = Primitives::Wheel(car.suspension.radius, car.suspension.width);
        const std::vector<CoarserMesh> coarserWheels = CarDetailLevels::Wheel(car.suspension.radius, car.suspension.width);
        MaterialPtr tyre = Material::Make(Color(0.07f, 0.07f, 0.075f), "Tyre");
        tyre->smoothness = 0.1f;
        tyre->specular = 0.05f;
        MaterialPtr rim = Material::Make(Color(0.72f, 0.73f, 0.76f), "Rim");
        rim->smoothness = 0.8f;
        rim->specular = 0.8f;
        for (Transform* node : meshes->children())
        {
            const float outward = node->localPosition().x > 0.0f ? 1.0f : -1.0f;
            const Vector3 spokes = node->localRotation() * -Vec::right;
            GameObject& tyreObject = root.scene().CreateObject("Tyre", node);
            if (spokes.x * outward < 0.0f)
                tyreObject.transform().SetLocalRotation(Quat::Euler(0.0f, 180.0f, 0.0f));
            // Seen from the chase camera, high behind the car, the tail and bumper hide a tyre
            // that stands flush with the body: each tyre stands TYRE_PROUD beyond the body's
            // side, moved along its axle (so it stays there as the wheel spins and steers).
            const float outerFace = std::abs(node->localPosition().x) + car.suspension.width * 0.5f;
            const float proud = std::max(0.0f, car.body.width * 0.5f + TYRE_PROUD - outerFace);
            tyreObject.transform().SetLocalPosition(glm::inverse(node->localRotation()) *
                                                    Vector3(outward * proud, 0.0f, 0.0f));
            tyreObject.AddComponent<MeshFilter>(wheel).coarser = coarserWheels;
            tyreObject.AddComponent<MeshRenderer>().materials = {tyre, rim};
        }
    }

    // Lamp groups: each lamp node is scaled to its size, so a unit box fits it. The template
    // gives the lamps' height and side; their depth is taken from the body so they sit on
    // the rounded nose and tail instead of floating in front of them or inside.
    MeshPtr unit = Primitives::Box(Vector3(1.0f));
    const struct
    {
        const char* path;
        MaterialPtr material;
        bool isBesideStop = false;
    } groups[] = {
        // A lit brake lamp glows hot over the dim tail lamp of the body, so it reads at a glance.
        {"Lamps/Stop", Lamp(Color(1.0f, 0.07f, 0.04f), 2.4f)},
        {"Lamps/Reverse", Lamp(Color(1.0f, 1.0f, 0.96f), 1.5f), true},
        {"Lamps/SignalLeft", Lamp(Color(1.0f, 0.55f, 0.05f), 1.6f)},
        {"Lamps/SignalRight", Lamp(Color(1.0f, 0.55f, 0.05f), 1.6f)},
    };
    const Transform* stops = root.transform().Find("Lamps/Stop");
    for (const auto& group : groups)
        if (Transform* node = root.transform().Find(group.path))
            for (std::size_t i = 0; i < node->children().size(); ++i)
            {
                Transform* lamp = node->children()[i];
                Vector3 at = lamp->localPosition();
                const Vector3 size = glm::abs(lamp->localScale());
                // A narrow tail pulls the stop lamps in: each reversing lamp keeps beside its
                // stop lamp as placed (the stop group is placed first), towards the middle.
                if (group.isBesideStop && stops != nullptr && i < stops->children().size())
                {
                    const Transform& stop = *stops->children()[i];
                    const float inward = stop.localPosition().x > 0.0f ? -1.0f : 1.0f;
                    at.x = stop.localPosition().x +
                           inward * (std::abs(stop.localScale().x) * 0.5f + 0.03f + size.x * 0.5f);
                }
                lamp->SetLocalPosition(params.LampOnEnd(at, size, at.z > 0.0f));
                lamp->gameObject().AddComponent<MeshFilter>(unit);
                lamp->gameObject().AddComponent<MeshRenderer>().materials = {group.material};
            }
}

}  // namespace kb::RaveltPhysics
