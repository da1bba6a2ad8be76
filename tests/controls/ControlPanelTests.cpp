// The control panel in a running engine: the template with a stand-in car (input record,
// lamps, mirror mount), pressed through the real pointer routing where it matters.
#include <filesystem>
#include <random>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "controls/ControlButtons.h"
#include "controls/ControlPanelTemplate.h"
#include "controls/GearScroll.h"
#include "controls/Steering.h"
#include "controls/UIController.h"
#include "controls/UISteering.h"
#include "data/SettingsKeys.h"
#include "platform/core/Objects.h"
#include "platform/core/StateReport.h"
#include "platform/input/Input.h"
#include "platform/input/InputFrameSystem.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/storage/StoredSettings.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"
#include "vehicle/RaveltStandardInput.h"
#include "vehicle/RaveltView.h"
#include "vehicle/RaveltVisual.h"

namespace kb {
namespace {

using RaveltPhysics::RaveltStandardInput;
using RaveltPhysics::RaveltView;
using RaveltPhysics::RaveltVisual;

const Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
// Tint of a signal icon while its signal is on; WHITE is the tint when it is off.
const Color GREEN{0.0f, 1.0f, 0.0f, 1.0f};

class ControlPanel : public test::EngineFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the AddSystem calls below need its engine.
        EngineFixture::SetUp();
        std::random_device device;
        // A random folder name keeps test processes that run at the same time from reading each
        // other's stored scheme.
        m_settingsDir = std::filesystem::temp_directory_path() / ("kerbside-panel-" + std::to_string(device()));
        std::filesystem::create_directories(m_settingsDir);
        StoredSettings::SetDirectory(m_settingsDir);
        Input::Reset();
        engine->AddSystem<InputFrameSystem>();
        player = &engine->AddSystem<InputScriptPlayer>();
        engine->AddSystem<UiSystem>();
        engine->AddSystem<TweenSystem>();
    }

    void TearDown() override
    {
        // The engine is torn down while the settings still point at the test's folder; only then
        // is the directory reset and the folder deleted.
        EngineFixture::TearDown();
        Input::Reset();
        StoredSettings::SetDirectory({});
        // With an error_code, remove_all reports a failed deletion instead of throwing, so
        // leftover files cannot fail a test.
        std::error_code ignored;
        std::filesystem::remove_all(m_settingsDir, ignored);
    }

    /// The stand-in car and the panel; `control` < 0 leaves the key absent.
    void Build(int control = -1)
    {
        // The scheme is stored before the template is instantiated, since the panel takes its
        // layout from the stored value.
        if (control >= 0)
            StoredSettings::SetInt(SettingsKeys::CONTROL, control);
        GameObject& car = GameObject::Create("Car");
        record = &car.AddComponent<RaveltStandardInput>();
        RaveltView& view = car.AddComponent<RaveltView>();
        mirrorMount = &GameObject::Create("MirrorView", &car.transform());
        // The panel hangs its mirror camera on this transform, which the mirror test checks.
        view.mirrorView = &mirrorMount->transform();
        RaveltVisual& visual = car.AddComponent<RaveltVisual>();
        stopLamp = &GameObject::Create("Stop", &car.transform());
        reverseLamp = &GameObject::Create("Reverse", &car.transform());
        rightLamp = &GameObject::Create("SignalRight", &car.transform());
        leftLamp = &GameObject::Create("SignalLeft", &car.transform());
        // The same four objects are kept in the fixture, so a test reads a lamp's state from
        // activeSelf without going through the visual.
        visual.stopObject = stopLamp;
        visual.reverseObject = reverseLamp;
        visual.signalRight = rightLamp;
        visual.signalLeft = leftLamp;

        root = &Instantiate(ControlPanelTemplate::Make());
        panel = root->GetComponent<ControlButtons>();
        ASSERT_NE(panel, nullptr);
        // One frame lets the new objects start before a test presses anything. Frame counts in the
        // tests begin after this one.
        RunFrames(1);
    }

    // Inactive objects are included because the layout tests look up controls that the chosen
    // scheme has hidden.
    GameObject* Find(const char* name) { return scene().FindIncludingInactive(name); }
    // Nothing is checked for null on the way, so the button must exist and have a child named Icon
    // with an Image. Rect likewise relies on the name being present.
    Image* Icon(const char* button) { return Find(button)->transform().Find("Icon")->gameObject().GetComponent<Image>(); }
    RectTransform* Rect(const char* name) { return Find(name)->GetComponent<RectTransform>(); }

