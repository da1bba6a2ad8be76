/*
 * Builds an object template that dresses a plain box collider in a car's looks. The car
 * description is loaded once, up front, so a bad id fails here and not when a car is placed. The
 * returned function then makes the collider, the wheel nodes and the visuals anew for each root it
 * is given.
 */
#include "parking/ParkedCars.h"

#include "data/Constants.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/CarTemplate.h"
#include "vehicle/CarVisuals.h"

namespace kb {

using RaveltPhysics::CarTemplate;

Result<ObjectTemplate> ParkedCars::FromCar(const std::string& carId)
{
    Result<CarTemplate> loaded = RaveltPhysics::LoadCarTemplate(carId);
    if (!loaded)
        return Result<ObjectTemplate>::Fail(loaded.error());
    CarTemplate car = std::move(loaded).value();
    // The car is captured by value because the template outlives this call.
    return Result<ObjectTemplate>::Ok(ObjectTemplate{"Parked_" + carId, [car](GameObject& root) {
        root.tag = Constants::OBSTACLE_TAG;
        const CarTemplate::Body& b = car.body;
        BoxCollider& body = root.AddComponent<BoxCollider>();
        // The box runs from the clearance up to the roof: height 1.5 and clearance 0.2 give a
        // centre at 0.85 and a size of 1.3, so it spans 0.2 to 1.5.
        body.center = Vector3(0.0f, (b.height + b.clearance) * 0.5f, 0.0f);
        body.size = Vector3(b.width, b.height - b.clearance, b.length);
        // Wheel nodes where the looks expect them, resting on the ground.
        GameObject& wheels = root.scene().CreateObject("WheelMeshes", &root.transform());
        for (const CarTemplate::WheelDesc& w : car.wheels)
        {
            GameObject& node = root.scene().CreateObject(w.name, &wheels.transform());
            // The height is the wheel radius, not the description's own y, because no suspension
            // runs here to settle the car.
            node.transform().SetLocalPosition(Vector3(w.position.x, car.suspension.radius, w.position.z));
            // Wheels on the +x side get a half turn, so the two sides face opposite ways.
            if (w.position.x > 0.0f)
                node.transform().SetLocalRotation(Quat::Euler(0.0f, 180.0f, 0.0f));
        }
        // Has to follow the wheel nodes, which the looks expect, and precede the loop below, which
        // marks just the renderers that exist by then.
        RaveltPhysics::AddCarVisuals(root, car);
        // A parked car never moves: its looks merge with the other parked cars' into few draws.
        for (MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>(true))
            renderer->isStatic = true;
    }});
}

}  // namespace kb
