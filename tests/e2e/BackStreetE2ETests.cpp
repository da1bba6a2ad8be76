// The BackStreet map played headless from a fresh save: a recorded route per level parks the
// car a new player drives in every place of its level, every layout stands for 5 s untouched,
// and winning NightCity's last level opens BackStreet on the menu with its twenty levels.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "MapRouteRun.h"
#include "data/SaveManager.h"
#include "parking/GameManagers.h"
#include "platform/core/Engine.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptPlayer.h"
#include "support/FreshIndustrialGame.h"

namespace kb {
namespace {

class BackStreetMap : public test::MapRouteRun
{
public:
    BackStreetMap() : MapRouteRun(Enums::GameModes::BackStreet) {}
};

/// Places per level: one up to level 6, two from level 7, three from level 15.
const int PLACES[21] = {0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3};

class BackStreetRoute : public BackStreetMap, public ::testing::WithParamInterface<int>
{
};

TEST_P(BackStreetRoute, ParksTheNewPlayersCarInEveryPlace) { PlayRoute(GetParam(), PLACES[GetParam()]); }

INSTANTIATE_TEST_SUITE_P(Levels, BackStreetRoute, ::testing::Range(1, 21),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

TEST_F(BackStreetMap, EveryLayoutStandsFiveSecondsUntouched)
{
    // BackStreet has no tutorial: a fresh install builds the selected level.
    for (int n = 1; n <= map.levelCount; ++n)
    {
        SCOPED_TRACE("level " + std::to_string(n));
        StandsFiveSecondsUntouched(n, false, n);
    }
}

TEST_F(BackStreetMap, PrizesRiseFromAboveNightCitysLast)
{
    Boot(1, false);
    ASSERT_EQ(manager()->levelData.levels.size(), std::size_t(map.levelCount) + 1) << "entry 0 and the twenty levels";
    int previous = 0;
    for (int n = 1; n <= map.levelCount; ++n)
    {
        SCOPED_TRACE("level " + std::to_string(n));
        const int prize = manager()->levelData.levels.at(std::size_t(n)).levelPrize;
        EXPECT_GT(prize, previous);
        previous = prize;
    }
    const int firstPrize = manager()->levelData.levels.at(1).levelPrize;
    // NightCity's catalogue, read the same way, ends below BackStreet's first prize.
    game.reset();
    game = std::make_unique<test::HeadlessGame>(test::FreshMapOptions(base, "NightCity", 1, false));
    ASSERT_TRUE(game->ok()) << game->bootError();
    ParkingLevelManager* night = GameManagerNightCity::instance();
    ASSERT_NE(night, nullptr);
    const int nightLast = night->levelData.levels.back().levelPrize;
    EXPECT_GT(firstPrize, nightLast) << "BackStreet pays the most of the three maps";
}

using NightCityWin = BackStreetMap;

TEST_F(NightCityWin, WinningNightCitysLastLevelOpensBackStreetWithTwentyLevels)
{
    const char* source = std::getenv("KB_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "tests run with KB_SOURCE_DIR set to the repository";
    auto script = LoadInputScript(test::MapRouteFile(source, "nightcity", 25).string());
    ASSERT_TRUE(script) << script.error();
    const double lastAction = script.value().back().time;
    game = std::make_unique<test::HeadlessGame>(test::FreshMapOptions(base, "NightCity", 25, true));
    ASSERT_TRUE(game->ok()) << game->bootError();
    // The player has every NightCity level open but has not won the last one yet.
    SaveManager::instance()->isUnlockedNightCity() = true;
    SaveManager::instance()->unlockedNightCity() = 25;
    ASSERT_FALSE(SaveManager::instance()->isUnlockedBackStreet());
    ParkingLevelManager* night = GameManagerNightCity::instance();
    ASSERT_NE(night, nullptr);
    game->engine().GetSystem<InputScriptPlayer>()->SetScript(std::move(script).value());
    ASSERT_TRUE(game->StepUntil([&] { return !night->updateControl; }, float(lastAction) + 5.0f));
    game->StepSeconds(1.0f);
    ASSERT_TRUE(game->State()["level"]["panels"]["success"].get<bool>());
    EXPECT_EQ(SaveManager::instance()->unlockedNightCity(), 26) << "the win counted";

    game->Tap("successMenu");
    ASSERT_TRUE(game->StepUntil([&] { return game->engine().activeScene().name() == "Menu"; }, 15.0f));
    game->StepSeconds(1.0f);
    EXPECT_TRUE(game->State()["menu"]["mapButtonsOpen"]["BackStreet"].get<bool>());
    EXPECT_TRUE(SaveManager::instance()->isUnlockedBackStreet());

    // The player opens the map's list: twenty levels, the first one chosen.
    game->TapAwayAttractFlight();
    game->Tap("Next");
    game->StepSeconds(0.6f);
    game->Tap("ModeBackStreet");
    game->StepSeconds(1.0f);
    const nlohmann::json list = game->State()["menu"]["levelLists"]["BackStreet"];
    EXPECT_EQ(list["itemCount"], 20);
    EXPECT_EQ(list["selectedIndex"], 0);
    EXPECT_EQ(game->inputFailures(), 0);
}

}  // namespace
}  // namespace kb
