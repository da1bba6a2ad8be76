/*
 * Builds a car's object tree from a CarTemplate: rigidbody and box colliders first, then input and
 * controller, wheels, view, lamps, sound and tire effects, and last the optional looks. Spawn
 * loads the template by id, MakeTemplate wraps it in a build callback, and that callback runs
 * Build on the new root object. Build keeps an order that matters: the input is added before the
 * controller it feeds, and the controller exists before the wheels are pushed into it and before
 * CarEffects::Add runs. Build dereferences the template's tuning and audio objects without a
 * check, so both must be set.
 */
#include "vehicle/CarBuilder.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Session.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/CarEffects.h"
#include "vehicle/CarVisuals.h"
#include "vehicle/RaveltController.h"
#include "vehicle/RaveltStandardInput.h"
#include "vehicle/RaveltView.h"
#include "vehicle/RaveltVisual.h"

namespace kb::RaveltPhysics {
namespace {

// Set on the root and on the nodes that carry colliders (Body, Cabin, each wheel), not on the
// plain holders or the wheel meshes.
constexpr const char* PLAYER_TAG = "Player";

// The position is relative to the parent. Holders such as "Wheels" and "Lamps" stay at the origin,
// so the positions given for their children remain car-local.
GameObject& Child(GameObject& parent, const std::string& name, const Vector3& localPosition = Vector3(0.0f))
{
    GameObject& child = parent.scene().CreateObject(name, &parent.transform());
    child.transform().SetLocalPosition(localPosition);
    return child;
}

// Names the lamps after the group with an index, such as "Stop0" and "Stop1", and keeps each
// lamp's size as its local scale. An empty list still gives a group, so RaveltVisual gets an
// object to refer to in any case.
GameObject& LampGroup(GameObject& lamps, const std::string& name, const std::vector<CarTemplate::Lamp>& list)
{
    GameObject& group = Child(lamps, name);
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        GameObject& lamp = Child(group, name + std::to_string(i), list[i].position);
        lamp.transform().SetLocalScale(list[i].size);
    }
    return group;
}

/// Reversing lamps beside each stop lamp, on the side towards the middle of the tail, where no
/// turn signal sits (the looks move them beside the stop lamps as placed on the body).
std::vector<CarTemplate::Lamp> ReversingLamps(const std::vector<CarTemplate::Lamp>& stopLamps)
{
    std::vector<CarTemplate::Lamp> lamps;
    for (const CarTemplate::Lamp& stop : stopLamps)
    {
        CarTemplate::Lamp lamp;
        lamp.size = Vector3(0.1f, std::min(stop.size.y, 0.08f), stop.size.z);
        // Inward means towards x = 0. A stop lamp 0.3 wide at x = 0.7 gives a shift of -(0.15 +
        // 0.09), so the reversing lamp sits at 0.46; being 0.1 wide, it leaves a gap of 0.04
        // between the two.
        const float inward = stop.position.x > 0.0f ? -1.0f : 1.0f;
        lamp.position = stop.position + Vector3(inward * (stop.size.x * 0.5f + 0.09f), 0.0f, 0.0f);
        lamps.push_back(lamp);
    }
    return lamps;
}

}  // namespace

// Returns a reference into the session's state, so a caller switches the looks by assigning to the
// result. The type is local to this function, so no other code can name this entry.
bool& CarBuilder::buildVisuals()
{
    struct Switch
    {
        bool buildVisuals = true;
    };
    return Session::Get<Switch>().buildVisuals;
}

