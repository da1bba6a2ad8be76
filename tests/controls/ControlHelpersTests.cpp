// The pieces around the panel: the level HUDs' direct handlers, the gear hint's motion, the
// simpler layout switcher and the single gear selector.
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "controls/ArrowControl.h"
#include "controls/GearScroll.h"
#include "controls/HudDriveControls.h"
#include "controls/PGearAnim.h"
#include "controls/SetControlButtons.h"
#include "controls/Steering.h"
#include "data/SettingsKeys.h"
#include "platform/core/Objects.h"
#include "platform/storage/StoredSettings.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"
#include "vehicle/RaveltStandardInput.h"
#include "vehicle/RaveltVisual.h"

namespace kb {
namespace {

using RaveltPhysics::RaveltStandardInput;
using RaveltPhysics::RaveltVisual;

// Drives small control components directly, by calling their handlers or switching their objects
// on and off, and then reads the state they leave behind. The fixture gives each test an engine
// with tweens and its own settings directory. Car tests build a car first and hand its input
// record to a HUD made on the stack. Results are read from that record, the lamp, static steering
// and arrow state, or rect positions. Frames are run only where start-up, motion or destruction
// needs them.
class ControlHelpers : public test::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        std::random_device device;
        // The random number in the name keeps test runs from sharing a directory, so a layout
        // stored by one cannot leak into another.
        m_dir = std::filesystem::temp_directory_path() / ("kerbside-helpers-" + std::to_string(device()));
        std::filesystem::create_directories(m_dir);
        StoredSettings::SetDirectory(m_dir);
        engine->AddSystem<TweenSystem>();
    }
    void TearDown() override
    {
        // The engine goes down first, while the settings directory is still set and on disk; only
        // then is the directory detached and deleted.
        EngineFixture::TearDown();
        StoredSettings::SetDirectory({});
        std::error_code ignored;
        // The overload taking an error code does not throw when the directory cannot be removed.
        std::filesystem::remove_all(m_dir, ignored);
    }

    /// A stand-in car with an input record and a brake lamp.
    RaveltStandardInput& MakeCar()
    {
        GameObject& car = GameObject::Create("Car");
        RaveltStandardInput& record = car.AddComponent<RaveltStandardInput>();
        RaveltVisual& visual = car.AddComponent<RaveltVisual>();
        lamp = &GameObject::Create("Stop", &car.transform());
        // Must be set before the frame below, or the start step would have no lamp to put out.
        visual.stopObject = lamp;
        RunFrames(1);  // the visual puts its lamps out at start
        return record;
    }

    GameObject& Rect(const char* name, Transform* parent)
    {
        GameObject& object = GameObject::Create(name, parent);
        object.AddComponent<RectTransform>();
        return object;
    }

    // Set by MakeCar and owned by the scene; null in tests that build no car.
    GameObject* lamp = nullptr;

private:
    std::filesystem::path m_dir;
};

TEST_F(ControlHelpers, HudGasFollowsTheHudGearWithoutARamp)
{
    RaveltStandardInput& record = MakeCar();
    HudDriveControls hud;
    hud.vehicleInput = &record;
    struct Case
    {
        const char* name;
        // A pointer to the member function that selects the gear, so one loop body can press a
        // different gear button per case.
        void (HudDriveControls::*gear)();
        float gas;
        float gasBack;
    };
    const Case cases[] = {
        {"D", &HudDriveControls::Gear_D, 1.0f, 0.0f},
        {"R", &HudDriveControls::Gear_R, 0.0f, 1.0f},
        {"P", &HudDriveControls::Gear_P, 0.0f, 0.0f},
    };
    // No frame runs between Gas() and the checks, so a ramp would show up as a value below 1. The
    // HUD and record are shared by the cases, and GasOff() must zero both pedals before the next
    // gear is tried.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        (hud.*c.gear)();
        hud.Gas();
        EXPECT_EQ(record.gas, c.gas);
        EXPECT_EQ(record.gasBack, c.gasBack);
        hud.GasOff();
        EXPECT_EQ(record.gas, 0.0f);
        EXPECT_EQ(record.gasBack, 0.0f);
    }
}

TEST_F(ControlHelpers, HudBrakeLightsTheLampAndResetKeepsSteer)
{
    RaveltStandardInput& record = MakeCar();
    HudDriveControls hud;
    hud.vehicleInput = &record;
    hud.Brake();
    EXPECT_EQ(record.brake, 1.0f);
    EXPECT_TRUE(lamp->activeSelf());
    hud.BrakeOff();
    EXPECT_EQ(record.brake, 0.0f);
    EXPECT_FALSE(lamp->activeSelf());

    hud.Gas();
    hud.Handbrake();
    hud.Brake();
    // Steer and wheel angle both start away from zero, so the checks can tell them apart after the
    // reset: -0.4 must survive, 120 must become 0.
    record.steer = -0.4f;
    Steering::wheelAngle() = 120.0f;
    hud.ResetCarInput();
    EXPECT_EQ(record.gas, 0.0f);
    EXPECT_EQ(record.gasBack, 0.0f);
    EXPECT_EQ(record.handbrake, 0.0f);
    EXPECT_EQ(record.brake, 0.0f);
    EXPECT_FLOAT_EQ(record.steer, -0.4f);
    EXPECT_EQ(Steering::wheelAngle(), 0.0f);
}

