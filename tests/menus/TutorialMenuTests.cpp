// The menu tour of a first visit, booted headless on a fresh install: the typed greeting and
// its prompt, the spotlight that leads through the garage to the Industrial list, the blockers
// round it, the key stored at the last step, and the spotlight on its button at the game's
// screen sizes.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "data/SettingsKeys.h"
#include "menus/MainMenu.h"
#include "menus/TutorialMenu.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/input/Input.h"
#include "platform/storage/StoredSettings.h"
#include "services/LocalizationService.h"
#include "support/HeadlessGame.h"
#include "support/MenuPanels.h"
#include "support/MenuTour.h"

namespace kb {
namespace {

class MenuTour : public ::testing::Test
{
protected:
    /// A fresh install's menu at `width` x `height` pixels; the tour is created on its first frame.
    void Boot(int width = 1280, int height = 720)
    {
        game.reset();
        game = std::make_unique<test::HeadlessGame>(test::HeadlessGame::Options{.scene = "Menu"});
        ASSERT_TRUE(game->ok()) << game->bootError();
        Input::SetScreenSize(width, height);
        game->StepFrames(1);
        ASSERT_NE(tour(), nullptr) << "a first visit starts the tour";
    }
    TutorialMenu* tour()
    {
        GameObject* root = FindGameObject("TutorialMenu");
        return root != nullptr ? root->GetComponent<TutorialMenu>() : nullptr;
    }
    nlohmann::json state() { return test::MenuTourState(*game); }
    int step() { return state().value("step", 0); }
    /// Replaces the greeting's text before it is typed (it starts 0.5 s after the tour).
    void Greeting(const std::string& text) { LocalizationService::Instance()->localizationLibrary["helloDriver"] = text; }
    bool shows(const char* panel) { return test::IsMenuPanelShown(game->State()["menu"], panel); }

