// A parking level played headless by pressing the on-screen controls, from a fresh save.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/HeadlessGame.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

class ParkingLevelE2E : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = fs::path(testing::TempDir()) / ("kerbside-parking-e2e-" + std::to_string(::getpid()));
        fs::remove_all(base);
        fs::create_directories(base / "config");
        // The driving tutorial was seen once already: Industrial builds the selected level.
        std::ofstream(base / "config" / "settings.json") << R"({"tutorial_game": 1})";
        test::HeadlessGame::Options options;
        options.scene = "Industrial";
        options.level = 1;
        options.configDir = (base / "config").string();
        options.dataDir = (base / "data").string();
        game = std::make_unique<test::HeadlessGame>(options);
        ASSERT_TRUE(game->ok()) << game->bootError();
    }
    void TearDown() override
    {
        game.reset();
        fs::remove_all(base);
    }
    nlohmann::json level() { return game->State()["level"]; }

    fs::path base;
    std::unique_ptr<test::HeadlessGame> game;
};

TEST_F(ParkingLevelE2E, LevelOneDrivenIntoItsPlaceAndParkedPaysAndSaves)
{
    // Straight ahead 32 m to the place: gas, brake to a stop inside it, lever up to P.
    game->StepSeconds(0.5f);
    game->Press("gas");
    game->StepSeconds(4.1f);
    game->Release("gas");
    game->Press("brake");
    game->StepSeconds(4.4f);
    game->Release("brake");
    EXPECT_TRUE(level()["triggerFront"].get<bool>());
    EXPECT_TRUE(level()["triggerBack"].get<bool>());
    EXPECT_FALSE(level()["panels"]["success"].get<bool>()) << "not before P";
    game->Drag("gearSelector", Vector2(0.0f, 160.0f), 0.3f);
    game->StepSeconds(1.0f);

    nlohmann::json state = game->State();
    EXPECT_TRUE(state["level"]["panels"]["success"].get<bool>());
    EXPECT_EQ(state["progress"]["coins"], 4100);
    EXPECT_EQ(state["progress"]["unlockedIndustrial"], 2);
    EXPECT_TRUE(fs::exists(base / "data" / "gd"));
    EXPECT_EQ(game->inputFailures(), 0);
}

TEST_F(ParkingLevelE2E, DrivingIntoTheWallLosesTheLevel)
{
    game->StepSeconds(0.5f);
    game->Press("gas");
    ASSERT_TRUE(game->StepUntil([&] { return level()["panels"]["gameOver"].get<bool>(); }, 15.0f));
    nlohmann::json l = level();
    EXPECT_TRUE(l["isCarHit"].get<bool>());
    EXPECT_FALSE(l["panels"]["controls"].get<bool>());
    EXPECT_FALSE(l["panels"]["watchContinue"].get<bool>()) << "level 1 never offers a continue";
    EXPECT_FALSE(fs::exists(base / "data" / "gd")) << "a lost level writes nothing";
}

}  // namespace
}  // namespace kb
