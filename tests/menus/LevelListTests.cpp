// The maps' level-select lists in the menu booted headless: what each cell shows, the tints,
// the selection rule while scrolling past the open levels, and taps that choose nothing.

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "data/SaveManager.h"
#include "menus/GameMode.h"
#include "menus/UIManager.h"
#include "parking/ScrollManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/HeadlessGame.h"

namespace kb {
namespace {

class LevelList : public ::testing::Test
{
protected:
    /// The menu with `counter` as the map's unlocked counter, its list open (through the
    /// mode choice, as a player opens it) and settled past its half-second refresh.
    void Open(Enums::GameModes map, int counter)
    {
        game.reset();
        game = std::make_unique<test::HeadlessGame>(
            test::HeadlessGame::Options{.scene = "Menu", .storedSettings = test::MENU_TOUR_DONE});
        ASSERT_TRUE(game->ok()) << game->bootError();
        SaveManager& save = *SaveManager::instance();
        save.progressOf(map).unlocked = counter;
        save.progressOf(map).isUnlocked = true;
        game->engine().LoadSceneImmediate(game->engine().SceneIndexOf("Menu"));
        game->StepSeconds(0.6f);
        game->TapAwayAttractFlight();
        m_map = &ParkingMaps::Of(map);
        game->Tap("Next");
        game->StepSeconds(0.6f);
        game->Tap(std::string("Mode") + m_map->sceneName);
        game->StepSeconds(1.0f);
        ASSERT_NE(view(), nullptr);
        ASSERT_EQ(game->inputFailures(), 0);
    }
    LevelListView* view() const
    {
        const GameObject* panel = UIManager::instance()->levelSelect[m_map->index()];
        return panel != nullptr ? panel->GetComponentInChildren<LevelListView>(true) : nullptr;
    }
    nlohmann::json list() { return game->State()["menu"]["levelLists"][m_map->sceneName]; }
    /// The active cell that shows `level` (1-based); null when it is scrolled out of view.
    LevelListCell* CellOf(int level) const
    {
        for (RecyclingScrollCellBase* cell : view()->cells())
            if (cell->gameObject().activeInHierarchy() && cell->index() == level - 1)
                return dynamic_cast<LevelListCell*>(cell);
        return nullptr;
    }
    /// Drags the list by `levels` items (positive brings later levels in), slower than a
    /// fling (under 0.5 items per second), so it settles on the item the finger left.
    void Scroll(float levels)
    {
        const float pixels = list()["itemPixels"].get<float>();
        const float seconds = std::fabs(levels) * 2.5f;
        game->Drag(std::string("levelSelect") + m_map->sceneName, Vector2(-levels * pixels, 0.0f), seconds);
        game->StepSeconds(seconds + 1.0f);
    }

