// The menu scene booted headless: the mode and level choice, the play panel, the loads it
// starts, the map buttons, the interstitial points and the hooks it leaves behind.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cameras/CameraFly.h"
#include "data/SaveManager.h"
#include "data/SettingsKeys.h"
#include "menus/GameMode.h"
#include "menus/UIManager.h"
#include "parking/GameManagers.h"
#include "parking/ScrollManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/services/AdServices.h"
#include "platform/services/LocalAdProvider.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/HeadlessGame.h"
#include "support/MenuPanels.h"

namespace kb {
namespace {

// Tests call Boot themselves, since they differ in scene and seed. Progress is then changed
// through the live SaveManager, and ReenterMenu makes the menu start again with it.
class MenuFlow : public ::testing::Test
{
protected:
    void Boot(const char* scene = "Menu", std::uint64_t seed = 1)
    {
        // The old game must be gone before the next is built: assigning the new pointer alone
        // would construct the second game while the first still lived, and both would use the same
        // singletons.
        game.reset();
        game = std::make_unique<test::HeadlessGame>(
            test::HeadlessGame::Options{.scene = scene, .seed = seed, .storedSettings = test::MENU_TOUR_DONE});
        ASSERT_TRUE(game->ok()) << game->bootError();
        game->StepSeconds(0.6f);  // the bars slide in, or the attract flight plays
        game->TapAwayAttractFlight();
    }
    /// The menu entered again (as from a level), after `prepare` changed the progress.
    template <class Prepare>
    void ReenterMenu(Prepare prepare)
    {
        // Runs before the load, because the menu works out open maps and shown levels at its
        // start. An attract flight is not tapped away here, so a test that may meet one does that
        // itself.
        prepare(*SaveManager::instance());
        game->engine().LoadSceneImmediate(game->engine().SceneIndexOf("Menu"));
        game->StepSeconds(0.6f);
    }
    nlohmann::json menu() { return game->State()["menu"]; }
    bool shows(const char* panel) { return test::IsMenuPanelShown(menu(), panel); }
    std::string activeScene() { return game->engine().activeScene().name(); }
    // Null when the active ad SDK is not the local provider. The tests use the result unchecked,
    // so they depend on the headless boot installing that one.
    LocalAdProvider* ads() { return dynamic_cast<LocalAdProvider*>(AdServicesSystem::Sdk()); }

