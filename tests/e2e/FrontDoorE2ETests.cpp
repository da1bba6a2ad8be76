// The game's front door played headless from a fresh install whose tutorials were both done:
// the logo, the attract screen, the mode choice, a level picked by scrolling the Industrial
// list, the level it plays, and the way back to the menu through the logo. Only on-screen
// controls are pressed, by name, as a finger would.
#include <gtest/gtest.h>

#include "data/SaveManager.h"
#include "parking/GameManagers.h"
#include "support/ToursDoneInstall.h"

namespace kb {
namespace {

/// The level the save's counter opens the list on, and the lower open level the player
/// scrolls back to (so the scroll, not the opening position, picks the level played).
constexpr int UNLOCKED_INDUSTRIAL = 6;
constexpr int SCROLLED_TO_LEVEL = 4;

class FrontDoor : public test::ToursDoneInstall
{
public:
    FrontDoor() : ToursDoneInstall("frontdoor-e2e") {}
};

TEST_F(FrontDoor, FromTheLogoToAScrolledLevelAndBackThroughTheLogo)
{
    // A first session leaves a save with six Industrial levels open; the install's first
    // visit to the menu writes it.
    BootAtTheLogo();
    ASSERT_TRUE(game->StepUntil([&] { return activeScene() == "Menu"; }, 10.0f));
    SaveManager::instance()->unlockedIndustrial() = UNLOCKED_INDUSTRIAL;
    ASSERT_TRUE(SaveManager::instance()->Save());

    BootAtTheLogo();
    EXPECT_EQ(activeScene(), "Start");
    ASSERT_TRUE(game->StepUntil([&] { return activeScene() == "Menu"; }, 10.0f)) << "the logo leads to the menu";
    game->StepFrames(2);
    ASSERT_TRUE(menu()["attractFlight"].get<bool>()) << "the menu tour was done: the flight plays";
    EXPECT_TRUE(shows("touchToStart"));

    game->Tap("touchToStart");
    game->StepSeconds(1.8f);  // the fade to black, then the bars slide in
    EXPECT_FALSE(menu()["attractFlight"].get<bool>());
    EXPECT_TRUE(shows("menuDown"));

    game->Tap("Next");
    game->StepSeconds(0.7f);
    EXPECT_TRUE(shows("modeChoice"));
    game->Tap("ModeIndustrial");
    game->StepSeconds(1.0f);  // the list scrolls to its opening level and refreshes
    EXPECT_TRUE(shows("levelSelectIndustrial"));
    EXPECT_TRUE(shows("playMenu"));
    EXPECT_EQ(menu()["selectedLevelIndex"], UNLOCKED_INDUSTRIAL) << "the list opens on the highest open level";

    // Dragging right brings earlier levels in; slower than a fling (0.4 levels a second), the
    // list settles on the level the finger left.
    const float cellPixels = menu()["levelLists"]["Industrial"]["itemPixels"].get<float>();
    ASSERT_GT(cellPixels, 0.0f);
    game->Drag("levelSelectIndustrial",
               Vector2(cellPixels * float(UNLOCKED_INDUSTRIAL - SCROLLED_TO_LEVEL), 0.0f), 5.0f);
    game->StepSeconds(6.0f);
    EXPECT_EQ(menu()["selectedLevelIndex"], SCROLLED_TO_LEVEL);
    EXPECT_EQ(menu()["playPanel"]["stageText"], std::to_string(SCROLLED_TO_LEVEL) + " .Level");

    game->Tap("PlayLevel");
    ASSERT_TRUE(game->StepUntil([&] { return activeScene() == "Industrial"; }, 5.0f));
    game->StepSeconds(1.0f);
    ASSERT_NE(GameManagerIndustrial::instance(), nullptr);
    const nlohmann::json level = game->State()["level"];
    EXPECT_EQ(level["map"], "Industrial");
    EXPECT_EQ(level["level"], SCROLLED_TO_LEVEL);
    EXPECT_EQ(level["levelIndex"], SCROLLED_TO_LEVEL) << "the scrolled-to layout was built, not the tutorial";
    EXPECT_TRUE(level["updateControl"].get<bool>()) << "the level runs";

    game->Tap("pause");
    game->StepSeconds(0.5f);
    ASSERT_TRUE(game->State()["level"]["panels"]["pause"].get<bool>());
    game->Tap("pauseMenu");
    ASSERT_TRUE(game->StepUntil([&] { return activeScene() == "Start"; }, 3.0f)) << "the way back passes the logo";
    ASSERT_TRUE(game->StepUntil([&] { return activeScene() == "Menu"; }, 10.0f));
    game->StepSeconds(1.0f);
    EXPECT_FALSE(menu()["attractFlight"].get<bool>()) << "tapped away once this run";
    EXPECT_TRUE(shows("menuDown"));
    EXPECT_EQ(game->inputFailures(), 0) << "every control pressed was on screen";
}

}  // namespace
}  // namespace kb
