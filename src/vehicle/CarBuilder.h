#pragma once

#include "platform/core/Math.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Result.h"
#include "vehicle/CarTemplate.h"

namespace kb {
class GameObject;
class Transform;
}

namespace kb::RaveltPhysics {

/// Turns a car template into the car's object tree:
///
///     <id>  (tag "Player")  Rigidbody, RaveltStandardInput, RaveltController, RaveltView,
///                           RaveltAudio, RaveltTireEffects (CarEffects)
///       Body, Cabin         BoxCollider (tag "Player")
///       Wheels/<name>       WheelCollider (tag "Player")
///       WheelMeshes/<name>  the visual wheel (posed by the controller)
///       MirrorView          mount of the rear-view camera
///       Lamps               RaveltVisual; children Stop, SignalLeft, SignalRight
///       Audio/Engine, Audio/Turbo, ...  the car's looping sound sources
///
/// The looks (body, glass, wheels, lamps) are renderer components only, so the car builds
/// the same with and without a window; benchmarks may leave them out.
class CarBuilder
{
public:
    /// Adds the looks to every car built from now on in this engine run (default true).
    static bool& buildVisuals();

    /// Fills `root` (a fresh object) with the car. Call inside a build scope (Instantiate does).
    static void Build(GameObject& root, const CarTemplate& car);
    /// The car as an object template for PlayerCars and the level build.
    static ObjectTemplate MakeTemplate(CarTemplate car);
    /// Loads assets/cars/<id>.json and builds the car at a pose under `parent`.
    static Result<GameObject*> Spawn(const std::string& id, const Vector3& position, const Quaternion& rotation,
                                     Transform* parent = nullptr);
};

}  // namespace kb::RaveltPhysics