    InputScriptPlayer* player = nullptr;
    RaveltStandardInput* record = nullptr;
    GameObject* mirrorMount = nullptr;
    GameObject* stopLamp = nullptr;
    GameObject* reverseLamp = nullptr;
    GameObject* rightLamp = nullptr;
    GameObject* leftLamp = nullptr;
    GameObject* root = nullptr;
    ControlButtons* panel = nullptr;

private:
    std::filesystem::path m_settingsDir;
};

// One stored scheme value and the layout it must produce. brakeCorner serves as anchorMin,
// anchorMax and pivot at once, so brakeX is measured from that bottom corner: -105 lies left of
// the right-hand corner, 15 lies right of the left-hand one.
struct SchemeCase
{
    const char* name;
    int stored;  // -1: key absent
    bool wheelShown;
    bool arrowsShown;
    bool tiltShown;
    Vector2 brakeCorner;
    float brakeX;
    float signalY;
    bool gyro;
};
// Only 1 and 2 leave the arrow layout; 0, the unknown 7 and a missing key share it. The wheel
// raises the signals from 120 to 165, and tilt moves the brake to the left corner.
const SchemeCase SCHEME_CASES[] = {
    {"0: arrow buttons", 0, false, true, false, {1.0f, 0.0f}, -105.0f, 120.0f, false},
    {"1: steering wheel", 1, true, false, false, {1.0f, 0.0f}, -105.0f, 165.0f, false},
    {"2: tilt", 2, false, false, true, {0.0f, 0.0f}, 15.0f, 120.0f, true},
    {"7: unknown value gives arrows", 7, false, true, false, {1.0f, 0.0f}, -105.0f, 120.0f, false},
    {"key missing gives arrows", -1, false, true, false, {1.0f, 0.0f}, -105.0f, 120.0f, false},
};

TEST_F(ControlPanel, StoredSchemeChoosesTheLayout)
{
    for (const SchemeCase& c : SCHEME_CASES)
    {
        SCOPED_TRACE(c.name);
        // Without this the missing-key case would still find the 7 stored by the case before it.
        StoredSettings::DeleteAll();
        Build(c.stored);
        EXPECT_EQ(Find("steering")->activeSelf(), c.wheelShown);
        EXPECT_EQ(Find("arrows")->activeSelf(), c.arrowsShown);
        EXPECT_EQ(Find("tilt")->activeSelf(), c.tiltShown);
        RectTransform* brake = Rect("brake");
        EXPECT_EQ(brake->anchorMin, c.brakeCorner);
        EXPECT_EQ(brake->anchorMax, c.brakeCorner);
        EXPECT_EQ(brake->pivot, c.brakeCorner);
        EXPECT_EQ(brake->anchoredPosition, Vector2(c.brakeX, 0.0f));
        EXPECT_EQ(Rect("signals")->anchoredPosition, Vector2(0.0f, c.signalY));
        EXPECT_EQ(panel->isControllerGyro, c.gyro);
        // The old panel must be gone before the next Build, or a lookup by name could return the
        // previous case's controls. The car stays behind, which does no harm here because only
        // panel objects are compared.
        Destroy(*root);
        RunFrames(1);
    }
}

TEST_F(ControlPanel, SelectorAndPedalsSitOnOpaqueBackingsThatTakeNoTouches)
{
    Build();
    // A plate and the controls that must lie within it. The first control is also the one whose
    // drawing order is compared with the plate's.
    struct Backed
    {
        const char* backing;
        std::vector<const char*> controls;
    };
    const Backed cases[] = {
        {"gearBacking", {"gearSelector", "P", "R", "D", "GearText"}},
        {"pedalBacking", {"gas", "brake"}},
    };
    for (const Backed& c : cases)
    {
        SCOPED_TRACE(c.backing);
        GameObject* backing = Find(c.backing);
        ASSERT_NE(backing, nullptr);
        const Image* plate = backing->GetComponent<Image>();
        ASSERT_NE(plate, nullptr);
        EXPECT_EQ(plate->color.a, 1.0f) << "opaque: nothing behind shows through";
        // A plate that took touches could swallow presses meant for the controls around it.
        EXPECT_FALSE(plate->raycastTarget);
        Vector3 under[4];
        Rect(c.backing)->GetWorldCorners(under);
        for (const char* control : c.controls)
        {
            SCOPED_TRACE(control);
            Vector3 over[4];
            Rect(control)->GetWorldCorners(over);
            // Corners 0 and 2 are bottom-left and top-right.
            EXPECT_LE(under[0].x, over[0].x);
            // Together the four comparisons mean containment: the plate's lower left is at or
            // beyond the control's, and its upper right likewise. Equal edges pass.
            EXPECT_LE(under[0].y, over[0].y);
            EXPECT_GE(under[2].x, over[2].x);
            EXPECT_GE(under[2].y, over[2].y);
        }
        // Siblings are drawn in index order, so the lower index puts the opaque plate behind the
        // control instead of over it.
        EXPECT_LT(backing->transform().GetSiblingIndex(), Find(c.controls.front())->transform().GetSiblingIndex())
            << "drawn first, under its controls";
    }
}

