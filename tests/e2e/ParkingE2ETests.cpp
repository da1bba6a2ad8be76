// A parking level played headless by pressing the on-screen controls, from a fresh save.
#include <filesystem>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "controls/GearScroll.h"
#include "parking/GameManagers.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptPlayer.h"
#include "support/FreshIndustrialGame.h"
#include "support/HeadlessGame.h"
#include "vehicle/RaveltController.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

// Each test gets a new game at Industrial level 1 on a fresh save, so coins and unlocked levels
// can be compared with exact numbers.
class ParkingLevelE2E : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = fs::path(testing::TempDir()) / ("kerbside-parking-e2e-" + std::to_string(::getpid()));
        // The driving tutorial was seen once already: Industrial builds the selected level.
        game = std::make_unique<test::HeadlessGame>(test::FreshIndustrialOptions(base, 1, true));
        ASSERT_TRUE(game->ok()) << game->bootError();
    }
    void TearDown() override
    {
        // The game is destroyed before its folder is removed.
        game.reset();
        fs::remove_all(base);
    }
    // Takes a new snapshot at each call. A value kept from it does not change as the game steps
    // on, so it has to be called again after stepping.
    nlohmann::json level() { return game->State()["level"]; }

    fs::path base;
    std::unique_ptr<test::HeadlessGame> game;
};

TEST_F(ParkingLevelE2E, LevelOneDrivenIntoItsPlaceAndParkedPaysAndSaves)
{
    // Straight ahead 32 m to the place: gas, brake to a stop inside it, lever up to P.
    game->StepSeconds(0.5f);
    // The hold times are matched to how the car drives: 4.1 s of gas and 4.4 s of brake bring it
    // to rest with both triggers inside the place. A change to engine power, brakes or mass can
    // move the stop and needs new times here.
    game->Press("gas");
    game->StepSeconds(4.1f);
    game->Release("gas");
    game->Press("brake");
    game->StepSeconds(4.4f);
    game->Release("brake");
    EXPECT_TRUE(level()["triggerFront"].get<bool>());
    EXPECT_TRUE(level()["triggerBack"].get<bool>());
    // Standing in the place is not enough to win. This check has to come before the drag, which
    // puts the lever in P and completes the parking.
    EXPECT_FALSE(level()["panels"]["success"].get<bool>()) << "not before P";
    game->Drag("gearSelector", Vector2(0.0f, 160.0f), 0.3f);
    game->StepSeconds(1.0f);

    nlohmann::json state = game->State();
    EXPECT_TRUE(state["level"]["panels"]["success"].get<bool>());
    EXPECT_EQ(state["progress"]["coins"], 4100);
    EXPECT_EQ(state["progress"]["unlockedIndustrial"], 2);
    // The save file appears with the win; the lost level below checks that the same file is
    // absent.
    EXPECT_TRUE(fs::exists(base / "data" / "gd"));
    EXPECT_EQ(game->inputFailures(), 0);
}

/// Plays tests/e2e/routes/<name>.txt to its end and a second more.
void PlayRoute(test::HeadlessGame& game, const char* name)
{
    // A failed assertion in here returns from this helper only, not from the test that called it.
    const char* source = std::getenv("KB_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "tests run with KB_SOURCE_DIR set to the repository";
    auto script = LoadInputScript((fs::path(source) / "tests" / "e2e" / "routes" / (std::string(name) + ".txt")).string());
    ASSERT_TRUE(script) << script.error();
    const double lastAction = script.value().back().time;
    game.engine().GetSystem<InputScriptPlayer>()->SetScript(std::move(script).value());
    // Runs for a fixed time instead of waiting for the level to end, because one of the routes is
    // meant to leave the level running.
    game.StepSeconds(float(lastAction) + 1.0f);
}

TEST_F(ParkingLevelE2E, ACarStoppedInPAcrossTheSideLineIsNotParked)
{
    // The helper steps the game to the end of the route, so the position below is where the car
    // came to rest.
    PlayRoute(*game, "industrial_level01_over_side_line");
    ParkingLevelManager& manager = *GameManagerIndustrial::instance();
    const Vector3 at = manager.level.currentCar->transform().position();
    // The bay of level 1 is centred on x = 0, 1.45 m each side; the car is 1.7 m wide.
    ASSERT_GT(std::fabs(at.x), 1.2f) << "the route stopped the car across the side line";
    // Along the bay the car must be level with the place, between 6 and 10. Otherwise it could
    // count as not parked just for stopping short or driving past, and the side line would not be
    // tested.
    ASSERT_GT(at.z, 6.0f);
    ASSERT_LT(at.z, 10.0f);
    // Gives a wrongly accepted parking time to show its success panel before the checks below.
    game->StepSeconds(3.0f);
    nlohmann::json l = level();
    EXPECT_EQ(GearScroll::instance()->gear, GearScroll::GEAR_P);
    // One trigger alone may be inside; parking needs both, so only the pair together is ruled out.
    EXPECT_FALSE(l["triggerFront"].get<bool>() && l["triggerBack"].get<bool>());
    EXPECT_FALSE(l["panels"]["success"].get<bool>());
    EXPECT_TRUE(manager.updateControl) << "the level goes on";
    EXPECT_EQ(game->inputFailures(), 0);
}

TEST_F(ParkingLevelE2E, ACarParkedCentredAfterAMessyApproachIsParked)
{
    PlayRoute(*game, "industrial_level01_messy_approach");
    ParkingLevelManager& manager = *GameManagerIndustrial::instance();
    const Vector3 at = manager.level.currentCar->transform().position();
    EXPECT_LT(std::fabs(at.x), 0.3f) << "the route ended centred";
    nlohmann::json state = game->State();
    EXPECT_TRUE(state["level"]["panels"]["success"].get<bool>());
    EXPECT_FALSE(manager.isCarHit);
    EXPECT_EQ(state["progress"]["unlockedIndustrial"], 2);
    EXPECT_EQ(game->inputFailures(), 0);
}

TEST_F(ParkingLevelE2E, DrivingIntoTheWallLosesTheLevel)
{
    game->StepSeconds(0.5f);
    game->Press("gas");
    // The gas stays held until the level is lost. The condition reads the state anew on every
    // check, and 15 s is the limit for reaching the wall.
    ASSERT_TRUE(game->StepUntil([&] { return level()["panels"]["gameOver"].get<bool>(); }, 15.0f));
    nlohmann::json l = level();
    EXPECT_TRUE(l["isCarHit"].get<bool>());
    EXPECT_FALSE(l["panels"]["controls"].get<bool>());
    EXPECT_FALSE(l["panels"]["watchContinue"].get<bool>()) << "level 1 never offers a continue";
    // Compare the won level above, after which this file exists.
    EXPECT_FALSE(fs::exists(base / "data" / "gd")) << "a lost level writes nothing";
}

}  // namespace
}  // namespace kb
