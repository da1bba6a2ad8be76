// The NightCity map played headless from a fresh save: a recorded route per level parks the
// car a new player drives in every place of its level, every layout stands for 5 s untouched,
// and winning Industrial's last level opens NightCity on the menu.
#include <string>

#include <gtest/gtest.h>

#include "MapRouteRun.h"
#include "data/SaveManager.h"
#include "parking/GameManagers.h"
#include "platform/core/Engine.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/RaveltController.h"
#include "support/FreshIndustrialGame.h"

namespace kb {
namespace {

// Fixes the map to NightCity; the folder, the boot and the route playing come from the base
// fixture.
class NightCityMap : public test::MapRouteRun
{
public:
    NightCityMap() : MapRouteRun(Enums::GameModes::NightCity) {}
};

/// Places per level: one up to level 4, two from level 5, three in 14, 15, 17–25 but 16.
const int PLACES[26] = {0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3};

// Adds the level number as a parameter, so each level runs as a test of its own with its own game
// and folder.
class NightCityRoute : public NightCityMap, public ::testing::WithParamInterface<int>
{
};

// The parameter is both the level to play and the index into PLACES, which is why that table
// starts with an unused 0.
TEST_P(NightCityRoute, ParksTheNewPlayersCarInEveryPlace) { PlayRoute(GetParam(), PLACES[GetParam()]); }

// The end of Range is exclusive, so this runs levels 1 to 25, the last index of PLACES. A new
// level needs a new entry there as well as a larger end here.
INSTANTIATE_TEST_SUITE_P(Levels, NightCityRoute, ::testing::Range(1, 26),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

TEST_F(NightCityMap, EveryLayoutStandsFiveSecondsUntouched)
{
    // NightCity has no tutorial: a fresh install builds the selected level.
    for (int n = 1; n <= map.levelCount; ++n)
    {
        // One test walks through all levels, so the trace is what tells which of them failed.
        SCOPED_TRACE("level " + std::to_string(n));
        // Each call boots again, which replaces the previous level's game. The level number is
        // passed twice because here the catalogue entry built has the same number as the level
        // selected.
        StandsFiveSecondsUntouched(n, false, n);
    }
}

// Static renderers are the ones that may be merged. The driven car moves, so a single static part
// would stay behind or be drawn in the wrong place.
TEST_F(NightCityMap, SceneryAndParkedCarsMayBeMergedButThePlayersCarNever)
{
    Boot(1, false);
    game->StepSeconds(0.5f);
    const auto* car = FindObjectOfType<RaveltPhysics::RaveltController>();
    ASSERT_NE(car, nullptr);
    const std::vector<MeshRenderer*> carLooks = car->gameObject().GetComponentsInChildren<MeshRenderer>(true);
    // Without this an empty list would let the loop below pass with nothing checked.
    ASSERT_FALSE(carLooks.empty());
    for (const MeshRenderer* renderer : carLooks)
        EXPECT_FALSE(renderer->isStatic) << "the driven car's " << renderer->gameObject().name;
    int parkedLooks = 0;
    for (const GameObject* root : game->engine().activeScene().rootObjects())
    {
        // Searching backwards from position 0 can match only at the start of the name, so any
        // other result means the root does not begin with Parked_ and is skipped.
        if (root->name.rfind("Parked_", 0) != 0)
            continue;
        for (const MeshRenderer* renderer : root->GetComponentsInChildren<MeshRenderer>(true))
        {
            ++parkedLooks;
            EXPECT_TRUE(renderer->isStatic) << "a parked car's " << renderer->gameObject().name;
        }
    }
    EXPECT_GT(parkedLooks, 0) << "level 1 has parked cars";
    int scenery = 0;
    for (const MeshRenderer* renderer : MeshRenderer::all())
        scenery += renderer->isStatic ? 1 : 0;
    // The static count includes the parked cars, so they are added to the bound. With 10 car
    // renderers and 40 parked ones at least 51 must be static, which leaves 11 or more that belong
    // to neither.
    EXPECT_GT(scenery, int(carLooks.size()) + parkedLooks) << "the city's own scenery is static too";
}

TEST_F(NightCityMap, PrizesRiseAboveIndustrialsAndTheListCellsAreRed)
{
    Boot(1, false);
    const int firstPrize = manager()->levelData.levels.at(1).levelPrize;
    // Starting from 0 also requires the first prize to be positive. The comparison is strict, so
    // two levels in a row with equal prizes fail.
    int previous = 0;
    for (int n = 1; n <= map.levelCount; ++n)
    {
        SCOPED_TRACE("level " + std::to_string(n));
        EXPECT_GT(manager()->levelData.levels.at(std::size_t(n)).levelPrize, previous);
        previous = manager()->levelData.levels.at(std::size_t(n)).levelPrize;
    }
    EXPECT_GT(firstPrize, 1000) << "NightCity starts where Industrial's late levels are";
    EXPECT_EQ(map.levelListTint, Color::FromBytes(255, 100, 100, 140));
}

using IndustrialWin = NightCityMap;

TEST_F(IndustrialWin, WinningIndustrialsLastLevelOpensNightCityOnTheMenu)
{
    // The route is loaded before the game is started, so a missing or unreadable file fails the
    // test without a boot.
    const char* source = std::getenv("KB_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "tests run with KB_SOURCE_DIR set to the repository";
    auto script = LoadInputScript(test::IndustrialRouteFile(source, 25).string());
    ASSERT_TRUE(script) << script.error();
    const double lastAction = script.value().back().time;
    // Boot would start this fixture's own map, NightCity, so the Industrial game is constructed
    // directly. It still uses base and game, and TearDown cleans it up as usual.
    game = std::make_unique<test::HeadlessGame>(test::FreshIndustrialOptions(base, 25, true));
    ASSERT_TRUE(game->ok()) << game->bootError();
    // The player has every Industrial level open but has not won the last one yet.
    SaveManager::instance()->unlockedIndustrial() = 25;
    // Shows that NightCity is still closed at 25, so the open button at the end can only come from
    // the win, which raises the count to 26.
    ASSERT_FALSE(SaveManager::instance()->isUnlockedNightCity());
    ParkingLevelManager* industrial = GameManagerIndustrial::instance();
    ASSERT_NE(industrial, nullptr);
    game->engine().GetSystem<InputScriptPlayer>()->SetScript(std::move(script).value());
    // Stepping stops as soon as the level gives up control. The 5 s beyond the last action leave
    // time for the win to register, and a route that never ends the level fails here.
    ASSERT_TRUE(game->StepUntil([&] { return !industrial->updateControl; }, float(lastAction) + 5.0f));
    game->StepSeconds(1.0f);
    ASSERT_TRUE(game->State()["level"]["panels"]["success"].get<bool>());
    EXPECT_EQ(SaveManager::instance()->unlockedIndustrial(), 26) << "the win counted";

    game->Tap("successMenu");
    // Leaving the level loads another scene, so the industrial pointer must not be used from here
    // on.
    ASSERT_TRUE(game->StepUntil([&] { return game->engine().activeScene().name() == "Menu"; }, 15.0f));
    game->StepSeconds(1.0f);
    EXPECT_TRUE(game->State()["menu"]["mapButtonsOpen"]["NightCity"].get<bool>());
    // The next map stays closed, so the win opened NightCity and not the whole list.
    EXPECT_FALSE(game->State()["menu"]["mapButtonsOpen"]["BackStreet"].get<bool>());
}

}  // namespace
}  // namespace kb