TEST_F(ControlPanel, GasPedalRampsIntoTheRecordInDrive)
{
    Build();
    player->Press("gas");
    // The pedal rises at 1.5 per second, so a third of a second gives 0.5. The remaining half
    // needs another 0.33 s, which the 0.4 s below covers.
    RunSeconds(1.0f / 3.0f);
    EXPECT_NEAR(record->gas, 0.5f, 0.03f);  // one frame of ramp either side
    RunSeconds(0.4f);
    EXPECT_FLOAT_EQ(record->gas, 1.0f);
    EXPECT_FLOAT_EQ(record->gasBack, 0.0f);
    player->Release("gas");
    // Release falls at 1 per second, slower than the rise: 0.5 s leaves 0.5, and 0.55 s more
    // reaches 0 with a little to spare.
    RunSeconds(0.5f);
    EXPECT_NEAR(record->gas, 0.5f, 0.03f);
    RunSeconds(0.55f);
    EXPECT_FLOAT_EQ(record->gas, 0.0f);
}

TEST_F(ControlPanel, SelectorChangesLabelWhileDraggedAndGearOnRelease)
{
    Build();
    GearScroll* selector = GearScroll::instance();
    ASSERT_NE(selector, nullptr);
    ASSERT_EQ(selector->gear, GearScroll::GEAR_D);
    player->Press("gas");
    // Longer than the 0.67 s a full ramp takes, so the pedal stands at 1 before the lever moves.
    // The gas finger stays down for the rest of the test.
    RunSeconds(0.8f);

    // Up to P (the top of the lever) without lifting: only the label follows.
    player->Drag("gearSelector", Vector2(0.0f, 140.0f), 0.3f);
    // The drag takes one frame to touch down and 18 to move, so after these 18 frames the finger
    // is still on the lever and the gear has not been committed.
    RunSeconds(0.3f);
    EXPECT_EQ(selector->gearText->text, "P");
    EXPECT_EQ(Color32::FromColor(selector->gearText->color), (Color32{255, 200, 0, 255}));
    EXPECT_EQ(selector->gear, GearScroll::GEAR_D);
    EXPECT_FLOAT_EQ(record->gas, 1.0f);

    RunFrames(2);  // the finger lifts
    EXPECT_EQ(selector->gear, GearScroll::GEAR_P);
    // The pedal is still held, but P routes it to neither gas nor gasBack.
    EXPECT_FLOAT_EQ(record->gas, 0.0f);
    EXPECT_FLOAT_EQ(record->gasBack, 0.0f);
    EXPECT_FLOAT_EQ(record->brake, 0.0f);  // P is not a brake

    // Back down to D: the pedal's ramp value applies at once, no new ramp.
    player->Drag("gearSelector", Vector2(0.0f, -140.0f), 0.2f);
    // These 12 frames are far fewer than the 40 a ramp from zero would need. The full gas expected
    // below therefore shows that the pedal kept its value while P blocked it.
    RunSeconds(0.2f);
    RunFrames(2);
    EXPECT_EQ(selector->gear, GearScroll::GEAR_D);
    EXPECT_EQ(selector->gearText->text, "D");
    EXPECT_FLOAT_EQ(record->gas, 1.0f);
}

TEST_F(ControlPanel, ReverseSendsTheGasPedalBackward)
{
    Build();
    player->Tap("gearSelector");  // a press on the middle of the lever is R
    RunFrames(3);
    // R covers scroll values from 0.33 up to 0.66, a band that includes the middle of the lever.
    EXPECT_EQ(GearScroll::instance()->gear, GearScroll::GEAR_R);
    player->Press("gas");
    RunSeconds(1.0f);
    EXPECT_FLOAT_EQ(record->gasBack, 1.0f);
    EXPECT_FLOAT_EQ(record->gas, 0.0f);
}

