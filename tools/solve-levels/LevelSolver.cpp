#include "LevelSolver.h"

#include <chrono>

#include "autopilot/ParkingAutopilot.h"
#include "data/SaveManager.h"
#include "parking/GameManagers.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "support/FreshIndustrialGame.h"
#include "support/HeadlessGame.h"
#include "vehicle/CarTemplate.h"
#include "vehicle/RaveltController.h"

namespace kb::solve {

int LargestCar()
{
    int largest = 0;
    float longest = 0.0f;
    for (int index = 0; index < RaveltPhysics::CAR_TEMPLATE_COUNT; ++index)
    {
        auto car = RaveltPhysics::LoadCarTemplate(RaveltPhysics::CarTemplateId(index));
        if (!car)
            continue;
        if (car.value().body.length > longest)
        {
            longest = car.value().body.length;
            largest = index;
        }
    }
    return largest;
}

LevelOutcome SolveLevel(const ParkingMap& map, int level, int car, const std::filesystem::path& scratch,
                        float gameSeconds)
{
    const auto began = std::chrono::steady_clock::now();
    LevelOutcome outcome;
    outcome.map = map.sceneName;
    outcome.level = level;
    test::HeadlessGame game(test::FreshMapOptions(scratch, map.sceneName, level, true));
    auto finish = [&](std::string problem) {
        outcome.problem = std::move(problem);
        outcome.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        return outcome;
    };
    if (!game.ok())
        return finish("did not boot: " + game.bootError());
    if (car >= 0 && SaveManager::instance() != nullptr && SaveManager::instance()->ownedCarIndex != car)
    {
        // The same fresh save driving another car: chosen in memory, the level built again.
        SaveManager::instance()->ownedCarIndex = car;
        SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex());
        game.StepFrames(2);
    }
    ParkingLevelManager* manager = ParkingLevelManager::InstanceOf(map.code);
    if (manager == nullptr)
    {
        outcome.isMapBuilt = false;
        return finish("the map's scene has no parking level");
    }
    if (manager->level.currentCar == nullptr)
        return finish("the level has no car");
    outcome.car = SaveManager::instance() != nullptr ? SaveManager::instance()->ownedCarIndex : 0;
    outcome.carId = manager->level.currentCar->gameObject().name;
    outcome.places = manager->LevelFinishCount();
    ParkingAutopilot& autopilot = GameObject::Create("Autopilot").AddComponent<ParkingAutopilot>();
    autopilot.Begin(*manager, false);
    game.StepUntil([&] { return !autopilot.isActive(); }, gameSeconds);
    game.StepSeconds(0.5f);
    outcome.isSolved = autopilot.phase() == ParkingAutopilot::Phase::Parked &&
                       game.State()["level"]["panels"]["success"].get<bool>();
    outcome.parkSeconds = autopilot.parkSeconds();
    outcome.clearance = autopilot.clearanceMet();
    for (const ParkingAutopilot::PlaceFigures& place : autopilot.places())
    {
        outcome.pathLength += place.pathLength;
        outcome.cusps += place.cusps;
        outcome.planSeconds += place.planSeconds;
        outcome.plans += place.plans;
    }
    std::string problem = autopilot.problem();
    if (problem.empty() && !outcome.isSolved)
        problem = autopilot.isActive() ? "not parked within " + std::to_string(int(gameSeconds)) + " s"
                                       : "the level did not end in success";
    return finish(problem);
}

}  // namespace kb::solve
