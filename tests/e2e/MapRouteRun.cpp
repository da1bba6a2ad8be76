/*
 * Plays one map's levels headless for the test cases built on this fixture. SetUp gives the test
 * an empty folder of its own, Boot starts a game on a fresh save in it, and PlayRoute and
 * StandsFiveSecondsUntouched each call Boot before they step the game and read the result. The
 * running game sits in the shared member game, and manager() looks the level manager up again at
 * each call, so a pointer taken before a new Boot must not be kept.
 */
#include "MapRouteRun.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "parking/GameManagers.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptPlayer.h"
#include "support/FreshIndustrialGame.h"
#include "vehicle/RaveltController.h"

namespace kb::test {

namespace fs = std::filesystem;

void MapRouteRun::SetUp()
{
    // The process id keeps test processes that run at the same time out of each other's saves.
    base = fs::path(testing::TempDir()) /
           ("kerbside-" + std::string(map.catalogueFolder) + "-e2e-" + std::to_string(::getpid()));
    fs::remove_all(base);
}

void MapRouteRun::TearDown()
{
    // The game goes first, so nothing of it is still running when its folder is deleted.
    game.reset();
    fs::remove_all(base);
}

void MapRouteRun::Boot(int level, bool tutorialSeen)
{
    // Ends the old game before the new one is constructed; assignment alone would build the second
    // while the first still lived.
    game.reset();
    game = std::make_unique<HeadlessGame>(FreshMapOptions(base, map.sceneName, level, tutorialSeen));
    ASSERT_TRUE(game->ok()) << game->bootError();
    ASSERT_NE(manager(), nullptr);
    ASSERT_TRUE(manager()->isBuilt());
}

ParkingLevelManager* MapRouteRun::manager() const { return ParkingLevelManager::InstanceOf(map.code); }

void MapRouteRun::PlayRoute(int level, int places)
{
    const char* source = std::getenv("KB_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "tests run with KB_SOURCE_DIR set to the repository";
    auto script = LoadInputScript(MapRouteFile(source, map.catalogueFolder, level).string());
    ASSERT_TRUE(script) << script.error();
    ASSERT_FALSE(script.value().empty());
    // Read here because the script is moved into the player below; the check above makes back()
    // valid.
    const double lastAction = script.value().back().time;
    Boot(level, true);
    ParkingLevelManager* levelManager = manager();
    ASSERT_EQ(levelManager->LevelFinishCount(), places);
    const int coinsBefore = game->State()["progress"]["coins"].get<int>();
    game->engine().GetSystem<InputScriptPlayer>()->SetScript(std::move(script).value());

    // Each place is left only once it was completed; the last one ends the level.
    int placesDone = 0;
    bool ended = game->StepUntil(
        [&] {
            // Keeps the highest index seen. Finishing the last place ends the level instead of
            // moving the index on, so three places give 0, 1, 2 and the expected value is places -
            // 1.
            placesDone = std::max(placesDone, levelManager->currentFinishIndex);
            return !levelManager->updateControl;
        },
        float(lastAction) + 5.0f);
    ASSERT_TRUE(ended) << "the route ran out with the level still live (place " << levelManager->currentFinishIndex + 1
                       << " of " << places << ")";
    EXPECT_FALSE(levelManager->isCarHit) << "the car touched an obstacle on the way to place " << placesDone + 1;
    EXPECT_EQ(placesDone, places - 1);
    game->StepSeconds(0.5f);
    nlohmann::json state = game->State();
    EXPECT_TRUE(state["level"]["panels"]["success"].get<bool>());
    EXPECT_FALSE(state["level"]["panels"]["gameOver"].get<bool>());
    EXPECT_GE(state["progress"]["coins"].get<int>(), coinsBefore + levelManager->levelPrize);
    // A fresh save has level 1 open: only finishing it opens the next.
    EXPECT_EQ(state["progress"][map.unlockedField].get<int>(), level == 1 ? 2 : 1);
    EXPECT_EQ(game->inputFailures(), 0) << "every control of the script was on screen";
}

void MapRouteRun::StandsFiveSecondsUntouched(int level, bool tutorialSeen, int entry)
{
    Boot(level, tutorialSeen);
    EXPECT_EQ(manager()->levelIndex, entry);
    RaveltPhysics::RaveltController* car = manager()->level.currentCar;
    ASSERT_NE(car, nullptr);
    const Vector3 start = manager()->level.carPos;
    game->StepSeconds(5.0f);
    EXPECT_FALSE(manager()->isCarHit) << "the untouched car hit something";
    EXPECT_TRUE(manager()->updateControl);
    const Vector3 at = car->transform().position();
    // Height is left out, so settling on the suspension does not count as being pushed; only a
    // shift of 0.3 or more along the ground fails.
    EXPECT_LT(Vec::Magnitude(Vector3(at.x - start.x, 0.0f, at.z - start.z)), 0.3f)
        << "the car was pushed off its start pose";
}

}  // namespace kb::test
