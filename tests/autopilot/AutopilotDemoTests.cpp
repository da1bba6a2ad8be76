/*
 * Lets the autopilot demonstrate a level the player has just failed, and checks that the demo
 * leaves the player's progress alone and gives the car back on request. The fixture boots a fresh
 * Industrial game in its own folder and forces a crash; ShowMe then taps the panel's button and
 * waits until the autopilot is following its route. From there the tests either let the demo park
 * the car or interrupt it with a touch, key or gamepad. They watch the state snapshot, the
 * controls held by InputScriptPlayer, and the stored files and settings.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "controls/ControlButtons.h"
#include "data/SaveManager.h"
#include "data/SettingsKeys.h"
#include "parking/GameManagers.h"
#include "platform/input/Input.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/storage/StoredSettings.h"
#include "support/FreshIndustrialGame.h"
#include "support/HeadlessGame.h"

namespace kb {
namespace {

/// Every file of a folder tree by its path, with its bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder)
{
    // The map is sorted by path, so two snapshots compare with == and a file added or removed
    // shows up as well as a changed one.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
        {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            files[entry.path().string()] = bytes.str();
        }
    return files;
}

/// The first Industrial level from a fresh save, failed once: the car hit something and the
/// game-over panel is up.
class FailedLevel : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.ok()) << game.bootError();
        SaveManager::instance()->Save();  // a save file on disk to compare
        game.StepSeconds(0.5f);
        // Reports the hit directly instead of driving into something, so the failure does not
        // depend on steering or physics.
        ParkingLevelManager::InstanceOf(Enums::GameModes::Industrial)->OnCarHit();
        game.StepSeconds(2.0f);
        ASSERT_TRUE(game.State()["level"]["panels"]["gameOver"].get<bool>());
    }
    void TearDown() override
    {
        // With an error code a failed removal is ignored and does not turn a passed test into a
        // failed one.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Takes a new snapshot on each call. A result kept in a variable does not follow the game, so
    // waiting loops must call this again.
    nlohmann::json Autopilot() { return game.State()["autopilot"]; }
    /// Starts "Show me" and steps until the autopilot drives.
    void ShowMe()
    {
        game.Tap("gameOverShowMe");
        // A fatal assertion leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        ASSERT_TRUE(game.StepUntil([&] { return Autopilot().value("status", "") == "following"; }, 5.0f))
            << Autopilot().dump();
    }

    // Declared before the game because members are built in this order and the game's options need
    // the path. The process id keeps parallel test processes apart.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kerbside-demo-" + std::to_string(::getpid()));
    test::HeadlessGame game{test::FreshIndustrialOptions(folder, 1, true)};
};

TEST_F(FailedLevel, ShowMeParksTheCarAndPaysNothing)
{
    // Taken after the fixture has saved and the level has failed, so any later difference comes
    // from the demo or from the new try.
    const std::map<std::string, std::string> before = Snapshot(folder);
    ASSERT_GT(before.size(), 2u) << "the save, the settings and the analytics log";
    const int money = SaveManager::instance()->PlayerMoney();
    ASSERT_NO_FATAL_FAILURE(ShowMe());
    game.StepSeconds(0.5f);
    nlohmann::json state = game.State();
    EXPECT_TRUE(state["autopilot"]["demo"].get<bool>());
    EXPECT_TRUE(state["level"]["demo"].get<bool>());
    EXPECT_TRUE(state["autopilot"]["banner"].get<bool>()) << "the banner says it is a demo";
    EXPECT_TRUE(game.engine().GetSystem<InputScriptPlayer>()->IsHeld("gas")) << "the pedal is pressed on the panel";

    ASSERT_TRUE(game.StepUntil([&] { return Autopilot().value("status", "") == "parked"; }, 90.0f))
        << Autopilot().dump();
    // The earlier snapshot dates from the middle of the drive, so it is taken again before
    // checking how the demo ended.
    state = game.State();
    EXPECT_FALSE(state["level"]["panels"]["success"].get<bool>()) << "a demo shows no prize";
    EXPECT_EQ(SaveManager::instance()->PlayerMoney(), money);
    EXPECT_EQ(SaveManager::instance()->unlockedIndustrial(), 1);

    // Then the level starts again, the player's own try.
    ASSERT_TRUE(game.StepUntil([&] { return !game.State()["level"]["demo"].get<bool>(); }, 5.0f));
    game.StepSeconds(0.5f);
    // The section need not be an object once the demo is over, so its type is checked before
    // "active" is read.
    EXPECT_FALSE(game.State()["autopilot"].is_object() && game.State()["autopilot"]["active"].get<bool>());
    // The player's own try logs its start; nothing else was written.
    std::map<std::string, std::string> after = Snapshot(folder);
    // The analytics log is the one file allowed to change. Once its growth has been checked, its
    // old bytes are put back in `after`, so the comparison at the end can demand equality for the
    // whole folder.
    for (auto& [file, bytes] : after)
        if (file.ends_with("analytics.jsonl"))
        {
            const std::string& old = before.at(file);
            ASSERT_EQ(bytes.compare(0, old.size(), old), 0) << "the log only grew";
            // Counts line ends only in the added part: if the log had 300 bytes before, counting
            // starts at byte 300 and must find one.
            EXPECT_EQ(std::count(bytes.begin() + long(old.size()), bytes.end(), '\n'), 1) << "by the new try alone";
            bytes = old;
        }
    EXPECT_EQ(after, before) << "the save and settings files are byte for byte as they were";
}

TEST_F(FailedLevel, ATouchHandsTheCarBack)
{
    ASSERT_NO_FATAL_FAILURE(ShowMe());
    game.StepSeconds(1.0f);
    // The middle of the screen stands for a touch anywhere, not a press on a particular control.
    // The same finger number must be used to lift it later.
    Input::InjectTouchDown(7, Input::screenSize() * 0.5f);
    game.StepFrames(2);
    nlohmann::json state = game.State();
    EXPECT_FALSE(state["autopilot"]["active"].get<bool>());
    EXPECT_FALSE(state["autopilot"]["banner"].get<bool>());
    for (const char* control : {"gas", "brake", "leftArrow", "rightArrow"})
    {
        SCOPED_TRACE(control);
        EXPECT_FALSE(game.engine().GetSystem<InputScriptPlayer>()->IsHeld(control)) << "every control let go";
    }
    Input::InjectTouchUp(7, Input::screenSize() * 0.5f);
    // With the finger lifted, the autopilot gets a second in which it could wrongly resume.
    game.StepSeconds(1.0f);
    EXPECT_NE(game.State()["autopilot"]["status"], "following") << "it does not take the car again";
}

/// The player's stored scheme is the on-screen wheel.
class FailedLevelWithWheel : public FailedLevel
{
protected:
    void SetUp() override
    {
        // Passes on a fatal failure of the base set-up, which would otherwise return here and
        // carry on with a game that did not start.
        ASSERT_NO_FATAL_FAILURE(FailedLevel::SetUp());
        StoredSettings::SetInt(SettingsKeys::CONTROL, ControlButtons::SCHEME_STEERING);
    }
    bool IsWheelHeld() { return game.engine().GetSystem<InputScriptPlayer>()->IsHeld("steeringWheel"); }
    std::string Scheme() { return game.State()["controls"].value("scheme", ""); }
};

TEST_F(FailedLevelWithWheel, ShowMeSteersWithTheWheelAndKeepsTheScheme)
{
    ASSERT_NO_FATAL_FAILURE(ShowMe());
    EXPECT_EQ(Autopilot().value("steering", ""), "wheel");
    // The wheel need not be held the moment following begins, so the test waits for the first
    // grip.
    EXPECT_TRUE(game.StepUntil([&] { return IsWheelHeld(); }, 10.0f)) << "a finger takes the wheel";
    bool isSchemeKept = true;
    ASSERT_TRUE(game.StepUntil(
        [&] {
            // Checked every time the condition is evaluated and remembered: a scheme that changed
            // and changed back before parking would escape a single check at the end.
            isSchemeKept = isSchemeKept && Scheme() == "steering";
            return Autopilot().value("status", "") == "parked";
        },
        90.0f))
        << Autopilot().dump();
    EXPECT_TRUE(isSchemeKept) << "the wheel stayed on screen the whole demo";
    ASSERT_TRUE(game.StepUntil([&] { return !game.State()["level"]["demo"].get<bool>(); }, 5.0f));
    game.StepSeconds(0.5f);
    EXPECT_EQ(Scheme(), "steering") << "the player's own try has the wheel";
    // The snapshot shows the scheme in use and this shows the stored one; a demo could disturb
    // either without the other.
    EXPECT_EQ(StoredSettings::GetInt(SettingsKeys::CONTROL, -1), ControlButtons::SCHEME_STEERING);
    EXPECT_FALSE(IsWheelHeld());
}

TEST_F(FailedLevelWithWheel, ATouchHandsTheCarBackAndLetsGoOfTheWheel)
{
    ASSERT_NO_FATAL_FAILURE(ShowMe());
    // Waits for a real grip first; otherwise the later check that the wheel was let go could pass
    // without it ever being held.
    ASSERT_TRUE(game.StepUntil([&] { return IsWheelHeld(); }, 10.0f));
    Input::InjectTouchDown(7, Input::screenSize() * 0.5f);
    game.StepFrames(2);
    EXPECT_FALSE(Autopilot()["active"].get<bool>());
    EXPECT_FALSE(IsWheelHeld()) << "the wheel is the player's again";
    EXPECT_EQ(Scheme(), "steering");
    Input::InjectTouchUp(7, Input::screenSize() * 0.5f);
    game.StepSeconds(1.0f);
    EXPECT_FALSE(IsWheelHeld()) << "it does not take the wheel again";
    EXPECT_EQ(StoredSettings::GetInt(SettingsKeys::CONTROL, -1), ControlButtons::SCHEME_STEERING);
}

/// A press on a device other than the screen, by name.
struct TakeOver
{
    const char* name;
    // A plain function pointer takes only lambdas without captures, which is enough because the
    // presses go through static Input functions.
    void (*press)();
};

class FailedLevelTakenOver : public FailedLevel, public testing::WithParamInterface<TakeOver>
{
};

TEST_P(FailedLevelTakenOver, HandsTheCarBack)
{
    ASSERT_NO_FATAL_FAILURE(ShowMe());
    game.StepSeconds(1.0f);
    // Rules out a demo that had already stopped by itself, which would make the checks after the
    // press meaningless.
    ASSERT_TRUE(Autopilot()["active"].get<bool>()) << "the demo drives before the press";
    GetParam().press();
    game.StepFrames(2);
    const nlohmann::json state = Autopilot();
    EXPECT_FALSE(state["active"].get<bool>());
    EXPECT_FALSE(state["banner"].get<bool>());
    // The presses are never released, and Input is reached through static functions, so what was
    // injected is cleared before the next case.
    Input::Reset();
}

// Every entry runs the test once with a new fixture and game. Its name becomes part of the test's
// name, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    KeysAndGamepad, FailedLevelTakenOver,
    testing::Values(TakeOver{"Key", [] { Input::InjectKey(Key::W, true); }},
                    TakeOver{"GamepadButton",
                             [] {
                                 // The gamepad is connected before its button is pressed, as in
                                 // the stick and trigger cases below.
                                 Input::InjectGamepadConnected(true);
                                 Input::InjectGamepadButton(GamepadButton::South, true);
                             }},
                    TakeOver{"LeftStick",
                             [] {
                                 Input::InjectGamepadConnected(true);
                                 // Most of the way to one side, so the push is clearly deliberate
                                 // and not the small drift of a resting stick.
                                 Input::InjectGamepadAxis(GamepadAxis::LeftX, -0.9f);
                             }},
                    TakeOver{"Trigger",
                             [] {
                                 Input::InjectGamepadConnected(true);
                                 Input::InjectGamepadAxis(GamepadAxis::RightTrigger, 0.8f);
                             }}),
    [](const testing::TestParamInfo<TakeOver>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kb
