/*
 * Builds the finish marker's object tree in code, under a root whose +z is the front of the bay;
 * Template wraps the builder so that markers can be made from it. Child places each object and
 * AddLooks gives it mesh and material. At run time the parts work through their components: the
 * two trigger zones supply the occupancy that BayGlow reads, and the arrow's own box makes the
 * arrow disappear.
 */
#include "parking/FinishMarker.h"

#include "parking/BayGlow.h"
#include "parking/DisableParkArrow.h"
#include "parking/ParkArrowAnim.h"
#include "parking/ParkArrowView.h"
#include "parking/ParkingProbes.h"
#include "parking/TriggerBack.h"
#include "parking/TriggerFront.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace kb {
namespace {

// The new object is parented as it is created, so `position` is local to the parent.
GameObject& Child(GameObject& parent, const char* name, const Vector3& position)
{
    GameObject& child = parent.scene().CreateObject(name, &parent.transform());
    child.transform().SetLocalPosition(position);
    return child;
}

void AddLooks(GameObject& object, MeshPtr mesh, MaterialPtr material)
{
    object.AddComponent<MeshFilter>(std::move(mesh));
    MeshRenderer& r = object.AddComponent<MeshRenderer>(std::move(material));
    r.castShadows = false;
}

void BuildFinish(GameObject& root)
{
    const float halfLength = FinishMarker::BAY_LENGTH * 0.5f;
    MaterialPtr frame = Material::Make(Color::FromBytes(255, 214, 40), "FinishFrame");
    frame->emission = Color(0.5f, 0.38f, 0.05f);
    // The frame lies at 0.004 and the fill at 0.003, so the two never share a plane and flicker.
    AddLooks(Child(root, "Frame", Vector3(0.0f, 0.004f, 0.0f)),
             Primitives::BayMarking(FinishMarker::BAY_WIDTH, FinishMarker::BAY_LENGTH, 0.2f), frame);
    // The glowing fill inside the lines; it turns green once the car stands wholly inside.
    MaterialPtr glow = Material::Make(BayGlow::EMPTY, "FinishGlow");
    // Transparent mode lets the alpha in BayGlow's colours take effect, and unlit keeps the fill's
    // colour independent of the scene's light.
    glow->renderMode = Material::RenderMode::Transparent;
    glow->lit = false;
    GameObject& fill = Child(root, "Glow", Vector3(0.0f, 0.003f, 0.0f));
    // Taking off 0.4 leaves one line width of 0.2 on each side: 2.9 by 6 becomes 2.5 by 5.6.
    AddLooks(fill, Primitives::Plane(FinishMarker::BAY_WIDTH - 0.4f, FinishMarker::BAY_LENGTH - 0.4f), glow);
    // BayGlow shares the pointer the renderer was given. The material is made afresh on each
    // build, so recolouring it leaves other markers alone.
    fill.AddComponent<BayGlow>().glow = glow;
    MaterialPtr front = Material::Make(Color::FromBytes(255, 214, 40), "FinishFront");
    front->emission = frame->emission;
    // With a half length of 3 the line's centre is at z = 2.9, so the outer edge of its 0.2 width
    // falls on the bay's end.
    GameObject& frontLine = Child(root, "FrontLine", Vector3(0.0f, 0.0f, halfLength - 0.1f));
    frontLine.transform().SetLocalRotation(Quat::Euler(0.0f, 90.0f, 0.0f));
    AddLooks(frontLine, Primitives::PaintedLine(FinishMarker::BAY_WIDTH, 0.2f), front);

    // The two halves of the bay; only the car's corner probes reach their layer.
    struct Half
    {
        const char* name;
        float z;
    };
    // The zones are centred at z = 1.5 and z = -1.5 and are 3 long each, so they meet at 0 and
    // cover the bay without gap or overlap. The sign of z also picks the component below.
    for (const Half& half : {Half{"TriggerFront", halfLength * 0.5f}, Half{"TriggerBack", -halfLength * 0.5f}})
    {
        GameObject& zone = Child(root, half.name, Vector3(0.0f, 0.0f, half.z));
        zone.SetLayer(ParkingProbes::ZONE_LAYER);
        BoxCollider& box = zone.AddComponent<BoxCollider>();
        box.isTrigger = true;
        // A centre at half the height, 1.25, puts the bottom of the box on the ground and its top
        // at 2.5.
        box.center = Vector3(0.0f, FinishMarker::TRIGGER_HEIGHT * 0.5f, 0.0f);
        box.size = Vector3(FinishMarker::BAY_WIDTH, FinishMarker::TRIGGER_HEIGHT, halfLength);
        if (half.z > 0.0f)
            zone.AddComponent<TriggerFront>();
        else
            zone.AddComponent<TriggerBack>();
    }

    // The arrow above the place; it goes once the car drives in.
    GameObject& arrow = Child(root, "ParkArrow", Vec::zero);
    BoxCollider& arrowVolume = arrow.AddComponent<BoxCollider>();
    arrowVolume.isTrigger = true;
    arrowVolume.center = Vector3(0.0f, 1.0f, 0.0f);
    // Smaller than the bay, 1.74 wide and 3 long: a car entering along z has to come 1.5 past the
    // bay's end before the arrow goes.
    arrowVolume.size = Vector3(FinishMarker::BAY_WIDTH * 0.6f, 2.0f, FinishMarker::BAY_LENGTH * 0.5f);
    arrow.AddComponent<DisableParkArrow>();
    // The motion sits on a child of the trigger's object, so the box stays still while the model
    // bobs, and switching the parent off hides both.
    GameObject& bob = Child(arrow, "ArrowModel", Vector3(0.0f, ParkArrowAnim::TOP_HEIGHT, 0.0f));
    bob.AddComponent<ParkArrowAnim>();
    MaterialPtr arrowPaint = Material::Make(Color::FromBytes(40, 200, 255), "ParkArrow");
    arrowPaint->emission = Color(0.1f, 0.45f, 0.6f);
    GameObject& looks = Child(bob, "Looks", Vec::zero);
    looks.AddComponent<ParkArrowView>();
    GameObject& head = Child(looks, "Head", Vector3(0.0f, 0.0f, 0.0f));
    head.transform().SetLocalRotation(Quat::Euler(180.0f, 0.0f, 0.0f));
    AddLooks(head, Primitives::Cone(0.6f, ParkArrowView::BELOW, 0.0f, 20), arrowPaint);
    AddLooks(Child(looks, "Shaft", Vector3(0.0f, ParkArrowView::ABOVE * 0.5f, 0.0f)),
             Primitives::Cylinder(0.22f, ParkArrowView::ABOVE, 16), arrowPaint);
}

}  // namespace

ObjectTemplate FinishMarker::Template() { return ObjectTemplate{"FinishObject", BuildFinish}; }

}  // namespace kb