TEST_F(ControlPanel, ReversingLampsShineOnlyWhileTheSelectorIsAtR)
{
    Build();
    EXPECT_FALSE(reverseLamp->activeSelf()) << "the game starts in D";
    player->Tap("gearSelector");  // R
    RunFrames(3);
    ASSERT_EQ(GearScroll::instance()->gear, GearScroll::GEAR_R);
    EXPECT_TRUE(reverseLamp->activeSelf());
    player->Drag("gearSelector", Vector2(0.0f, 140.0f), 0.3f);  // up to P
    // Thirty frames hold the touch, the 18 frames of movement and the release, after which the
    // gear changes and the lamp follows.
    RunFrames(30);
    ASSERT_EQ(GearScroll::instance()->gear, GearScroll::GEAR_P);
    EXPECT_FALSE(reverseLamp->activeSelf());
}

TEST_F(ControlPanel, BrakeLampLightsAboveHalfPedal)
{
    Build();
    // Calling OnPress directly leaves out the pointer routing, so the ramp frames can be counted
    // exactly: 18 frames of 0.025 make 0.45, and four more make 0.55. The lamp's threshold of 0.5
    // lies between the two.
    panel->brakeButton->OnPress(true);
    RunFrames(18);  // 0.45
    EXPECT_FALSE(stopLamp->activeSelf());
    RunFrames(4);   // 0.55
    EXPECT_TRUE(stopLamp->activeSelf());
    // Fills the pedal to exactly 1, so that the fall below starts from a known value.
    RunSeconds(1.0f);
    panel->brakeButton->OnPress(false);
    RunFrames(28);  // 1 - 28/60 = 0.53
    EXPECT_TRUE(stopLamp->activeSelf());
    RunFrames(4);   // 0.47
    EXPECT_FALSE(stopLamp->activeSelf());
}

TEST_F(ControlPanel, OneFrameBrakeTapNeverLightsTheLamp)
{
    Build();
    player->Tap("brake");
    float highest = 0.0f;
    bool everLit = false;
    // The peak has to be sampled frame by frame: a tap reaches 0.025 and falls by about 0.017 a
    // frame, so it is gone two frames later.
    for (int i = 0; i < 10; ++i)
    {
        RunFrames(1);
        highest = std::max(highest, record->brake);
        everLit = everLit || stopLamp->activeSelf();
    }
    EXPECT_NEAR(highest, 1.5f * FRAME_DT, 1e-5f);
    EXPECT_FALSE(everLit);
}

TEST_F(ControlPanel, SwitchedOffControlDropsItsPressUntilPressedAnew)
{
    Build();
    player->Press("gas");
    RunSeconds(0.5f);
    // Half a second at 1.5 per second gives 0.75, enough to tell a dropped press from one that
    // merely ramps down.
    ASSERT_GT(record->gas, 0.7f);
    panel->gasButton->SetInteractable(false);
    RunFrames(1);
    // Exactly zero after a single frame means the value is cut off. A normal release from 0.75
    // would take three quarters of a second.
    EXPECT_EQ(panel->gasButton->input, 0.0f);
    EXPECT_EQ(record->gas, 0.0f);
    RunSeconds(0.5f);  // the finger is still down
    EXPECT_EQ(record->gas, 0.0f);
    // Enabling the control again must not revive the old touch, although that finger has stayed
    // down throughout. Only the release and new press below start the ramp again.
    panel->gasButton->SetInteractable(true);
    RunSeconds(0.5f);
    EXPECT_EQ(record->gas, 0.0f);
    EXPECT_FALSE(panel->gasButton->pressing);
    player->Release("gas");
    RunFrames(1);
    player->Press("gas");
    RunSeconds(0.5f);
    EXPECT_GT(record->gas, 0.7f);
}