void CarBuilder::Build(GameObject& root, const CarTemplate& car)
{
    root.tag = PLAYER_TAG;
    const CarTemplate::Body& body = car.body;

    Rigidbody& rigidbody = root.AddComponent<Rigidbody>();
    rigidbody.SetMass(car.mass);
    rigidbody.SetDrag(car.drag);
    rigidbody.SetAngularDrag(car.angularDrag);
    rigidbody.interpolation = car.interpolate ? Rigidbody::Interpolation::Interpolate : Rigidbody::Interpolation::None;

    // Lower body from the underside to the window line over the whole length, and the cabin
    // above it over the cabin share, a little narrower.
    GameObject& lower = Child(root, "Body");
    lower.tag = PLAYER_TAG;
    BoxCollider& lowerBox = lower.AddComponent<BoxCollider>();
    lowerBox.size = Vector3(body.width, body.beltHeight - body.clearance, body.length);
    lowerBox.center = Vector3(0.0f, (body.beltHeight + body.clearance) * 0.5f, 0.0f);

    GameObject& cabin = Child(root, "Cabin");
    cabin.tag = PLAYER_TAG;
    BoxCollider& cabinBox = cabin.AddComponent<BoxCollider>();
    const float cabinLength = body.cabin * body.length;
    // The tail is at -z, so the cabin starts one trunk share in from there. With length 4, trunk
    // 0.25 and cabin 0.47 it starts at -1, is 1.88 long and has its centre at -0.06.
    const float cabinStart = -body.length * 0.5f + body.trunk * body.length;
    cabinBox.size = Vector3(body.width * 0.86f, body.height - body.beltHeight, cabinLength);
    cabinBox.center = Vector3(0.0f, (body.height + body.beltHeight) * 0.5f, cabinStart + cabinLength * 0.5f);

    // Input first: its FixedUpdate hands this step's commands to the controller, which runs
    // after it in the same pass.
    RaveltStandardInput& input = root.AddComponent<RaveltStandardInput>();
    RaveltController& controller = root.AddComponent<RaveltController>();
    input.target = &controller;
    if (Status tuned = ApplyControllerTuning(controller, *car.tuning, car.sourceFile); !tuned)
        Log::Warning("vehicle", tuned.error() + "; the remaining tuning keeps its defaults");

    GameObject& wheelsNode = Child(root, "Wheels");
    GameObject& meshesNode = Child(root, "WheelMeshes");
    const CarTemplate::Suspension& s = car.suspension;
    for (const CarTemplate::WheelDesc& wheelDesc : car.wheels)
    {
        GameObject& node = Child(wheelsNode, wheelDesc.name, wheelDesc.position);
        node.tag = PLAYER_TAG;
        WheelCollider& wc = node.AddComponent<WheelCollider>();
        wc.radius = s.radius;
        wc.mass = s.mass;
        wc.suspensionDistance = s.distance;
        wc.suspensionSpring.spring = s.spring;
        wc.suspensionSpring.damper = s.damper;
        wc.suspensionSpring.targetPosition = s.targetPosition;

        // The visual wheel starts half the suspension travel below its collider node: 0.1 lower
        // for a distance of 0.2. It hangs under a separate holder, so posing it leaves the
        // collider where it is.
        GameObject& mesh = Child(meshesNode, wheelDesc.name, wheelDesc.position - Vector3(0.0f, s.distance * 0.5f, 0.0f));
        Wheel wheel;
        wheel.wheelCollider = &wc;
        wheel.wheelTransform = &mesh.transform();
        wheel.steer = wheelDesc.steer;
        wheel.drive = wheelDesc.drive;
        wheel.brake = wheelDesc.brake;
        wheel.handbrake = wheelDesc.handbrake;
        controller.wheels.push_back(wheel);
    }

    RaveltView& view = root.AddComponent<RaveltView>();
    view.viewDistance = car.viewDistance;
    view.viewHeight = car.viewHeight;
    view.mirrorView = &Child(root, "MirrorView", car.mirrorMount).transform();

    // The lamp holder carries RaveltVisual: a second car in a scene then drops only its own
    // lamp holder (the single-instance rule), not the whole car.
    GameObject& lamps = Child(root, "Lamps");
    RaveltVisual& visual = lamps.AddComponent<RaveltVisual>();
    visual.stopObject = &LampGroup(lamps, "Stop", car.stopLamps);
    visual.reverseObject = &LampGroup(lamps, "Reverse", ReversingLamps(car.stopLamps));
    visual.signalLeft = &LampGroup(lamps, "SignalLeft", car.signalLeft);
    visual.signalRight = &LampGroup(lamps, "SignalRight", car.signalRight);

    CarEffects::Add(root, car);

    if (buildVisuals())
        AddCarVisuals(root, car);
}

ObjectTemplate CarBuilder::MakeTemplate(CarTemplate car)
{
    ObjectTemplate t;
    t.name = car.id;
    // The name is copied before the car is moved into the callback. The captured car is const
    // there, so one template can build several cars from the same data.
    t.build = [car = std::move(car)](GameObject& root) { Build(root, car); };
    return t;
}

// A template that fails to load returns its error before any object is created.
Result<GameObject*> CarBuilder::Spawn(const std::string& id, const Vector3& position, const Quaternion& rotation,
                                      Transform* parent)
{
    Result<CarTemplate> car = LoadCarTemplate(id);
    if (!car)
        return Result<GameObject*>::Fail(car.error());
    GameObject& root = Instantiate(MakeTemplate(std::move(car).value()), position, rotation, parent);
    return Result<GameObject*>::Ok(&root);
}

}  // namespace kb::RaveltPhysics
