#pragma once

#include <string>
#include <vector>

#include "parking/Levels.h"
#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace kb {

class FinishPosition;
class GameObject;
class Rigidbody;
class Transform;
namespace RaveltPhysics {
class RaveltController;
class RaveltStandardInput;
}

/// What building a level hands to its manager.
struct BuiltLevel
{
    int levelIndex = 0;            ///< catalogue entry that was built
    int levelPrize = 0;
    Vector3 carPos{0.0f};
    Quaternion carRot{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 finishPos{0.0f};
    Quaternion finishRot{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<FinishPosition*> finishObjects;  ///< parking places in order
    int finishCount = 0;           ///< parking places - 1
    GameObject* layout = nullptr;
    RaveltPhysics::RaveltController* currentCar = nullptr;
    GameObject* finish = nullptr;  ///< the finish marker
    Rigidbody* carRigidbody = nullptr;
    RaveltPhysics::RaveltStandardInput* vehicleInput = nullptr;
    std::vector<GameObject*> tempArrows;  ///< guidance arrows in order (may be empty)
    Transform* mirrorCamTransform = nullptr;
};

/// The build steps that turn a catalogue entry into a playable level. A data error (a parked
/// car index out of range, a layout without its start or parking markers, a car that is not a
/// car) fails with a message naming what is wrong; nothing reads outside an array.
class LevelBuild
{
public:
    /// Places the layout of `entry` at the origin, its parked cars on their markers, and reads
    /// the start pose and the parking places. `what` names the entry in messages.
    static Status BuildLayout(const Levels& entry, const std::vector<ObjectTemplate>& levelCars, BuiltLevel& out,
                              const std::string& what);
    /// Places the player's car on the start pose and the finish marker on the first place,
    /// prepares the guidance arrows and turns the mirror mount backwards.
    static Status BuildCommon(const ObjectTemplate& playerCar, const ObjectTemplate& finishObject, BuiltLevel& out);
    /// Moves the finish marker to place `index` and switches the guidance arrows to it.
    static void GoNextFinish(BuiltLevel& level, int index);
    /// The template index a LevelCar marker's name selects (LayoutFile::ParkedCarTemplateIndex).
    static int ParseLevelCarIndex(const std::string& name);
};

}  // namespace kb