TEST_F(ControlPanel, SignalsSwitchBetweenSidesAndHazardsTwiceClearAll)
{
    Build();
    player->Tap("leftSignal");
    RunFrames(2);
    EXPECT_TRUE(panel->signals.buttonPressedLeft);
    EXPECT_TRUE(leftLamp->activeSelf());
    EXPECT_EQ(Icon("leftSignal")->color, GREEN);

    // Choosing the other side replaces the first signal: its flag, lamp and icon tint are all
    // cleared without a second tap on it.
    player->Tap("rightSignal");
    RunFrames(2);
    EXPECT_FALSE(panel->signals.buttonPressedLeft);
    EXPECT_TRUE(panel->signals.buttonPressedRight);
    EXPECT_FALSE(leftLamp->activeSelf());
    EXPECT_EQ(Icon("leftSignal")->color, WHITE);
    EXPECT_TRUE(rightLamp->activeSelf());
    EXPECT_EQ(Icon("rightSignal")->color, GREEN);

    player->Tap("rightSignal");  // the same one again: everything off
    RunFrames(2);
    EXPECT_FALSE(panel->signals.buttonPressedRight);
    EXPECT_FALSE(rightLamp->activeSelf());

    player->Tap("allSignal");
    RunFrames(2);
    EXPECT_TRUE(leftLamp->activeSelf());
    EXPECT_TRUE(rightLamp->activeSelf());
    EXPECT_EQ(Icon("allSignal")->color, GREEN);
    player->Tap("allSignal");
    RunFrames(2);
    EXPECT_FALSE(panel->signals.buttonPressedAll);
    EXPECT_FALSE(leftLamp->activeSelf());
    EXPECT_FALSE(rightLamp->activeSelf());
    for (const char* name : {"leftSignal", "rightSignal", "allSignal"})
        EXPECT_EQ(Icon(name)->color, WHITE) << name;
    RunSeconds(1.0f);  // no blink sequence survives
    EXPECT_FALSE(leftLamp->activeSelf());
    EXPECT_FALSE(rightLamp->activeSelf());
}

