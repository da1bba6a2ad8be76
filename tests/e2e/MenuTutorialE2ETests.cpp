// A new player's first minutes, played headless from a fresh install by pressing what is on
// screen: the logo, the menu with its tour (the greeting, the garage, its next button, the mode
// choice, Industrial, a held finger after the closing line), the play button the spotlight
// ends on, and the first level, where the driving tutorial starts. Both tours end stored.
#include <string>

#include <gtest/gtest.h>

#include "support/FreshInstall.h"
#include "support/MenuTour.h"

namespace kb {
namespace {

class FirstMinutes : public test::FreshInstall
{
public:
    FirstMinutes() : FreshInstall("menutour-e2e", "") {}
    nlohmann::json tour() { return test::MenuTourState(*game); }
};

TEST_F(FirstMinutes, FromTheLogoThroughTheMenuTourIntoTheDrivingTutorial)
{
    BootAtTheLogo();
    EXPECT_EQ(activeScene(), "Start");
    ASSERT_TRUE(game->StepUntil([&] { return activeScene() == "Menu"; }, 10.0f)) << "the logo leads to the menu";
    game->StepFrames(2);
    EXPECT_FALSE(menu()["attractFlight"].get<bool>()) << "a first start opens the menu at once";
    ASSERT_TRUE(tour().is_object()) << "and starts the tour";

    // The greeting, then each highlighted button in turn.
    const char* const spotlit[] = {nullptr, nullptr, "OpenGarage", "NextCar", "GarageNext", "ModeIndustrial", "", "PlayLevel"};
    for (int step = 1; step <= 7; ++step)
    {
        SCOPED_TRACE("step " + std::to_string(step));
        int reached = 0;
        ASSERT_TRUE(test::PlayMenuTourTo(*game, step, &reached)) << "reached step " << reached;
        if (spotlit[step] != nullptr)
        {
            EXPECT_EQ(tour()["spotlightTarget"], spotlit[step]);
        }
        EXPECT_EQ(tour()["stored"].get<bool>(), step == 7) << "stored at the last step, not before";
    }
    EXPECT_TRUE(shows("levelSelectIndustrial"));
    EXPECT_TRUE(shows("playMenu"));
    EXPECT_EQ(StoredSettingsFile().value("tutorial_menu", 0), 1) << "on disk before the level starts";

    game->StepSeconds(0.6f);
    game->Tap("PlayLevel");
    ASSERT_TRUE(game->StepUntil([&] { return activeScene() == "Industrial"; }, 5.0f)) << "the level loads";
    game->StepSeconds(0.5f);
    const nlohmann::json level = game->State()["level"];
    EXPECT_EQ(level["map"], "Industrial");
    EXPECT_EQ(level["levelIndex"], 0) << "the tutorial layout";
    ASSERT_TRUE(game->StepUntil([&] { return game->State()["tutorial"].value("index", 0) >= 1; }, 5.0f))
        << "the driving tutorial's first step";

    const nlohmann::json stored = StoredSettingsFile();
    EXPECT_EQ(stored.value("tutorial_menu", 0), 1);
    EXPECT_EQ(stored.value("tutorial_game", 0), 1);
    EXPECT_EQ(game->inputFailures(), 0) << "every control pressed was on screen";
}

}  // namespace
}  // namespace kb