TEST_F(ControlHelpers, HudArrowHandlersHoldAndReleaseTheWheelGraphic)
{
    HudDriveControls hud;  // no car: the handlers that need one do nothing
    hud.Gas();
    hud.Brake();
    hud.ArrowLeft();
    EXPECT_TRUE(ArrowControl::left());
    hud.ArrowLeftOff();
    EXPECT_FALSE(ArrowControl::left());
    // Releasing does not simply clear the arrow: the held flag drops and a second flag goes up in
    // its place.
    EXPECT_TRUE(ArrowControl::left2());
    hud.ArrowRight();
    hud.ArrowRightOff();
    EXPECT_TRUE(ArrowControl::right2());
}

TEST_F(ControlHelpers, GearHintSlidesToAndFroWhileShown)
{
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& hint = Rect("gearHint", &canvas.transform());
    // Switched off before the component is added, so that the later activation is what places the
    // hint and starts its motion.
    hint.SetActive(false);
    hint.AddComponent<PGearAnim>();
    RectTransform* rect = hint.GetComponent<RectTransform>();
    // An arbitrary place, to prove that activation sets the starting position itself.
    rect->anchoredPosition = Vector2(5.0f, 5.0f);

    hint.SetActive(true);
    EXPECT_EQ(rect->anchoredPosition, Vector2(-80.0f, 45.0f));
    RunSeconds(1.0f);
    // One sweep covers 20 units in a second, -80 to -60, and the next second brings it back. Half
    // a second into the third sweep it is midway, at -70.
    EXPECT_NEAR(rect->anchoredPosition.x, -60.0f, 0.5f);  // a frame of travel either side
    EXPECT_EQ(rect->anchoredPosition.y, 45.0f);
    RunSeconds(1.0f);
    EXPECT_NEAR(rect->anchoredPosition.x, -80.0f, 0.5f);
    RunSeconds(0.5f);
    EXPECT_NEAR(rect->anchoredPosition.x, -70.0f, 0.5f);

    hint.SetActive(false);
    EXPECT_FALSE(TweenSystem::Current()->IsTweening(hint));
    // Taken in mid-sweep: a tween still running would carry the hint about 10 units further in the
    // next half second.
    const float x = rect->anchoredPosition.x;
    RunSeconds(0.5f);
    EXPECT_EQ(rect->anchoredPosition.x, x);
}

TEST_F(ControlHelpers, LayoutSwitcherShowsOneGroupAndMovesTheBrake)
{
    struct Case
    {
        const char* name;
        int stored;
        bool arrow, steering, tilt;
        Vector2 corner;
        float x;
    };
    const Case cases[] = {
        {"arrows", 0, true, false, false, {1.0f, 0.0f}, -100.0f},
        {"wheel", 1, false, true, false, {1.0f, 0.0f}, -100.0f},
        {"tilt", 2, false, false, true, {0.0f, 0.0f}, 0.0f},
        {"unknown value", 9, true, false, false, {1.0f, 0.0f}, -100.0f},
    };
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& arrow = Rect("arrow", &canvas.transform());
    GameObject& steering = Rect("steering", &canvas.transform());
    GameObject& tilt = Rect("tilt", &canvas.transform());
    GameObject& brake = Rect("brake", &canvas.transform());
    GameObject& holder = GameObject::Create("Switcher", &canvas.transform());
    // Kept inactive while the references are filled in, because the switcher acts on them as soon
    // as it becomes active.
    holder.SetActive(false);
    SetControlButtons& switcher = holder.AddComponent<SetControlButtons>();
    switcher.arrow = &arrow;
    switcher.steering = &steering;
    switcher.tilt = &tilt;
    switcher.brakeRect = brake.GetComponent<RectTransform>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Stored before the activation that reads it. The value 9 matches no layout and must give
        // the same result as 0, the arrows.
        StoredSettings::SetInt(SettingsKeys::CONTROL, c.stored);
        holder.SetActive(true);  // reads the setting each time it becomes active
        EXPECT_EQ(arrow.activeSelf(), c.arrow);
        EXPECT_EQ(steering.activeSelf(), c.steering);
        EXPECT_EQ(tilt.activeSelf(), c.tilt);
        EXPECT_EQ(switcher.brakeRect->anchorMin, c.corner);
        EXPECT_EQ(switcher.brakeRect->pivot, c.corner);
        EXPECT_EQ(switcher.brakeRect->anchoredPosition, Vector2(c.x, 0.0f));
        // Without this the next SetActive(true) would change nothing, and the next stored value
        // would not be read.
        holder.SetActive(false);
    }
}

TEST_F(ControlHelpers, SecondGearSelectorRemovesItself)
{
    GameObject& first = GameObject::Create("gearSelector");
    GearScroll& kept = first.AddComponent<GearScroll>();
    GameObject& second = GameObject::Create("gearSelector2");
    second.AddComponent<GearScroll>();
    EXPECT_EQ(GearScroll::instance(), &kept);
    // The duplicate is already marked destroyed when AddComponent returns, before a frame has run.
    // The frame that follows checks that its removal does not clear the instance held by the
    // first.
    EXPECT_TRUE(second.isDestroyed());
    RunFrames(1);
    EXPECT_EQ(GearScroll::instance(), &kept);
    Destroy(first);
    RunFrames(1);
    // Once the registered selector is gone the instance is null again, not a dangling pointer.
    EXPECT_EQ(GearScroll::instance(), nullptr);
}

}  // namespace
}  // namespace kb
