// The menu's controls sound as a finger presses them: each tap of a button clicks exactly once
// (not twice, not never), and Play starts the engine sound instead of a click. Read from the
// "sounds" state section, booted from the logo on an install whose tours were done.
#include <string>

#include <gtest/gtest.h>

#include "support/ToursDoneInstall.h"

namespace kb {
namespace {

class MenuControlSounds : public test::ToursDoneInstall
{
public:
    MenuControlSounds() : ToursDoneInstall("control-sounds") {}

    nlohmann::json played() { return game->State()["sounds"]["played"]; }
};

TEST_F(MenuControlSounds, EachButtonClicksOnceAndPlayStartsTheEngine)
{
    BootAtTheLogo();
    ASSERT_TRUE(game->StepUntil([&] { return activeScene() == "Menu"; }, 20.0f));
    game->StepSeconds(1.0f);
    game->TapAwayAttractFlight();
    game->StepSeconds(1.0f);

    const char* buttons[] = {"Settings", "Control", "SettingsBack", "OpenGarage", "NextCar",
                             "GarageBack", "Next", "ModeIndustrial"};
    for (const char* button : buttons)
    {
        SCOPED_TRACE(button);
        const int clicksBefore = played()["button"].get<int>();
        game->Tap(button);
        game->StepSeconds(1.0f);
        EXPECT_EQ(played()["button"].get<int>(), clicksBefore + 1);
    }

    const nlohmann::json before = played();
    game->Tap("PlayLevel");
    game->StepSeconds(1.0f);
    EXPECT_EQ(played()["button"], before["button"]) << "Play sounds the engine, not a click";
    EXPECT_EQ(played()["carStart"].get<int>(), before["carStart"].get<int>() + 1);
    EXPECT_EQ(game->inputFailures(), 0);
}

}  // namespace
}  // namespace kb
