// Keys and the gamepad press the panel's own controls: pedals through their ramps, the gear
// as a release of the lever, the arrows or the wheel by scheme, and the buttons only while
// they are interactable.
#include <filesystem>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ControlButtons.h"
#include "controls/ControlPanelTemplate.h"
#include "cameras/ExtraViews.h"
#include "cameras/MobileDrag.h"
#include "controls/GearScroll.h"
#include "controls/HornAndLights.h"
#include "controls/UIController.h"
#include "controls/UISteering.h"
#include "data/SettingsKeys.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Objects.h"
#include "platform/input/Input.h"
#include "platform/input/InputFrameSystem.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/storage/StoredSettings.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"
#include "vehicle/RaveltStandardInput.h"
#include "vehicle/RaveltVisual.h"

namespace kb {
namespace {

/// Presses gamepad buttons inside the frame's input poll, as the device pump does.
class PadInjector : public EngineSystem
{
public:
    // Buttons queued here by a test are pressed by the next PollInput, which then empties the
    // list, so one push_back gives one tap.
    std::vector<GamepadButton> taps;
    void PollInput() override
    {
        // Releases run before the new presses, so a button pressed in one poll goes up in the next
        // and is down for a single frame. In the other order, a button queued in two polls running
        // would be pressed and let go at once.
        for (GamepadButton b : m_release)
            Input::InjectGamepadButton(b, false);
        m_release.clear();
        for (GamepadButton b : taps)
        {
            Input::InjectGamepadButton(b, true);
            m_release.push_back(b);
        }
        taps.clear();
    }

private:
    std::vector<GamepadButton> m_release;
};

// Gives each test its own settings directory and clean input state, because StoredSettings and
// Input are static and would otherwise carry values from one test to the next. SetUp adds the
// systems; a test then calls Build to choose the steering scheme and create the car and panel.
class DesktopControlsTest : public test::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        std::random_device device;
        // The random suffix keeps test processes running side by side from sharing stored
        // settings.
        m_dir = std::filesystem::temp_directory_path() / ("kerbside-desktop-" + std::to_string(device()));
        std::filesystem::create_directories(m_dir);
        StoredSettings::SetDirectory(m_dir);
        Input::Reset();
        engine->AddSystem<InputFrameSystem>();
        player = &engine->AddSystem<InputScriptPlayer>();
        pad = &engine->AddSystem<PadInjector>();
        engine->AddSystem<UiSystem>();
        engine->AddSystem<TweenSystem>();
    }
    void TearDown() override
    {
        // The engine goes down first, while the input state and the settings directory its objects
        // worked with are still in place.
        EngineFixture::TearDown();
        Input::Reset();
        StoredSettings::SetDirectory({});
        std::error_code ignored;
        // The error_code overload reports a file system error instead of throwing, so a directory
        // that can't be removed doesn't fail the test.
        std::filesystem::remove_all(m_dir, ignored);
    }

    void Build(int control)
    {
        // The scheme is stored before the panel is instantiated, so the panel's components already
        // find it when they start.
        StoredSettings::SetInt(SettingsKeys::CONTROL, control);
        car = &GameObject::Create("Car");
        // This local reference hides the member pointer of the same name, hence the this-> on the
        // right.
        GameObject& car = *this->car;
        record = &car.AddComponent<RaveltPhysics::RaveltStandardInput>();
        auto& visual = car.AddComponent<RaveltPhysics::RaveltVisual>();
        visual.signalRight = &GameObject::Create("SignalRight", &car.transform());
        visual.signalLeft = &GameObject::Create("SignalLeft", &car.transform());
        root = &Instantiate(ControlPanelTemplate::Make());
        panel = root->GetComponent<ControlButtons>();
        RunFrames(1);
    }

    InputScriptPlayer* player = nullptr;
    PadInjector* pad = nullptr;
    // The pointers from here to panel are null until Build sets them. After Destroy on root or car
    // they must not be used until Build has run again.
    RaveltPhysics::RaveltStandardInput* record = nullptr;
    GameObject* root = nullptr;
    GameObject* car = nullptr;
    ControlButtons* panel = nullptr;

private:
    std::filesystem::path m_dir;
};