    std::unique_ptr<test::HeadlessGame> game;
};

struct TypingCase
{
    const char* name;
    const char* text;
    int letters;  ///< characters, not bytes
    float letterPause;
};
const TypingCase TYPING_CASES[] = {
    {"thirty letters at the default pause", "Hello, driver! Park with care.", 30, 0.1f},
    {"letters of two and three bytes count once", "Çok güzel! Şimdi garaja gidelim…", 32, 0.1f},
    {"a quicker pause", "Welcome to Kerbside, driver!", 28, 0.05f},
};

TEST_F(MenuTour, AGreetingTakesOnePausePerLetterThenShowsThePrompt)
{
    for (const TypingCase& c : TYPING_CASES)
    {
        SCOPED_TRACE(c.name);
        Boot();
        Greeting(c.text);
        tour()->letterPause = c.letterPause;
        const float lastLetter = float(c.letters - 1) * c.letterPause;
        const float typingSeconds = float(c.letters) * c.letterPause;
        // Step 1 comes 0.5 s after the start; checked two frames (1/60 s) either side.
        constexpr float MARGIN = 0.033f;
        game->StepSeconds(TutorialMenu::STEP_DELAY + lastLetter - MARGIN);
        EXPECT_EQ(step(), 1);
        EXPECT_LT(state()["text"].get<std::string>().size(), std::string(c.text).size()) << "the last letter is to come";
        game->StepSeconds(2.0f * MARGIN);
        EXPECT_EQ(state()["text"], c.text) << "whole letters, in order";
        game->StepSeconds(typingSeconds - lastLetter - 2.0f * MARGIN);
        EXPECT_TRUE(state()["typing"].get<bool>()) << "the last letter's pause";
        EXPECT_FALSE(state()["prompt"].get<bool>());
        game->StepSeconds(2.0f * MARGIN);
        EXPECT_FALSE(state()["typing"].get<bool>());
        EXPECT_TRUE(state()["prompt"].get<bool>()) << "the prompt follows the last letter's pause";
    }
}

TEST_F(MenuTour, ATapWhileTheGreetingIsTypedDoesNothingTheNextNeedsThePrompt)
{
    Boot();
    Greeting("Hello, driver! Park with care.");
    game->StepSeconds(TutorialMenu::STEP_DELAY + 1.0f);
    ASSERT_TRUE(state()["typing"].get<bool>());
    game->Tap("backgroundImage");
    game->StepSeconds(0.5f);
    EXPECT_EQ(step(), 1) << "a tap while typing";
    EXPECT_TRUE(state()["typing"].get<bool>()) << "and the typing goes on";

    // A finger put down while typing and still held when the prompt shows is no new tap.
    game->Press("backgroundImage");
    ASSERT_TRUE(game->StepUntil([&] { return state()["prompt"].get<bool>(); }, 3.0f));
    game->StepSeconds(0.3f);
    EXPECT_EQ(step(), 1) << "a press held from before the prompt";
    game->Release("backgroundImage");
    game->StepFrames(2);
    game->Tap("backgroundImage");
    game->StepFrames(3);
    EXPECT_EQ(step(), 2);
    EXPECT_EQ(state()["spotlightTarget"], "OpenGarage");
    EXPECT_TRUE(state()["masking"].get<bool>());
}

TEST_F(MenuTour, TheSpotlightLetsOnlyItsButtonBeTapped)
{
    Boot();
    ASSERT_TRUE(test::PlayMenuTourTo(*game, 2));
    game->StepSeconds(0.6f);
    struct BlockedCase { const char* control; const char* panel; };
    const BlockedCase blocked[] = {{"Next", "modeChoice"}, {"Settings", "settings"}, {"DailyBonus", "dailyBonus"}};
    for (const BlockedCase& c : blocked)
    {
        SCOPED_TRACE(c.control);
        game->Tap(c.control);
        game->StepSeconds(0.6f);
        EXPECT_FALSE(shows(c.panel)) << "outside the spotlight";
        EXPECT_EQ(step(), 2);
    }
    game->Tap("OpenGarage");
    game->StepSeconds(0.6f);
    EXPECT_TRUE(shows("garage")) << "the button in the spotlight";
    EXPECT_EQ(step(), 3);
}

TEST_F(MenuTour, OpeningTheGarageWhileTheSpotlightStillScalesAdvances)
{
    Boot();
    ASSERT_TRUE(test::PlayMenuTourTo(*game, 1));
    ASSERT_TRUE(game->StepUntil([&] { return state()["prompt"].get<bool>(); }, 6.0f));
    game->Tap("backgroundImage");
    ASSERT_TRUE(game->StepUntil([&] { return step() == 2; }, 0.5f));
    game->StepFrames(3);  // well inside the 0.5 s the spotlight takes to close in
    game->Tap("OpenGarage");
    EXPECT_TRUE(game->StepUntil([&] { return step() == 3; }, 0.5f));
}

TEST_F(MenuTour, AnOwnedCarInTheGarageWaitsForTheSpotlightBeforeTheNextStep)
{
    Boot();
    ASSERT_TRUE(test::PlayMenuTourTo(*game, 3));
    // A fresh install's car is owned, so the buy controls are hidden the moment the garage
    // opens; step 4 waits until step 3's spotlight has gone wide, moved and closed in.
    game->StepSeconds(0.8f);
    EXPECT_EQ(step(), 3) << "step 3's spotlight is still moving";
    EXPECT_EQ(state()["spotlightTarget"], "NextCar");
    ASSERT_TRUE(game->StepUntil([&] { return step() == 4; }, 1.0f));
    ASSERT_TRUE(game->StepUntil([&] { return state()["watching"].get<bool>(); }, 1.5f));
    const nlohmann::json s = state();
    EXPECT_EQ(s["spotlightTarget"], "GarageNext");
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(s["spotlightPixels"][i].get<float>(), s["targetPixels"][i].get<float>(), 1.0f)
            << "one tween at a time: the spotlight ends on the next button";
}

TEST_F(MenuTour, TheKeyIsStoredAtTheLastStepAndTheNextVisitHasNoTour)
{
    Boot();
    for (int s = 1; s < TutorialMenu::LAST_STEP; ++s)
    {
        SCOPED_TRACE("step " + std::to_string(s));
        ASSERT_TRUE(test::PlayMenuTourTo(*game, s));
        EXPECT_FALSE(StoredSettings::HasKey(SettingsKeys::TUTORIAL_MENU));
    }
    EXPECT_TRUE(shows("levelSelectIndustrial"));
    ASSERT_TRUE(test::PlayMenuTourTo(*game, TutorialMenu::LAST_STEP));
    EXPECT_EQ(StoredSettings::GetInt(SettingsKeys::TUTORIAL_MENU), 1);
    EXPECT_EQ(state()["spotlightTarget"], "PlayLevel");
    StoredSettings::Reload();
    EXPECT_EQ(StoredSettings::GetInt(SettingsKeys::TUTORIAL_MENU), 1) << "on disk";

    game->engine().LoadSceneImmediate(game->engine().SceneIndexOf("Menu"));
    game->StepSeconds(1.0f);
    EXPECT_EQ(tour(), nullptr);
    EXPECT_TRUE(state().is_null()) << "no tour section";
    EXPECT_FALSE(FindObjectOfType<MainMenu>()->isTutorial);
}

TEST_F(MenuTour, TheLoadingScreenHidesTheTour)
{
    Boot();
    ASSERT_TRUE(test::PlayMenuTourTo(*game, TutorialMenu::LAST_STEP));
    game->StepSeconds(0.6f);
    game->Tap("PlayLevel");
    ASSERT_TRUE(game->StepUntil([&] { return shows("loading"); }, 0.5f));
    ASSERT_EQ(game->engine().activeScene().name(), "Menu");
    EXPECT_FALSE(state()["canvasShown"].get<bool>()) << "the tour's canvas goes as the loading screen shows";
    EXPECT_FALSE(state()["watching"].get<bool>());
    EXPECT_EQ(game->inputFailures(), 0);
}

struct ScreenCase
{
    const char* name;
    int width;
    int height;
};
const ScreenCase SCREEN_CASES[] = {
    {"the layout's own size", 1280, 720},
    {"a wide phone", 2400, 1080},
    {"a tall tablet", 2048, 1536},
};

TEST_F(MenuTour, TheSpotlightSitsOnItsButtonAtEachScreenSize)
{
    // Once arrived, the spotlight's hole covers its button: within a pixel and a half of the
    // button's own rectangle on screen (rounding of the canvas scale).
    const char* const targets[] = {nullptr,      nullptr,          "OpenGarage", "NextCar",
                                   "GarageNext", "ModeIndustrial", nullptr,      "PlayLevel"};
    for (const ScreenCase& c : SCREEN_CASES)
    {
        SCOPED_TRACE(c.name);
        Boot(c.width, c.height);
        for (int s = 2; s <= TutorialMenu::LAST_STEP; ++s)
        {
            if (targets[s] == nullptr)
                continue;
            SCOPED_TRACE("step " + std::to_string(s));
            ASSERT_TRUE(test::PlayMenuTourTo(*game, s));
            // Arrived: steps 2 and 7 close in where they start; the others watch on arrival
            // (and step 3 hands over to step 4 in the next frame).
            if (s == 2 || s == TutorialMenu::LAST_STEP)
                game->StepSeconds(tour()->scaleTime + 0.1f);
            else
                ASSERT_TRUE(game->StepUntil([&] { return step() == s && state()["watching"].get<bool>(); }, 2.0f));
            const nlohmann::json t = state();
            EXPECT_EQ(t["spotlightTarget"], targets[s]);
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(t["spotlightPixels"][i].get<float>(), t["targetPixels"][i].get<float>(), 1.5f)
                    << "corner value " << i;
        }
    }
}

}  // namespace
}  // namespace kb
