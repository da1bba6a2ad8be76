// The Industrial map played headless from a fresh save: a recorded route per level (input
// scripts in tests/e2e/routes) parks the car a new player drives in every place of its level,
// and every layout, the tutorial's included, builds and stands for 5 s without touching anything.
#include <filesystem>

#include <gtest/gtest.h>

#include "parking/GameManagers.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptPlayer.h"
#include "support/FreshIndustrialGame.h"
#include "support/HeadlessGame.h"
#include "vehicle/RaveltController.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

class IndustrialMap : public ::testing::Test
{
public:
    void SetUp() override
    {
        base = fs::path(testing::TempDir()) / ("kerbside-industrial-e2e-" + std::to_string(::getpid()));
        fs::remove_all(base);
    }
    void TearDown() override
    {
        game.reset();
        fs::remove_all(base);
    }
    /// Boots Industrial at `level` from a fresh save; `tutorialSeen` stores "tutorial_game"
    /// first, so the selected level is built instead of the tutorial layout.
    void Boot(int level, bool tutorialSeen)
    {
        game.reset();
        game = std::make_unique<test::HeadlessGame>(test::FreshIndustrialOptions(base, level, tutorialSeen));
        ASSERT_TRUE(game->ok()) << game->bootError();
        ASSERT_NE(manager(), nullptr);
        ASSERT_TRUE(manager()->isBuilt());
    }
    ParkingLevelManager* manager() const { return GameManagerIndustrial::instance(); }
    nlohmann::json level() { return game->State()["level"]; }

    fs::path base;
    std::unique_ptr<test::HeadlessGame> game;
};

/// Places per level: one, two from level 12, three in levels 20, 22, 24 and 25.
const int PLACES[26] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 2, 1, 2, 1, 3, 1, 3, 1, 3, 3};

/// Plays the recorded route of `level` (tests/e2e/routes/industrial_levelNN.txt) from a fresh
/// save and checks that it parks in each of the level's `places` in turn without a touch.
void PlayRoute(IndustrialMap& test, int level, int places);

class IndustrialRoute : public IndustrialMap, public ::testing::WithParamInterface<int>
{
};

TEST_P(IndustrialRoute, ParksTheNewPlayersCarInEveryPlace) { PlayRoute(*this, GetParam(), PLACES[GetParam()]); }

INSTANTIATE_TEST_SUITE_P(Levels, IndustrialRoute, ::testing::Range(1, 26),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

void PlayRoute(IndustrialMap& test, int level, int places)
{
    const char* source = std::getenv("KB_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "tests run with KB_SOURCE_DIR set to the repository";
    auto script = LoadInputScript(test::IndustrialRouteFile(source, level).string());
    ASSERT_TRUE(script) << script.error();
    ASSERT_FALSE(script.value().empty());
    const double lastAction = script.value().back().time;
    test.Boot(level, true);
    ParkingLevelManager* manager = test.manager();
    ASSERT_EQ(manager->LevelFinishCount(), places);
    test::HeadlessGame& game = *test.game;
    const int coinsBefore = game.State()["progress"]["coins"].get<int>();
    game.engine().GetSystem<InputScriptPlayer>()->SetScript(std::move(script).value());

    // Each place is left only once it was completed; the last one ends the level.
    int placesDone = 0;
    bool ended = game.StepUntil(
        [&] {
            placesDone = std::max(placesDone, manager->currentFinishIndex);
            return !manager->updateControl;
        },
        float(lastAction) + 5.0f);
    ASSERT_TRUE(ended) << "the route ran out with the level still live (place " << manager->currentFinishIndex + 1
                       << " of " << places << ")";
    EXPECT_FALSE(manager->isCarHit) << "the car touched an obstacle on the way to place " << placesDone + 1;
    EXPECT_EQ(placesDone, places - 1);
    game.StepSeconds(0.5f);
    nlohmann::json state = game.State();
    EXPECT_TRUE(state["level"]["panels"]["success"].get<bool>());
    EXPECT_FALSE(state["level"]["panels"]["gameOver"].get<bool>());
    EXPECT_GE(state["progress"]["coins"].get<int>(), coinsBefore + manager->levelPrize);
    // A fresh save has level 1 open: only finishing it opens the next.
    EXPECT_EQ(state["progress"]["unlockedIndustrial"].get<int>(), level == 1 ? 2 : 1);
    EXPECT_EQ(game.inputFailures(), 0) << "every control of the script was on screen";
}

TEST_F(IndustrialMap, EveryLayoutAndTheTutorialStandFiveSecondsUntouched)
{
    // Level 0 stands for a fresh install, which builds the tutorial layout whatever is selected.
    for (int n = 0; n <= 25; ++n)
    {
        SCOPED_TRACE("level " + std::to_string(n));
        Boot(n == 0 ? 1 : n, n != 0);
        EXPECT_EQ(manager()->levelIndex, n);
        RaveltPhysics::RaveltController* car = manager()->level.currentCar;
        ASSERT_NE(car, nullptr);
        const Vector3 start = manager()->level.carPos;
        game->StepSeconds(5.0f);
        EXPECT_FALSE(manager()->isCarHit) << "the untouched car hit something";
        EXPECT_TRUE(manager()->updateControl);
        const Vector3 at = car->transform().position();
        EXPECT_LT(Vec::Magnitude(Vector3(at.x - start.x, 0.0f, at.z - start.z)), 0.3f)
            << "the car was pushed off its start pose";
    }
}

}  // namespace
}  // namespace kb