TEST_F(DesktopControlsTest, PedalKeysHoldTheControlsAndRampLikeAFinger)
{
    Build(ControlButtons::SCHEME_ARROW);
    player->KeyDown(Key::Up);
    RunFrames(20);  // 20 frames of ramp, not a jump to 1
    EXPECT_TRUE(panel->gasButton->pressing);
    // At 1.5 per second, 20 frames of 1/60 s give 20 * 1.5 / 60 = 0.5. That is well short of full
    // travel, so a jump to 1 fails the check.
    EXPECT_NEAR(record->gas, 20.0f * 1.5f / 60.0f, 1e-4f);
    player->KeyUp(Key::Up);
    player->KeyDown(Key::S);
    RunFrames(2);
    EXPECT_FALSE(panel->gasButton->pressing);
    EXPECT_TRUE(panel->brakeButton->pressing);
    // A control switched off (the tutorial does this) ignores the key as it ignores a finger.
    panel->brakeButton->SetInteractable(false);
    // S is still held here. The brake had at most the two frames above to build up, and ten frames
    // let that fall back to exactly 0.
    RunFrames(10);
    EXPECT_EQ(record->brake, 0.0f);
}

TEST_F(DesktopControlsTest, GamepadTriggersPressWithHysteresis)
{
    Build(ControlButtons::SCHEME_ARROW);
    Input::InjectGamepadConnected(true);
    struct Step
    {
        float travel;
        bool pressed;
    };
    // Each step starts from the state the one before left, so the order matters. 0.25 is not
    // pressed on the way up but stays pressed on the way down from 0.31. The values place the
    // press point between 0.29 and 0.31 and the release point between 0.19 and 0.21.
    const Step steps[] = {{0.25f, false}, {0.31f, true}, {0.25f, true}, {0.21f, true}, {0.19f, false}, {0.29f, false}};
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.travel);
        Input::InjectGamepadAxis(GamepadAxis::RightTrigger, s.travel);
        RunFrames(1);
        EXPECT_EQ(panel->gasButton->pressing, s.pressed);
    }
}

TEST_F(DesktopControlsTest, GearKeysAndFaceButtonsMoveTheLever)
{
    Build(ControlButtons::SCHEME_ARROW);
    GearScroll* lever = GearScroll::instance();
    // The gears expected below run R, P, D, R. Each differs from the one before it, so an input
    // that does nothing can't pass on the lever's old position.
    player->KeyTap(Key::Num2);
    RunFrames(2);
    EXPECT_EQ(lever->gear, GearScroll::GEAR_R);
    EXPECT_EQ(lever->gearText->text, "R");
    player->KeyTap(Key::P);
    RunFrames(2);
    EXPECT_EQ(lever->gear, GearScroll::GEAR_P);
    Input::InjectGamepadConnected(true);
    pad->taps.push_back(GamepadButton::South);
    // PadInjector presses South in the first frame and releases it in the second, so the pad is at
    // rest again before West is tapped.
    RunFrames(2);
    EXPECT_EQ(lever->gear, GearScroll::GEAR_D);
    pad->taps.push_back(GamepadButton::West);
    RunFrames(2);
    EXPECT_EQ(lever->gear, GearScroll::GEAR_R);
}

TEST_F(DesktopControlsTest, SteeringKeysFollowTheScheme)
{
    {
        SCOPED_TRACE("arrows: the arrow buttons are held");
        Build(ControlButtons::SCHEME_ARROW);
        player->KeyDown(Key::A);
        RunFrames(1);
        EXPECT_TRUE(panel->leftButton->pressing);
        // One second is enough for the steering to ramp all the way to -1, so the value can be
        // compared without a wide tolerance.
        RunSeconds(1.0f);
        EXPECT_FLOAT_EQ(record->steer, -1.0f);
        player->KeyUp(Key::A);
        RunFrames(1);
        EXPECT_FALSE(panel->leftButton->pressing);
        // The first panel and car must be gone before Build creates the next pair, and the frame
        // lets the destruction take effect. Otherwise two panels would answer the same keys.
        Destroy(*root);
        Destroy(*car);
        RunFrames(1);
    }
    {
        SCOPED_TRACE("wheel: turned at a steady rate, returned on release");
        Build(ControlButtons::SCHEME_STEERING);
        player->KeyDown(Key::Right);
        RunSeconds(0.4f);
        // 0.4 s at 250 degrees per second is 100 degrees. The tolerance of 5 degrees covers about
        // one frame, which turns the wheel by 250 / 60 = 4.2 degrees.
        EXPECT_NEAR(UISteering::wheelAngle(), 100.0f, 5.0f);  // 250 deg/s
        // Full lock is 200 degrees, so 100 degrees hands the car 100 / 200 = 0.5.
        EXPECT_NEAR(record->steer, 0.5f, 0.03f);
        RunSeconds(1.0f);
        // The key has now been held for 1.4 s, which would be 350 degrees without a limit; the
        // wheel stops at 200.
        EXPECT_FLOAT_EQ(UISteering::wheelAngle(), 200.0f);
        player->KeyUp(Key::Right);
        RunSeconds(1.1f);
        EXPECT_EQ(record->steer, 0.0f);
    }
}