    std::unique_ptr<test::HeadlessGame> game;
};

// `counter` is the map's unlocked counter, which goes one past the last level once the whole map
// is won. `expectedLevel` is 1-based and never exceeds the level count: counter 26 gives level 25
// on Industrial, counter 21 gives level 20 on BackStreet.
struct ShownLevelCase
{
    const char* name;
    Enums::GameModes map;
    int counter;
    const char* tapped;
    const char* expectedStage;
    int expectedLevel;
};
const ShownLevelCase SHOWN_LEVEL_CASES[] = {
    {"fresh Industrial opens on level 1", Enums::GameModes::Industrial, 1, "ModeIndustrial", "1 .Level", 1},
    {"Industrial counter 7 opens on level 7", Enums::GameModes::Industrial, 7, "ModeIndustrial", "7 .Level", 7},
    {"all 25 Industrial levels won shows level 25", Enums::GameModes::Industrial, 26, "ModeIndustrial", "25 .Level", 25},
    {"all 20 BackStreet levels won shows level 20", Enums::GameModes::BackStreet, 21, "ModeBackStreet", "20 .Level", 20},
    {"NightCity counter 5 opens on level 5", Enums::GameModes::NightCity, 5, "ModeNightCity", "5 .Level", 5},
};

// One boot serves the whole table. A case sets the counter and the open flag of its own map before
// the menu starts again, so progress left by earlier cases on other maps does not change what it
// expects.
TEST_F(MenuFlow, AMapButtonShowsItsHighestOpenLevelClampedToTheLevelCount)
{
    Boot();
    for (const ShownLevelCase& c : SHOWN_LEVEL_CASES)
    {
        SCOPED_TRACE(c.name);
        ReenterMenu([&](SaveManager& save) {
            save.progressOf(c.map).unlocked = c.counter;
            save.progressOf(c.map).isUnlocked = true;
        });
        game->Tap("Next");
        game->StepSeconds(0.6f);
        game->Tap(c.tapped);
        game->StepSeconds(0.7f);  // past the list's half-second refresh
        EXPECT_EQ(menu()["playPanel"]["stageText"], c.expectedStage);
        EXPECT_EQ(menu()["selectedLevelIndex"], c.expectedLevel);
        EXPECT_EQ(GameMode::gameModes(), c.map);
        EXPECT_TRUE(shows("playMenu"));
        EXPECT_EQ(game->inputFailures(), 0);
    }
}

TEST_F(MenuFlow, NoButtonsCaptionRunsUnderItsIcon)
{
    Boot();
    std::vector<Button*> buttons;
    game->engine().activeScene().FindObjectsOfType<Button>(buttons, true);
    int checked = 0;
    for (Button* button : buttons)
    {
        const RectTransform* icon = nullptr;
        const RectTransform* label = nullptr;
        for (Transform* child : button->transform().children())
        {
            if (child->gameObject().name == "Icon")
                icon = child->gameObject().GetComponent<RectTransform>();
            if (child->gameObject().name == "Label")
                label = child->gameObject().GetComponent<RectTransform>();
        }
        // Buttons without both an icon and a label have nothing to compare. The count checked
        // after the loop keeps the test from passing when the children are renamed and no button
        // qualifies.
        if (icon == nullptr || label == nullptr)
            continue;
        SCOPED_TRACE(button->gameObject().name);
        Vector3 iconCorners[4], labelCorners[4];
        icon->GetWorldCorners(iconCorners);
        label->GetWorldCorners(labelCorners);
        // Compares the icon's right edge with the left edge of the caption's box, with half a unit
        // of slack for rounding.
        EXPECT_LE(iconCorners[2].x, labelCorners[0].x + 0.5f) << "the caption's box starts right of the icon";
        ++checked;
    }
    EXPECT_GT(checked, 3) << "the menu's bar and panel buttons were found";
}

TEST_F(MenuFlow, ALockedMapCardSaysWhatOpensItUntilItOpens)
{
    Boot();
    // False also when the card or its hint is not found, and when the panel around it is closed.
    // That is why the mode choice is opened before the hints are read.
    auto hintShown = [&](const char* card) {
        GameObject* object = game->Find(card);
        GameObject* hint = object != nullptr ? object->FindInChildren("LockedHint") : nullptr;
        return hint != nullptr && hint->activeInHierarchy();
    };
    game->Tap("Next");
    game->StepSeconds(0.6f);
    ASSERT_TRUE(shows("modeChoice"));
    EXPECT_TRUE(hintShown("ModeNightCity"));
    EXPECT_TRUE(hintShown("ModeBackStreet"));
    EXPECT_FALSE(hintShown("ModeIndustrial")) << "an open map has none";

    // Sets the flag of one map, so BackStreet's hint, checked again at the end, shows that the
    // cards open independently.
    ReenterMenu([](SaveManager& save) { save.progressOf(Enums::GameModes::NightCity).isUnlocked = true; });
    game->TapAwayAttractFlight();
    game->Tap("Next");
    game->StepSeconds(0.6f);
    EXPECT_FALSE(hintShown("ModeNightCity")) << "it goes with the lock";
    EXPECT_TRUE(hintShown("ModeBackStreet"));
}

TEST_F(MenuFlow, ThePlayPanelShowsTheLevelsReward)
{
    Boot();
    game->Tap("Next");
    game->StepSeconds(0.6f);
    game->Tap("ModeIndustrial");
    game->StepSeconds(0.2f);
    const std::vector<int>& prizes = GameMode::instance()->levelPrizes[0];
    // Guards the text checks below: they mean something only if the first map has a prize table
    // with entries.
    ASSERT_GT(prizes.size(), 1u);
    EXPECT_NE(menu()["playPanel"]["earnGoldText"], "-");
    EXPECT_NE(menu()["playPanel"]["earnGoldText"], "");
}

TEST_F(MenuFlow, NightCityPlayLoadsNightCityWithTheShownLevel)
{
    Boot();
    // Sets NightCity's counter but not its open flag. The menu's start has to derive the flag from
    // Industrial's 26, or the tap on the card would lead nowhere.
    ReenterMenu([](SaveManager& save) {
        save.unlockedIndustrial() = 26;  // NightCity opens from this at the menu's start
        save.unlockedNightCity() = 4;
    });
    game->Tap("Next");
    game->StepSeconds(0.6f);
    game->Tap("ModeNightCity");
    game->StepSeconds(0.7f);
    game->Tap("PlayLevel");
    // The load runs over several frames behind the loading panel, so the test steps until the
    // scene has changed and gives up after 3 s of game time.
    ASSERT_TRUE(game->StepUntil([&] { return activeScene() == "NightCity"; }, 3.0f));
    EXPECT_EQ(SaveManager::instance()->selectedLevel, 4);
    EXPECT_EQ(GameMode::gameModes(), Enums::GameModes::NightCity);
}

// The taps must leave no trace: no panel slides in, and the chosen map stays Industrial, so a
// later play could not start a closed map.
TEST_F(MenuFlow, ALockedMapButtonDoesNothing)
{
    Boot();
    game->Tap("Next");
    game->StepSeconds(0.6f);
    game->Tap("ModeNightCity");
    game->Tap("ModeBackStreet");
    game->StepSeconds(0.3f);
    EXPECT_FALSE(shows("playMenu"));
    EXPECT_FALSE(shows("levelSelectNightCity"));
    EXPECT_EQ(GameMode::gameModes(), Enums::GameModes::Industrial);
    EXPECT_FALSE(menu()["mapButtonsOpen"]["NightCity"].get<bool>());
}

TEST_F(MenuFlow, AMapOpenedDuringTheRunIsOpenOnTheWayBack)
{
    Boot();
    ASSERT_FALSE(SaveManager::instance()->isUnlockedNightCity());
    // Winning the whole of Industrial changes just the counter. The next menu start turns that
    // into an open NightCity, in the button as well as in the SaveManager, and leaves BackStreet
    // closed.
    ReenterMenu([](SaveManager& save) { save.unlockedIndustrial() = 26; });
    EXPECT_TRUE(menu()["mapButtonsOpen"]["NightCity"].get<bool>());
    EXPECT_FALSE(menu()["mapButtonsOpen"]["BackStreet"].get<bool>());
    EXPECT_TRUE(SaveManager::instance()->isUnlockedNightCity());
}

TEST_F(MenuFlow, ASecondPlayTapWhileLoadingStartsNoSecondLoad)
{
    Boot();
    game->Tap("Next");
    game->StepSeconds(0.6f);
    game->Tap("ModeIndustrial");
    game->StepSeconds(0.1f);
    // GameMode's methods are called directly, so the result does not depend on whether the loading
    // panel catches the taps.
    GameMode::instance()->PlayLevel();
    const int level = SaveManager::instance()->selectedLevel;
    GameMode::instance()->SetIndustrialUI(5);  // a later tap must not store this one
    GameMode::instance()->PlayLevel();
    // Free drive goes through the same guard: the scene being loaded must remain Industrial.
    GameMode::instance()->ModeFree();
    EXPECT_EQ(GameMode::instance()->loadingScene(), "Industrial");
    EXPECT_EQ(SaveManager::instance()->selectedLevel, level);
    EXPECT_TRUE(menu()["loading"]["isLoading"].get<bool>());
    EXPECT_TRUE(shows("loading"));
    ASSERT_TRUE(game->StepUntil([&] { return activeScene() == "Industrial"; }, 3.0f));
}

TEST_F(MenuFlow, FreeDriveLoadsTheFreeScene)
{
    Boot();
    game->Tap("Next");
    game->StepSeconds(0.6f);
    game->Tap("ModeFree");
    // Two frames are enough for the load to report progress, which is read while the menu is still
    // the running scene.
    game->StepFrames(2);
    EXPECT_GT(GameMode::instance()->loadProgress(), 0.0f);
    ASSERT_TRUE(game->StepUntil([&] { return activeScene() == "Free"; }, 3.0f));
}

TEST_F(MenuFlow, ClosingTheModeChoiceShowsAnInterstitialAboutHalfTheTimeNeverOnOpening)
{
    int shownOnClose = 0;
    const int runs = 10;
    // The seeds are fixed, so the outcome is the same on every run of the test. With an even
    // chance, ten equal outcomes would come up for about 2 in 1024 sets of seeds, so a count
    // strictly between 0 and 10 shows a real choice.
    for (int seed = 1; seed <= runs; ++seed)
    {
        SCOPED_TRACE(seed);
        Boot("Menu", std::uint64_t(seed));
        // Without a loaded interstitial the close could show none whatever the draw, and the count
        // would stay at 0.
        game->StepSeconds(2.0f);  // an interstitial has loaded by now
        game->Tap("Next");
        game->StepSeconds(0.6f);
        EXPECT_FALSE(ads()->isShowing()) << "opening never shows one";
        game->Tap("NextBack");
        game->StepFrames(2);
        shownOnClose += ads()->isShowing() ? 1 : 0;
    }
    EXPECT_GT(shownOnClose, 0);
    EXPECT_LT(shownOnClose, runs);
}

TEST_F(MenuFlow, PanelHandlersSlideTheirPanelsInAndOut)
{
    // `hidesBars` says whether the open panel replaces the menu's bottom bar (the mode choice and
    // the garage) or lies over it. Either way the bar must be back after closing.
    struct PanelCase { const char* open; const char* close; const char* panel; bool hidesBars; };
    const PanelCase cases[] = {
        {"Next", "NextBack", "modeChoice", true},
        {"OpenGarage", "GarageBack", "garage", true},
        {"Settings", "SettingsBack", "settings", false},
        {"DailyBonus", "DailyBonusBack", "dailyBonus", false},
        {"Gift", "GiftBack", "gifts", false},
        {"RateStar", "RateStarBack", "rateUs", false},
    };
    Boot();
    for (const PanelCase& c : cases)
    {
        SCOPED_TRACE(c.open);
        // Compared within the case, because the ad loop below may tap before the close button is
        // up, and such misses must not count against the next panel.
        const int failuresBefore = game->inputFailures();
        game->Tap(c.open);
        game->StepSeconds(0.7f);
        EXPECT_TRUE(shows(c.panel));
        EXPECT_EQ(shows("menuDown"), !c.hidesBars);
        game->Tap(c.close);
        game->StepSeconds(0.7f);
        EXPECT_FALSE(shows(c.panel));
        EXPECT_TRUE(shows("menuDown"));
        EXPECT_EQ(game->inputFailures(), failuresBefore);
        // A closing interstitial covers the menu until its close button shows.
        for (int tries = 0; tries < 20 && ads()->isShowing(); ++tries)
        {
            // At most 20 tries, so 10 s of game time, before the case gives up on the ad.
            game->StepSeconds(0.5f);
            game->Tap("adClose");
            game->StepFrames(2);
        }
    }
}

TEST_F(MenuFlow, LeavingTheMenuRemovesItsCoinHook)
{
    Boot();
    EXPECT_EQ(SaveManager::moneyTextHook(), UIManager::instance());
    // Leaves the menu while the SaveManager lives on. A hook still pointing at the UIManager would
    // then be called by the next change of money.
    game->engine().LoadSceneImmediate(0);
    game->StepFrames(1);
    EXPECT_EQ(SaveManager::moneyTextHook(), nullptr);
    SaveManager::instance()->SetPlayerMoney(1234);  // reached a destroyed text before
    EXPECT_EQ(SaveManager::instance()->PlayerMoney(), 1234);
}

TEST_F(MenuFlow, ReturningThroughTheLogoKeepsTheOneSaveManagerWithoutLoadingIt)
{
    // Starts at the logo, which moves on to the menu by itself. Loading scene 0 later takes the
    // same path a second time.
    Boot("Start");
    ASSERT_TRUE(game->StepUntil([&] { return activeScene() == "Menu"; }, 5.0f));
    SaveManager* first = SaveManager::instance();
    first->SetPlayerMoney(4321);  // in memory only: a second load would bring back the file's 4000
    game->engine().LoadSceneImmediate(0);
    game->StepFrames(1);
    ASSERT_TRUE(game->StepUntil([&] { return activeScene() == "Menu"; }, 5.0f));
    game->StepFrames(2);
    EXPECT_EQ(SaveManager::instance(), first);
    EXPECT_EQ(SaveManager::instance()->PlayerMoney(), 4321);
    EXPECT_EQ(menu()["moneyText"], "4,321");
    // The second pass must not leave another SaveManager beside the first. The pointer check above
    // would miss a duplicate that never became the instance.
    EXPECT_EQ(FindObjectsOfType<SaveManager>().size(), 1u);
}

TEST_F(MenuFlow, ALevelsGarageButtonOpensTheMenuOnTheGarage)
{
    Boot("Industrial");
    StoredSettings::SetInt(SettingsKeys::TUTORIAL_GAME, 1);
    game->StepFrames(2);
    ASSERT_NE(GameManagerIndustrial::instance(), nullptr);
    // The request crosses a scene change: the level sets a static flag, and the menu reads it at
    // its start and clears it. If it stayed set, later visits to the menu would open on the garage
    // too.
    GameManagerIndustrial::instance()->Garage();
    game->StepFrames(1);
    ASSERT_TRUE(game->StepUntil([&] { return activeScene() == "Menu"; }, 5.0f));
    game->StepSeconds(1.5f);
    EXPECT_TRUE(shows("garage"));
    EXPECT_FALSE(shows("menuDown"));
    EXPECT_FALSE(shows("leftColumn"));
    EXPECT_FALSE(CameraFly::isOpenGarage()) << "read once";
}

TEST_F(MenuFlow, ALevelsRestartReloadsTheSameScene)
{
    Boot("Industrial");
    game->StepFrames(2);
    ASSERT_NE(GameManagerIndustrial::instance(), nullptr);
    GameManagerIndustrial::instance()->Restart();
    // Two frames must be enough, so a restart that went through the menu or a longer load would
    // fail here.
    game->StepFrames(2);
    EXPECT_EQ(activeScene(), "Industrial");
}

}  // namespace
}  // namespace kb
