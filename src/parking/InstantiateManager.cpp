/*
 * Builds one playable level when the component wakes. A catalogue entry is selected, its layout is
 * placed, then the player's car and the finish are added, all collected in `level`. One Status
 * runs through the stages: each starts only while it is ok, and a failure at any of them is logged
 * and leads back to scene 0. The order matters, because the car stage reads the start and finish
 * poses that the layout stage stores.
 */
#include "parking/InstantiateManager.h"

#include "data/SaveManager.h"
#include "data/SettingsKeys.h"
#include "menus/GameMode.h"
#include "parking/LevelMarkers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Session.h"
#include "platform/core/SingleInstance.h"
#include "platform/storage/StoredSettings.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarTemplate.h"

namespace kb {

namespace {
struct SpawnManagerSlot
{
    InstantiateManager* instance = nullptr;
};
InstantiateManager*& InstanceSlot() { return Session::Get<SpawnManagerSlot>().instance; }
}  // namespace

InstantiateManager* InstantiateManager::instance() { return InstanceSlot(); }

bool InstantiateManager::SelectEntry(const Levels*& entry, std::string& problem)
{
    const int n = SaveManager::instance() != nullptr ? SaveManager::instance()->selectedLevel : 1;
    const ParkingMap& map = ParkingMaps::Of(GameMode::gameModes());
    const std::vector<Levels>& list = levelData.LevelsOf(map.code);
    // A map with the tutorial keeps entry 0 for it; the others' entry 0 is their level 1.
    int index = map.hasTutorial ? n : n - 1;
    // Until the tutorial key is stored, the saved level number is overridden: level 5 still
    // selects entry 0.
    if (map.hasTutorial && !StoredSettings::HasKey(SettingsKeys::TUTORIAL_GAME))
        index = 0;
    // Checked before the cast to size_t. Level 0 on a map without a tutorial gives -1 and ends
    // here, with `entry`, levelIndex and levelPrize left untouched.
    if (index < 0 || index >= int(list.size()))
    {
        problem = std::string(map.sceneName) + " level " + std::to_string(n) + " is not in the combined catalogue";
        return false;
    }
    entry = &list[std::size_t(index)];
    levelIndex = index;
    levelPrize = entry->levelPrize;
    return true;
}

void InstantiateManager::Awake()
{
    // An instance that does not get the slot builds nothing, so the scene is not given a second
    // car and layout.
    if (!ClaimSingleInstance(InstanceSlot(), *this, false))
        return;
    const Levels* entry = nullptr;
    std::string problem;
    Status status = Status::Ok();
    if (!SelectEntry(entry, problem))
        status = Status::Fail(problem);
    if (status)
        status = LevelBuild::BuildLayout(*entry, levelData.levelCars, level, "entry " + std::to_string(levelIndex));
    if (status)
    {
        int carIndex = SaveManager::instance() != nullptr ? SaveManager::instance()->ownedCarIndex : 0;
        // The saved car index is checked against the template list before it is used to index it;
        // without a save manager it is 0.
        if (carIndex < 0 || carIndex >= int(playerCars.cars.size()))
            status = Status::Fail("the chosen car " + std::to_string(carIndex) + " has no template");
        else if (auto car = RaveltPhysics::LoadCarTemplate(playerCars.cars[std::size_t(carIndex)]); !car)
            status = Status::Fail(car.error());
        else
            status = LevelBuild::BuildCommon(RaveltPhysics::CarBuilder::MakeTemplate(std::move(car).value()),
                                             levelData.finishObject, level);
    }
    if (!status)
    {
        Log::Error("level", "shared level scene: " + status.error() + "; back to the menu");
        SceneManager::LoadScene(0);
    }
}

void InstantiateManager::OnDestroy() { ReleaseSingleInstance(InstanceSlot(), *this); }

Transform* InstantiateManager::NextFinishTransform(int index) const
{
    if (index < 0 || index >= int(level.finishObjects.size()))
        return nullptr;
    return &level.finishObjects[std::size_t(index)]->transform();
}

}  // namespace kb