TEST_F(ControlPanel, BlinkCycleLastsEightTenthsOfASecond)
{
    Build();
    panel->SignalRight();
    EXPECT_TRUE(rightLamp->activeSelf());  // the first step runs at once
    // Frames the lamp stays in each state over two full cycles.
    std::vector<int> runs;
    // The lamp is already lit here, so the first run counted is a lit one.
    bool state = true;
    int run = 0;
    for (int i = 0; i < 200; ++i)
    {
        RunFrames(1);
        ++run;
        if (rightLamp->activeSelf() != state)
        {
            // A run is stored when the lamp changes, so the unfinished run at the end of the loop
            // is left out.
            runs.push_back(run);
            run = 0;
            state = !state;
        }
    }
    // Stops before the loop below could index past the end. At 24 frames a half cycle, 200 frames
    // leave ample room for four runs.
    ASSERT_GE(runs.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(runs[i], 24, 1) << "half cycle " << i;  // 0.4 s at 60 fps, a frame of rounding
}

TEST_F(ControlPanel, HazardsBlinkBothLampsInStep)
{
    Build();
    panel->SignalAll();
    // A hundred frames cover two full cycles of 48, so both lamps pass through several changes.
    // The fatal assertion stops at the first frame where they differ.
    for (int i = 0; i < 100; ++i)
    {
        RunFrames(1);
        ASSERT_EQ(leftLamp->activeSelf(), rightLamp->activeSelf()) << "frame " << i;
    }
}

TEST_F(ControlPanel, DeactivationZeroesThePedalsOnly)
{
    Build();
    // Two fingers are held at once, so gas and steering both stand at 1 when the panel goes away.
    player->Press("gas");
    player->Press("rightArrow");
    RunSeconds(1.0f);
    ASSERT_FLOAT_EQ(record->gas, 1.0f);
    ASSERT_FLOAT_EQ(record->steer, 1.0f);
    record->handbrake = 0.6f;  // a level script's write after the panel's last frame
    // Written straight into the record with no brake pedal held, to show that the reset covers the
    // brake whatever its source.
    record->brake = 0.4f;
    // No frame runs after this, so the pedals have to be cleared by the deactivation itself.
    // Steering and handbrake keep their last values.
    root->SetActive(false);
    EXPECT_EQ(record->gas, 0.0f);
    EXPECT_EQ(record->gasBack, 0.0f);
    EXPECT_EQ(record->brake, 0.0f);
    EXPECT_FLOAT_EQ(record->steer, 1.0f);
    EXPECT_FLOAT_EQ(record->handbrake, 0.6f);
    EXPECT_FALSE(panel->gasButton->pressing);
}

TEST_F(ControlPanel, MirrorButtonShowsCameraAndPictureMountedOnTheCar)
{
    Build();
    GameObject* mirrorCamera = Find("MirrorCamera");
    // The camera comes with the panel but hangs on the car's mirror mount, so it moves with the
    // car.
    EXPECT_EQ(mirrorCamera->transform().parent(), &mirrorMount->transform());
    EXPECT_FALSE(mirrorCamera->activeSelf());
    player->Tap("mirror");
    RunFrames(2);
    EXPECT_TRUE(mirrorCamera->activeSelf());
    EXPECT_TRUE(Find("mirrorPicture")->activeSelf());
    player->Tap("mirror");
    RunFrames(2);
    EXPECT_FALSE(mirrorCamera->activeSelf());
    EXPECT_FALSE(Find("mirrorPicture")->activeSelf());
}

TEST_F(ControlPanel, WheelDragSteersAndReturnsWhenReleased)
{
    Build(ControlButtons::SCHEME_STEERING);
    // From the rim at 12 o'clock along the chord to 3 o'clock: a quarter turn right.
    GameObject* wheel = Find("steeringWheel");
    RectTransform* rim = Rect("steeringWheelRim");
    Vector2 hub = wheel->GetComponent<RectTransform>()->screenCenter();
    // Height of the rim's touch point above the hub. Moving by (r, -r) from there ends level with
    // the hub at 3 o'clock.
    float r = rim->screenCenter().y - hub.y;
    player->Press("steeringWheelRim");
    RunFrames(1);
    player->Release("steeringWheelRim");
    player->Drag("steeringWheelRim", Vector2(r, -r), 0.25f);
    RunFrames(16);  // down, then 15 frames of movement to the end point
    EXPECT_NEAR(UISteering::wheelAngle(), 90.0f, 0.5f);
    // 90 degrees of a 200 degree lock is 0.45. The tolerance allows one step of the rounding to
    // hundredths.
    EXPECT_NEAR(record->steer, 0.45f, 0.011f);
    RunFrames(2);  // lifted: back at 200 deg/s, so 0.45 s to centre
    RunSeconds(0.5f);
    EXPECT_EQ(record->steer, 0.0f);
    EXPECT_NEAR(UISteering::wheelAngle(), 0.0f, 1e-3f);
}

TEST_F(ControlPanel, HiddenWheelContributesNothing)
{
    Build(ControlButtons::SCHEME_ARROW);
    // The angle is shared static state that outlives a panel. If the hidden wheel still counted,
    // 150 of 200 degrees would steer at 0.75.
    UISteering::wheelAngle() = 150.0f;  // left over from a scene where it was held
    RunSeconds(1.0f);
    EXPECT_EQ(record->steer, 0.0f);
}

TEST_F(ControlPanel, TiltSteersWithTheLowPassedAccelerometer)
{
    Build(ControlButtons::SCHEME_TILT);
    Input::InjectAcceleration(Vector3(0.4f, -1.0f, 0.0f));
    RunFrames(1);
    // The first frame closes 5/60 of the gap from zero: 0.4 times 0.0833 is about 0.033. Only the
    // x component steers; the -1 in y has no effect.
    EXPECT_NEAR(record->steer, 0.4f * 5.0f * FRAME_DT, 1e-5f);
    RunSeconds(2.0f);
    // Each frame leaves 11/12 of the gap, so after two more seconds the remainder is far below the
    // tolerance.
    EXPECT_NEAR(record->steer, 0.4f, 1e-3f);
    // Arrows are hidden in this scheme: held or not, only the tilt reaches the car.
    EXPECT_FALSE(Find("leftArrow")->activeInHierarchy());
}

TEST_F(ControlPanel, StateReportShowsGearPedalsSignalsAndScheme)
{
    Build(ControlButtons::SCHEME_TILT);
    panel->SignalLeft();
    player->Press("brake");
    // Long enough for the brake to reach its clamp, so the report can be compared with exactly 1.0
    // and the lamp is well past its threshold.
    RunSeconds(1.0f);
    nlohmann::json state;
    StateReport::WriteSections(state);
    // Checked before indexing, because operator[] on a non-const json object would add a null
    // entry for a missing key.
    ASSERT_TRUE(state.contains("controls"));
    const nlohmann::json& c = state["controls"];
    EXPECT_EQ(c["scheme"], "tilt");
    EXPECT_EQ(c["gear"], "D");
    EXPECT_EQ(c["brake"], 1.0);
    EXPECT_EQ(c["brakeLamp"], true);
    EXPECT_EQ(c["signals"]["left"], true);
    EXPECT_EQ(c["brakeControl"]["pressing"], true);
}

}  // namespace
}  // namespace kb