TEST_F(DesktopControlsTest, ButtonKeysClickOnlyInteractableButtons)
{
    Build(ControlButtons::SCHEME_ARROW);
    player->KeyTap(Key::E);
    RunFrames(2);
    EXPECT_TRUE(panel->signals.buttonPressedRight);
    panel->signalLeftButton->SetInteractable(false);
    player->KeyTap(Key::Q);
    RunFrames(2);
    // The right signal must also stay on: had Q got through to the disabled button, the signals
    // would no longer be as E left them.
    EXPECT_FALSE(panel->signals.buttonPressedLeft);
    EXPECT_TRUE(panel->signals.buttonPressedRight);
    player->KeyTap(Key::H);
    RunFrames(2);
    EXPECT_TRUE(panel->signals.buttonPressedAll);
    player->KeyTap(Key::M);
    RunFrames(2);
    EXPECT_TRUE(panel->mirrorOn);
}

// Count is no real button, so the table can use it to say that nothing is tapped. The test checks
// for it before queueing a tap.
constexpr GamepadButton NO_BUTTON = GamepadButton::Count;

/// What a gamepad input does to the extra views, the horn, the headlights and the chase camera.
struct PadActionCase
{
    const char* name;
    GamepadButton button;  ///< tapped for one frame; NO_BUTTON: none
    Vector2 stick;         ///< right stick travel held for `heldFrames` (x right, y up)
    int heldFrames;
    const char* switchedOff;  ///< stored-settings key set to 0 first; null: all features on
    ExtraViews::View view;    ///< the view afterwards (starts at the chase view)
    int horns;                ///< horn sounds afterwards
    bool areHeadlightsOn;     ///< headlights afterwards (start off outside NightCity)
    int chaseIndex;           ///< the camera button's index afterwards (starts at 0)
};

// Each row states all four results, so an input that sets off the wrong action fails too. A travel
// of 0.9 counts as a flick and 0.5 does not. The last four rows show that HORN_AND_LIGHTS stops
// both the horn and the headlights, while EXTRA_VIEWS stops the views and leaves the horn alone.
const PadActionCase PAD_ACTION_CASES[] = {
    {"left stick press sounds the horn", GamepadButton::LeftStick, {0.0f, 0.0f}, 0, nullptr, ExtraViews::View::Chase, 1, false, 0},
    {"right stick up steps to the cockpit view", NO_BUTTON, {0.0f, 0.9f}, 1, nullptr, ExtraViews::View::Cockpit, 0, false, 0},
    {"right stick down switches the headlights on", NO_BUTTON, {0.0f, -0.9f}, 1, nullptr, ExtraViews::View::Chase, 0, true, 0},
    {"a flick held for a second counts once", NO_BUTTON, {0.0f, 0.9f}, 60, nullptr, ExtraViews::View::Cockpit, 0, false, 0},
    {"a stick resting short of a flick does nothing", NO_BUTTON, {0.0f, 0.5f}, 30, nullptr, ExtraViews::View::Chase, 0, false, 0},
    {"sideways stick travel does nothing", NO_BUTTON, {0.95f, 0.0f}, 30, nullptr, ExtraViews::View::Chase, 0, false, 0},
    {"right stick press stays the camera button", GamepadButton::RightStick, {0.0f, 0.0f}, 0, nullptr, ExtraViews::View::Chase, 0, false, 1},
    {"horn switched off: left stick press does nothing", GamepadButton::LeftStick, {0.0f, 0.0f}, 0, SettingsKeys::HORN_AND_LIGHTS,
     ExtraViews::View::Chase, 0, false, 0},
    {"headlights switched off: right stick down does nothing", NO_BUTTON, {0.0f, -0.9f}, 1, SettingsKeys::HORN_AND_LIGHTS,
     ExtraViews::View::Chase, 0, false, 0},
    {"views switched off: right stick up does nothing", NO_BUTTON, {0.0f, 0.9f}, 1, SettingsKeys::EXTRA_VIEWS,
     ExtraViews::View::Chase, 0, false, 0},
    {"views switched off leave the horn working", GamepadButton::LeftStick, {0.0f, 0.0f}, 0, SettingsKeys::EXTRA_VIEWS,
     ExtraViews::View::Chase, 1, false, 0},
};

