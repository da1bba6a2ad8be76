// The settings carried from the menu into a level, played headless from the logo: the language
// and the steering scheme chosen in the menu's settings panel are the level's, and the level's
// own settings panel moves the master volume with its effects slider. Only on-screen controls
// are pressed, by name.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "data/SettingsKeys.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/HeadlessGame.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

// Starts at the logo with prepared settings instead of inside a level, so the choices travel
// through the menu and the scene change as they do for a player.
class SettingsIntoALevel : public ::testing::Test
{
public:
    void SetUp() override
    {
        base = fs::path(testing::TempDir()) / ("kerbside-settings-e2e-" + std::to_string(::getpid()));
        fs::remove_all(base);
        fs::create_directories(base / "config");
        // Written before the game is constructed so that it starts with these values. Both
        // tutorials are marked as seen, which keeps them from interrupting the taps, and language
        // 0 is English. The stream is a temporary, so the file is flushed and closed when this
        // statement ends.
        std::ofstream(base / "config" / "settings.json")
            << R"({"tutorial_game": 1, "tutorial_menu": 1, "defaultLanguage": 1, "language": 0})";
        test::HeadlessGame::Options options;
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
    std::string activeScene() { return game->engine().activeScene().name(); }
    // Each lookup is checked for null, so a missing button, label or text gives an empty string
    // and a readable mismatch in the test instead of a crash.
    std::string LabelOf(const char* button)
    {
        GameObject* object = game->Find(button);
        GameObject* label = object != nullptr ? object->FindInChildren("Label") : nullptr;
        const Text* text = label != nullptr ? label->GetComponent<Text>() : nullptr;
        return text != nullptr ? text->text : "";
    }
    // The wait after the tap lets panels and transitions finish, since the next control can be
    // pressed only once it is on screen.
    void TapAndWait(const char* control, float seconds)
    {
        game->Tap(control);
        game->StepSeconds(seconds);
    }

    fs::path base;
    std::unique_ptr<test::HeadlessGame> game;
};

TEST_F(SettingsIntoALevel, GermanAndTheWheelChosenInTheMenuAreTheLevelsAndItsEffectsSliderMovesTheMasterVolume)
{
    // The logo leads to the menu by itself; nothing is tapped until the menu scene is active.
    ASSERT_TRUE(game->StepUntil([&] { return activeScene() == "Menu"; }, 10.0f));
    game->StepFrames(2);
    TapAndWait("touchToStart", 1.8f);
    TapAndWait("Settings", 0.6f);
    // Each tap moves one language on, so three taps from the stored 0 end at 3, German.
    for (int i = 0; i < 3; ++i)  // English, Turkish, Spanish, German
        TapAndWait("Language", 0.1f);
    TapAndWait("Control", 0.1f);  // arrows, then the wheel
    EXPECT_EQ(game->State()["settings"]["controlText"], "Lenkrad");
    // Next lies outside the settings panel, so its text shows that the change reaches labels
    // beyond the one that was tapped.
    EXPECT_EQ(LabelOf("Next"), "Spielen") << "every visible label switched at once";
    TapAndWait("SettingsBack", 0.6f);

    TapAndWait("Next", 0.7f);
    TapAndWait("ModeIndustrial", 1.0f);
    game->Tap("PlayLevel");
    ASSERT_TRUE(game->StepUntil([&] { return activeScene() == "Industrial"; }, 5.0f));
    game->StepSeconds(1.0f);
    // The scheme was chosen in the menu scene, so finding it here shows that it survived the load
    // of the level.
    EXPECT_EQ(game->State()["controls"]["scheme"], "steering");

    TapAndWait("pause", 0.5f);
    EXPECT_EQ(LabelOf("pauseSettings"), "Einstellungen") << "the level's labels are German";
    TapAndWait("pauseSettings", 0.3f);
    ASSERT_TRUE(game->State()["level"]["panels"]["settings"].get<bool>());
    EXPECT_EQ(game->State()["gameSettings"]["controlText"], "Lenkrad");
    // Taken before the drag, as the value the lowered volume is compared with.
    const float before = AudioListener::volume();
    game->Drag("FxSound", Vector2(-120.0f, 0.0f), 0.5f);
    game->StepSeconds(0.7f);
    // A missing key would give -1 and pass the less-than check below. The comparisons with the
    // listener and the slider are what tie the stored value to the volume really in use.
    const float fx = StoredSettings::GetFloat(SettingsKeys::FX, -1.0f);
    EXPECT_LT(fx, before - 0.05f) << "the drag lowered the effects volume";
    EXPECT_FLOAT_EQ(AudioListener::volume(), fx) << "the master volume follows the effects slider";
    EXPECT_FLOAT_EQ(game->Find("FxSound")->GetComponent<Slider>()->value(), fx);

    // A scheme chosen over the paused level drives once the level continues.
    TapAndWait("Control", 0.1f);
    // This is the level's own back button; the one in the menu is SettingsBack with a capital S,
    // and the two names are not interchangeable.
    TapAndWait("settingsBack", 0.1f);
    TapAndWait("continueButton", 0.5f);
    // One more tap on Control moves from the wheel to tilt. The scheme is read only after
    // continueButton, when the level is running again.
    EXPECT_EQ(game->State()["controls"]["scheme"], "tilt");
    EXPECT_EQ(game->inputFailures(), 0) << "every control pressed was on screen";
}

}  // namespace
}  // namespace kb
