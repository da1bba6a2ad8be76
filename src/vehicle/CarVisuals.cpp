#include "vehicle/CarVisuals.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "vehicle/CarTemplate.h"

namespace kb::RaveltPhysics {
namespace {

GameObject& Part(GameObject& parent, const char* name, const Vector3& position, MeshPtr mesh,
                 std::vector<MaterialPtr> materials)
{
    GameObject& part = parent.scene().CreateObject(name, &parent.transform());
    part.transform().SetLocalPosition(position);
    part.AddComponent<MeshFilter>(std::move(mesh));
    MeshRenderer& renderer = part.AddComponent<MeshRenderer>();
    renderer.materials = std::move(materials);
    return part;
}

Color ToColor(const Vector3& c) { return Color(c.x, c.y, c.z, 1.0f); }

MaterialPtr Lamp(Color color, float glow)
{
    MaterialPtr m = Material::Make(color, "Lamp");
    m->emission = Color(color.r * glow, color.g * glow, color.b * glow, 1.0f);
    return m;
}

}  // namespace

void AddCarVisuals(GameObject& root, const CarTemplate& car)
{
    const CarTemplate::Body& b = car.body;
    MaterialPtr paint = Material::Make(ToColor(b.color), "Paint");
    paint->smoothness = 0.7f;
    paint->specular = 0.5f;
    MaterialPtr glass = Material::Make(ToColor(b.windowColor), "Glass");
    glass->smoothness = 0.9f;
    glass->specular = 0.8f;
    MaterialPtr trim = Material::Make(Color(0.08f, 0.08f, 0.09f), "Trim");
    MaterialPtr tyre = Material::Make(Color(0.06f, 0.06f, 0.06f), "Tyre");
    tyre->specular = 0.05f;
    MaterialPtr rim = Material::Make(Color(0.7f, 0.72f, 0.75f), "Rim");

    GameObject& looks = root.scene().CreateObject("Looks", &root.transform());

    // Lower body: bumper to bumper up to the window line; the cabin share carries glass
    // with a painted roof; a load bed is a dark tub behind the cabin.
    const float lowerHeight = b.beltHeight - b.clearance;
    Part(looks, "LowerBody", Vector3(0.0f, b.clearance + lowerHeight * 0.5f, 0.0f),
         Primitives::RoundedBox(Vector3(b.width, lowerHeight, b.length), std::min(b.bevel, lowerHeight * 0.45f)),
         {paint});

    const float cabinLength = b.cabin * b.length;
    const float cabinZ = -b.length * 0.5f + b.trunk * b.length + cabinLength * 0.5f;
    const float cabinHeight = b.height - b.beltHeight;
    const float roofThickness = std::min(0.08f, cabinHeight * 0.2f);
    const float glassHeight = cabinHeight - roofThickness;
    const float roofRound = b.roundRoof ? std::min(b.width * 0.86f, cabinLength) * 0.3f : b.bevel * 0.6f;
    Part(looks, "Glass", Vector3(0.0f, b.beltHeight + glassHeight * 0.5f, cabinZ),
         Primitives::RoundedBox(Vector3(b.width * 0.84f, glassHeight, cabinLength * 0.94f),
                                std::min(roofRound, glassHeight * 0.45f)),
         {glass});
    Part(looks, "Roof", Vector3(0.0f, b.height - roofThickness * 0.5f - (b.roundRoof ? roofThickness : 0.0f), cabinZ),
         Primitives::RoundedBox(Vector3(b.width * 0.8f, roofThickness * (b.roundRoof ? 2.0f : 1.0f), cabinLength * 0.78f),
                                roofThickness * 0.45f),
         {paint});
    if (b.openBed)
    {
        const float bedLength = b.trunk * b.length * 0.9f;
        Part(looks, "Bed", Vector3(0.0f, b.beltHeight + 0.005f, -b.length * 0.5f + bedLength * 0.5f + 0.08f),
             Primitives::Box(Vector3(b.width * 0.86f, 0.01f, bedLength)), {trim});
    }
    Part(looks, "Bumpers", Vector3(0.0f, b.clearance + 0.12f, 0.0f),
         Primitives::Box(Vector3(b.width * 0.96f, 0.14f, b.length + 0.04f)), {trim});

    // Head lights, always on dimly.
    MaterialPtr head = Lamp(Color(1.0f, 0.97f, 0.85f), 0.6f);
    for (float side : {-1.0f, 1.0f})
        Part(looks, "HeadLight", Vector3(side * (b.width * 0.5f - 0.2f), b.beltHeight - 0.12f, b.length * 0.5f + 0.005f),
             Primitives::Box(Vector3(0.26f, 0.1f, 0.03f)), {head});

    // Wheels on the nodes the controller poses.
    if (Transform* meshes = root.transform().Find("WheelMeshes"))
    {
        MeshPtr wheel = Primitives::Wheel(car.suspension.radius, car.suspension.width);
        for (Transform* node : meshes->children())
        {
            node->gameObject().AddComponent<MeshFilter>(wheel);
            node->gameObject().AddComponent<MeshRenderer>().materials = {tyre, rim};
        }
    }

    // Lamp groups: each lamp node is scaled to its size, so a unit box fits it.
    MeshPtr unit = Primitives::Box(Vector3(1.0f));
    const struct
    {
        const char* path;
        MaterialPtr material;
    } groups[] = {
        {"Lamps/Stop", Lamp(Color(1.0f, 0.05f, 0.05f), 1.6f)},
        {"Lamps/SignalLeft", Lamp(Color(1.0f, 0.55f, 0.05f), 1.6f)},
        {"Lamps/SignalRight", Lamp(Color(1.0f, 0.55f, 0.05f), 1.6f)},
    };
    for (const auto& group : groups)
        if (Transform* node = root.transform().Find(group.path))
            for (Transform* lamp : node->children())
            {
                lamp->gameObject().AddComponent<MeshFilter>(unit);
                lamp->gameObject().AddComponent<MeshRenderer>().materials = {group.material};
            }
}

}  // namespace kb::RaveltPhysics