    std::unique_ptr<test::HeadlessGame> game;
    const ParkingMap* m_map = nullptr;
};

void ExpectColor(const Color& actual, const Color& expected)
{
    // The tints are byte colours: half a step of 1/255 covers their float round trip.
    EXPECT_NEAR(actual.r, expected.r, 0.002f);
    EXPECT_NEAR(actual.g, expected.g, 0.002f);
    EXPECT_NEAR(actual.b, expected.b, 0.002f);
    EXPECT_NEAR(actual.a, expected.a, 0.002f);
}

TEST_F(LevelList, ScrollingPastTheOpenLevelsShowsALockAndKeepsTheLevelToPlay)
{
    Open(Enums::GameModes::Industrial, 7);
    EXPECT_EQ(list()["selectedIndex"], 6);
    EXPECT_EQ(GameMode::instance()->selectedLevelIndex, 7);

    Scroll(2.0f);
    EXPECT_EQ(list()["selectedIndex"], 8) << "the list rests on level 9";
    EXPECT_EQ(GameMode::instance()->selectedLevelIndex, 7) << "a locked level is not the one to play";
    EXPECT_EQ(game->State()["menu"]["playPanel"]["stageText"], "7 .Level");
    LevelListCell* nine = CellOf(9);
    ASSERT_NE(nine, nullptr);
    EXPECT_TRUE(nine->lockObj->activeSelf());
    EXPECT_FALSE(nine->message->gameObject().activeSelf());
    ExpectColor(nine->image->color, m_map->levelListTint);

    // Back on an open level, that level is the one to play again.
    Scroll(-3.0f);
    EXPECT_EQ(list()["selectedIndex"], 5);
    EXPECT_EQ(GameMode::instance()->selectedLevelIndex, 6);
    ExpectColor(CellOf(6)->image->color, ParkingMaps::LEVEL_LIST_SELECTED_TINT);
}

TEST_F(LevelList, LockedCellsShowALockWithTheirNumberOpenCellsTheNumber)
{
    Open(Enums::GameModes::Industrial, 3);
    struct CellCase { const char* name; int level; bool isLocked; };
    const CellCase cases[] = {
        {"level 1 is always open", 1, false},
        {"the highest open level", 3, false},
        {"the first locked level", 4, true},
        {"a further locked level", 5, true},
    };
    for (const CellCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LevelListCell* cell = CellOf(c.level);
        ASSERT_NE(cell, nullptr) << "in view round the opening level";
        EXPECT_EQ(cell->lockObj->activeSelf(), c.isLocked);
        EXPECT_EQ(cell->message->gameObject().activeSelf(), !c.isLocked);
        EXPECT_EQ(cell->message->text, std::to_string(c.level));
        if (c.isLocked)
        {
            EXPECT_EQ(cell->lockNumber->text, std::to_string(c.level)) << "the lock carries the number";
        }
    }
}

struct TintCase { const char* name; Enums::GameModes map; };
const TintCase TINT_CASES[] = {
    {"Industrial's other cells are white", Enums::GameModes::Industrial},
    {"NightCity's other cells are tinted red", Enums::GameModes::NightCity},
    {"BackStreet's other cells are white", Enums::GameModes::BackStreet},
};

TEST_F(LevelList, TheSelectedOpenLevelIsBlueTheOthersTakeTheMapsTint)
{
    for (const TintCase& c : TINT_CASES)
    {
        SCOPED_TRACE(c.name);
        Open(c.map, 4);
        ExpectColor(CellOf(4)->image->color, ParkingMaps::LEVEL_LIST_SELECTED_TINT);
        ExpectColor(CellOf(3)->image->color, m_map->levelListTint);
        ExpectColor(CellOf(5)->image->color, m_map->levelListTint);
    }
    const Color red = ParkingMaps::Of(Enums::GameModes::NightCity).levelListTint;
    EXPECT_LT(red.g, red.r);
    EXPECT_LT(red.b, red.r);
}

TEST_F(LevelList, BackStreetListsTwentyLevels)
{
    Open(Enums::GameModes::BackStreet, 21);
    EXPECT_EQ(list()["itemCount"], 20);
    EXPECT_EQ(list()["selectedIndex"], 19) << "all won: the last level";
    Scroll(5.0f);  // past the end: it springs back to the last level
    EXPECT_EQ(list()["selectedIndex"], 19);
    EXPECT_NEAR(list()["position"].get<float>(), 19.0f, 0.01f);
    EXPECT_EQ(CellOf(21), nullptr);
    ASSERT_NE(CellOf(20), nullptr);
    EXPECT_EQ(CellOf(20)->message->text, "20");
}

TEST_F(LevelList, ATapOnACellChoosesNothing)
{
    Open(Enums::GameModes::Industrial, 10);
    const float position = list()["position"].get<float>();
    LevelListCell* neighbour = CellOf(9);
    ASSERT_NE(neighbour, nullptr);
    // The cell to the left of the selected one, tapped where it is on screen.
    neighbour->gameObject().name = "tappedCell";
    game->Tap("tappedCell");
    game->StepSeconds(1.0f);
    EXPECT_EQ(game->inputFailures(), 0);
    EXPECT_EQ(list()["selectedIndex"], 9);
    EXPECT_NEAR(list()["position"].get<float>(), position, 0.001f);
    EXPECT_EQ(GameMode::instance()->selectedLevelIndex, 10);
}

}  // namespace
}  // namespace kb