TEST_F(DesktopControlsTest, GamepadPressesTheViewsHornAndHeadlightsButtons)
{
    for (const PadActionCase& c : PAD_ACTION_CASES)
    {
        SCOPED_TRACE(c.name);
        // Stored settings outlast the objects of a case, so both features are switched on again
        // here. Without this, a 0 written for one row would still hold in the rows after it.
        StoredSettings::SetInt(SettingsKeys::EXTRA_VIEWS, 1);
        StoredSettings::SetInt(SettingsKeys::HORN_AND_LIGHTS, 1);
        if (c.switchedOff != nullptr)
            StoredSettings::SetInt(c.switchedOff, 0);
        Build(ControlButtons::SCHEME_ARROW);
        Input::InjectGamepadConnected(true);
        auto* views = root->GetComponentInChildren<ExtraViews>(true);
        auto* horn = root->GetComponentInChildren<HornAndLights>(true);
        auto* drag = root->GetComponentInChildren<MobileDrag>(true);
        // These stop the test on a missing component, since the pointers are dereferenced below.
        ASSERT_NE(views, nullptr);
        ASSERT_NE(horn, nullptr);
        ASSERT_NE(drag, nullptr);

        // The tap is only queued here. In the rows with a button heldFrames is 0, so the press and
        // the release happen in the three frames after the loop.
        if (c.button != NO_BUTTON)
            pad->taps.push_back(c.button);
        for (int frame = 0; frame < c.heldFrames; ++frame)
        {
            Input::InjectGamepadAxis(GamepadAxis::RightX, c.stick.x);
            Input::InjectGamepadAxis(GamepadAxis::RightY, c.stick.y);
            RunFrames(1);
        }
        // Input is not reset between cases, so the stick is centred here; otherwise the next case
        // would start with a flick already held.
        Input::InjectGamepadAxis(GamepadAxis::RightY, 0.0f);
        Input::InjectGamepadAxis(GamepadAxis::RightX, 0.0f);
        RunFrames(3);

        EXPECT_EQ(views->view(), c.view);
        EXPECT_EQ(horn->hornCount(), c.horns);
        EXPECT_EQ(horn->areHeadlightsOn(), c.areHeadlightsOn);
        EXPECT_EQ(drag->nextCamIndex, c.chaseIndex);
        Destroy(*root);
        Destroy(*car);
        RunFrames(1);
    }
}

TEST_F(DesktopControlsTest, AFlickHeldWhileTheHelpShowsIsNotAPressOnceItCloses)
{
    Build(ControlButtons::SCHEME_ARROW);
    Input::InjectGamepadConnected(true);
    auto* views = root->GetComponentInChildren<ExtraViews>(true);
    ASSERT_NE(views, nullptr);
    player->KeyTap(Key::F1);
    RunFrames(2);
    // The flick begins while the help is open and is held until after it has closed.
    Input::InjectGamepadAxis(GamepadAxis::RightY, 0.9f);
    RunFrames(5);
    EXPECT_EQ(views->view(), ExtraViews::View::Chase) << "the help sits over the buttons";
    player->KeyTap(Key::F1);
    RunFrames(5);
    EXPECT_EQ(views->view(), ExtraViews::View::Chase) << "still the same flick";
    // One frame with the stick at rest ends the old flick, so the next push to 0.9 counts as a new
    // one and changes the view.
    Input::InjectGamepadAxis(GamepadAxis::RightY, 0.0f);
    RunFrames(1);
    Input::InjectGamepadAxis(GamepadAxis::RightY, 0.9f);
    RunFrames(1);
    EXPECT_EQ(views->view(), ExtraViews::View::Cockpit);
}

}  // namespace
}  // namespace kb
