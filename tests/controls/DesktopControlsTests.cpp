// Keys and the gamepad press the panel's own controls: pedals through their ramps, the gear
// as a release of the lever, the arrows or the wheel by scheme, and the buttons only while
// they are interactable.
#include <filesystem>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ControlButtons.h"
#include "controls/ControlPanelTemplate.h"
#include "controls/GearScroll.h"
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
    std::vector<GamepadButton> taps;
    void PollInput() override
    {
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

class DesktopControlsTest : public test::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        std::random_device device;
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
        EngineFixture::TearDown();
        Input::Reset();
        StoredSettings::SetDirectory({});
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    void Build(int control)
    {
        StoredSettings::SetInt(SettingsKeys::CONTROL, control);
        car = &GameObject::Create("Car");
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
    EXPECT_NEAR(record->gas, 20.0f * 1.5f / 60.0f, 1e-4f);
    player->KeyUp(Key::Up);
    player->KeyDown(Key::S);
    RunFrames(2);
    EXPECT_FALSE(panel->gasButton->pressing);
    EXPECT_TRUE(panel->brakeButton->pressing);
    // A control switched off (the tutorial does this) ignores the key as it ignores a finger.
    panel->brakeButton->SetInteractable(false);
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
    player->KeyTap(Key::Num2);
    RunFrames(2);
    EXPECT_EQ(lever->gear, GearScroll::GEAR_R);
    EXPECT_EQ(lever->gearText->text, "R");
    player->KeyTap(Key::P);
    RunFrames(2);
    EXPECT_EQ(lever->gear, GearScroll::GEAR_P);
    Input::InjectGamepadConnected(true);
    pad->taps.push_back(GamepadButton::South);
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
        RunSeconds(1.0f);
        EXPECT_FLOAT_EQ(record->steer, -1.0f);
        player->KeyUp(Key::A);
        RunFrames(1);
        EXPECT_FALSE(panel->leftButton->pressing);
        Destroy(*root);
        Destroy(*car);
        RunFrames(1);
    }
    {
        SCOPED_TRACE("wheel: turned at a steady rate, returned on release");
        Build(ControlButtons::SCHEME_STEERING);
        player->KeyDown(Key::Right);
        RunSeconds(0.4f);
        EXPECT_NEAR(UISteering::wheelAngle(), 100.0f, 5.0f);  // 250 deg/s
        EXPECT_NEAR(record->steer, 0.5f, 0.03f);
        RunSeconds(1.0f);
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
    EXPECT_FALSE(panel->signals.buttonPressedLeft);
    EXPECT_TRUE(panel->signals.buttonPressedRight);
    player->KeyTap(Key::H);
    RunFrames(2);
    EXPECT_TRUE(panel->signals.buttonPressedAll);
    player->KeyTap(Key::M);
    RunFrames(2);
    EXPECT_TRUE(panel->mirrorOn);
}

}  // namespace
}  // namespace kb
