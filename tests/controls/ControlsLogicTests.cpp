// Pure rules of the driving controls: pedal ramps, gear thresholds, composition, the steering
// wheel's angle maths, the tilt filters and the arrow wheel graphic.
#include <cmath>

#include <gtest/gtest.h>

#include "controls/ArrowControl.h"
#include "controls/ControlButtons.h"
#include "controls/GearScroll.h"
#include "controls/PanelInputs.h"
#include "controls/SteeringWheelMath.h"
#include "controls/Tilt.h"
#include "controls/UIController.h"
#include "support/EngineFixture.h"

namespace kb {
namespace {

// Checks the arithmetic behind the driving controls by calling their static functions with fixed
// numbers, mostly at a step of one sixtieth of a second. Tables of cases cover pedal ramps, gear
// bands, gas routing and input rounding, while helpers feed results back in to imitate many frames
// of ramping, dragging or arrow steering. Most functions take their previous value as an argument.
// The arrow steps also read shared static flags, so those tests run on the engine fixture and
// clear flags between directions.
constexpr float DT = 1.0f / 60.0f;

float RampFor(float start, bool pressing, float seconds)
{
    float value = start;
    // Adding 0.5 rounds to the nearest frame, so a quotient just below a whole number does not
    // lose one: a third of a second becomes 20 frames, and 20 steps of 0.025 give 0.5.
    int frames = int(seconds / DT + 0.5f);
    for (int i = 0; i < frames; ++i)
        value = UIController::Ramp(value, pressing, DT);
    return value;
}

struct RampCase
{
    const char* name;
    float start;
    bool pressing;
    float seconds;
    float expected;
};
// Tolerance: one frame of ramp (1.5/60 = 0.025) is far larger than float drift over 60 frames.
const RampCase RAMP_CASES[] = {
    {"half a press from rest", 0.0f, true, 1.0f / 3.0f, 0.5f},
    {"full after two thirds of a second", 0.0f, true, 2.0f / 3.0f, 1.0f},
    {"held longer stays at 1", 0.0f, true, 3.0f, 1.0f},
    {"release from full: half after 0.5 s", 1.0f, false, 0.5f, 0.5f},
    {"release from full: empty after 1 s", 1.0f, false, 1.0f, 0.0f},
    {"never below 0", 0.0f, false, 2.0f, 0.0f},
    {"one-frame tap", 0.0f, true, DT, 1.5f * DT},
};

TEST(UIController, RampRisesAndFallsAtItsRates)
{
    for (const RampCase& c : RAMP_CASES)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(RampFor(c.start, c.pressing, c.seconds), c.expected, 1e-4f);
    }
}

struct GearCase
{
    const char* name;
    float value;
    int position;
};
// Each threshold belongs to the band above it: P covers 0 up to 0.33, R up to 0.66, D everything
// from there. Comparisons with a NaN are false, so it must end in no band and not in a default
// gear.
const GearCase GEAR_CASES[] = {
    {"bottom of the range", 0.0f, GearScroll::POSITION_P},
    {"just below R", 0.3299f, GearScroll::POSITION_P},
    {"exactly 0.33 is R", 0.33f, GearScroll::POSITION_R},
    {"just below D", 0.6599f, GearScroll::POSITION_R},
    {"exactly 0.66 is D", 0.66f, GearScroll::POSITION_D},
    {"top", 1.0f, GearScroll::POSITION_D},
    {"beyond the top is still D", 1.5f, GearScroll::POSITION_D},
    {"negative selects nothing", -0.01f, GearScroll::POSITION_NONE},
    {"not a number selects nothing", std::nanf(""), GearScroll::POSITION_NONE},
};

TEST(GearScroll, ScrollValueSelectsPosition)
{
    for (const GearCase& c : GEAR_CASES)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GearScroll::PositionForValue(c.value), c.position);
    }
}

TEST(GearScroll, PositionsCountFromParkUpwardButCodesFromDrive)
{
    // Gear codes run against positions, as 2 minus the position: D is position 2 but code 0, P is
    // position 0 but code 2. Positions outside 0 to 2 give -1, so the two kinds of number must not
    // be mixed.
    EXPECT_EQ(GearScroll::GearForPosition(2), 0);
    EXPECT_EQ(GearScroll::GearForPosition(1), 1);
    EXPECT_EQ(GearScroll::GearForPosition(0), 2);
    EXPECT_EQ(GearScroll::GearForPosition(3), -1);
    EXPECT_EQ(GearScroll::GearForPosition(-1), -1);
    // The middle of each band maps back to its own position.
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(GearScroll::PositionForValue(GearScroll::ValueForPosition(p)), p);
}

TEST(GearScroll, LabelColoursFollowThePosition)
{
    // A plain object is enough here, because the label colours are its default member values.
    // Comparing as Color32 avoids float differences in the channels.
    GearScroll defaults;
    EXPECT_EQ(Color32::FromColor(defaults.ColorForPosition(GearScroll::POSITION_D)), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(Color32::FromColor(defaults.ColorForPosition(GearScroll::POSITION_R)), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(Color32::FromColor(defaults.ColorForPosition(GearScroll::POSITION_P)), (Color32{255, 200, 0, 255}));
    EXPECT_STREQ(GearScroll::LabelForPosition(GearScroll::POSITION_P), "P");
    EXPECT_STREQ(GearScroll::LabelForPosition(GearScroll::POSITION_R), "R");
    EXPECT_STREQ(GearScroll::LabelForPosition(GearScroll::POSITION_D), "D");
}

struct ComposeCase
{
    const char* name;
    int gear;
    float gasControl;
    float expectedGas;
    float expectedGasBack;
};
// The same 0.7 goes in each time, so only the gear decides where it comes out. An unknown code
// behaves like P, which keeps a bad gear value from moving the car.
const ComposeCase COMPOSE_CASES[] = {
    {"D sends the pedal forward", 0, 0.7f, 0.7f, 0.0f},
    {"R sends the pedal backward", 1, 0.7f, 0.0f, 0.7f},
    {"P sends it nowhere", 2, 0.7f, 0.0f, 0.0f},
    {"an unknown code sends it nowhere", 5, 0.7f, 0.0f, 0.0f},
};

TEST(PanelInputs, GearRoutesTheGasControl)
{
    for (const ComposeCase& c : COMPOSE_CASES)
    {
        SCOPED_TRACE(c.name);
        // The brake of 0.4 is passed in every gear and must come out unchanged, since the gear
        // affects only the gas.
        PanelInputs out = PanelInputs::Compose(c.gear, c.gasControl, 0.4f, 0.0f, 0.0f, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(out.gas, c.expectedGas);
        EXPECT_FLOAT_EQ(out.gasBack, c.expectedGasBack);
        EXPECT_FLOAT_EQ(out.brake, 0.4f);  // P applies no brake of its own
        EXPECT_FLOAT_EQ(out.handbrake, 0.0f);
    }
}

TEST(PanelInputs, SteerSumsEveryTermUnclamped)
{
    // The fourth argument is subtracted and the last three are added: 1 - 0.25 + 0.5 + 0.3 = 1.55.
    // A result above 1 shows that Compose leaves the range alone.
    PanelInputs out = PanelInputs::Compose(0, 0.0f, 0.0f, 0.25f, 1.0f, 0.5f, 0.3f);
    EXPECT_FLOAT_EQ(out.steer, 1.0f - 0.25f + 0.5f + 0.3f);
}

// --- steering wheel ----------------------------------------------------------------------

const Vector2 HUB{640.0f, 360.0f};

/// Drags along the circle of radius r from `fromDeg` to `toDeg` (clock angle, 0 = 12 o'clock,
/// clockwise positive) in 1-degree steps.
void DragArc(float& angle, float& prev, float r, float fromDeg, float toDeg)
{
    float step = toDeg > fromDeg ? 1.0f : -1.0f;
    // Starts one degree past fromDeg because prev already holds the starting point. The end test
    // flips with the sign of step, so both directions include toDeg.
    for (float a = fromDeg + step; step > 0 ? a <= toDeg : a >= toDeg; a += step)
    {
        double rad = double(a) * 3.14159265358979 / 180.0;
        // A finger coming down the right side reaches 6 o'clock a hair right of the hub.
        float x = float(std::sin(rad)) * r;
        if (std::fabs(a - 180.0f) < 1e-3f)
            x = step > 0 ? 0.01f : -0.01f;
        // Both angle and prev are updated in place, so consecutive arcs continue one drag. The 200
        // is the lock angle at either end.
        SteeringWheelMath::Drag(angle, prev, HUB + Vector2(x, float(std::cos(rad)) * r), HUB, 200.0f);
    }
}

TEST(SteeringWheel, ClockwiseCircleTurnsRightUpToTheLimit)
{
    float angle = 0.0f;
    // Seeds the previous angle as a touch at 12 o'clock would; the first Drag measures its change
    // from this.
    float prev = SteeringWheelMath::PointerAngle(HUB + Vector2(0.0f, 100.0f), HUB);
    EXPECT_FLOAT_EQ(prev, 0.0f);

    DragArc(angle, prev, 100.0f, 0.0f, 90.0f);  // 12 -> 3 o'clock
    EXPECT_NEAR(angle, 90.0f, 0.01f);
    EXPECT_FLOAT_EQ(SteeringWheelMath::RoundedInput(angle, 200.0f), 0.45f);

    DragArc(angle, prev, 100.0f, 90.0f, 180.0f);  // 3 -> 6
    EXPECT_NEAR(angle, 180.0f, 0.01f);
    EXPECT_FLOAT_EQ(SteeringWheelMath::RoundedInput(angle, 200.0f), 0.9f);

    // On the left side the pointer angle shrinks from 180 back to 90, yet the wheel must go on
    // turning right. The sum would be 270 degrees and is held at the 200 degree limit.
    DragArc(angle, prev, 100.0f, 180.0f, 270.0f);  // 6 -> 9, across the bottom
    EXPECT_FLOAT_EQ(angle, 200.0f);
    EXPECT_FLOAT_EQ(SteeringWheelMath::RoundedInput(angle, 200.0f), 1.0f);
}

TEST(SteeringWheel, CounterClockwiseTurnsLeftToTheOtherLimit)
{
    float angle = 0.0f;
    float prev = 0.0f;
    DragArc(angle, prev, 100.0f, 0.0f, -90.0f);
    EXPECT_NEAR(angle, -90.0f, 0.01f);
    // Another 210 degrees to the left would make -300, so the limit has to hold on this side too.
    DragArc(angle, prev, 100.0f, -90.0f, -300.0f);
    EXPECT_FLOAT_EQ(angle, -200.0f);
}

TEST(SteeringWheel, DeadZoneAroundTheHubNeverTurnsButTracksTheAngle)
{
    float angle = 0.0f;
    float prev = 0.0f;
    // A radius of 19.5 stays just inside the dead zone for the whole half circle, so the wheel
    // keeps its angle while prev follows the finger.
    DragArc(angle, prev, 19.5f, 0.0f, 180.0f);
    EXPECT_FLOAT_EQ(angle, 0.0f);
    EXPECT_NEAR(prev, 180.0f, 0.05f);  // the 6 o'clock point sits 0.01 px right of the hub
    // Leaving the zone at the same angle causes no jump.
    SteeringWheelMath::Drag(angle, prev, HUB + Vector2(0.01f, -80.0f), HUB, 200.0f);
    // prev ended near 179.97 and this point lies near 179.99, so the wheel turns by only about
    // 0.02 degrees. Had prev stayed at 0 inside the zone, leaving it would have thrown the wheel
    // by half a turn.
    EXPECT_NEAR(angle, 0.0f, 0.05f);
}

TEST(SteeringWheel, PointerOnTheHubHasAngleZero)
{
    EXPECT_EQ(SteeringWheelMath::PointerAngle(HUB, HUB), 0.0f);
    // The angle is unsigned: 9 o'clock gives 90 just as 3 o'clock does. The direction of a turn
    // therefore also depends on which side of the hub the pointer is.
    EXPECT_FLOAT_EQ(SteeringWheelMath::PointerAngle(HUB + Vector2(-5.0f, 0.0f), HUB), 90.0f);
    EXPECT_FLOAT_EQ(SteeringWheelMath::PointerAngle(HUB + Vector2(0.0f, -5.0f), HUB), 180.0f);
}

TEST(SteeringWheel, ReleasedWheelReturnsAtItsSpeed)
{
    float angle = 100.0f;
    // Each step takes off 200/60, about 3.33 degrees, so 15 steps remove 50.
    for (int i = 0; i < 15; ++i)
        angle = SteeringWheelMath::ReturnToCenter(angle, 200.0f, DT);
    EXPECT_NEAR(angle, 50.0f, 1e-3f);  // float drift over 15 steps
    for (int i = 0; i < 15; ++i)
        angle = SteeringWheelMath::ReturnToCenter(angle, 200.0f, DT);
    EXPECT_NEAR(angle, 0.0f, 1e-3f);
    EXPECT_EQ(SteeringWheelMath::RoundedInput(angle, 200.0f), 0.0f);
    // After 30 steps float drift may leave a tiny remainder. A remainder smaller than one step
    // must land on exactly zero, as the -1 degree case below does from the other side.
    angle = SteeringWheelMath::ReturnToCenter(angle, 200.0f, DT);
    EXPECT_EQ(angle, 0.0f);  // never overshoots past centre
    EXPECT_EQ(SteeringWheelMath::ReturnToCenter(-1.0f, 200.0f, DT), 0.0f);
    EXPECT_FLOAT_EQ(SteeringWheelMath::ReturnToCenter(-10.0f, 200.0f, DT), -10.0f + 200.0f * DT);
}

struct RoundCase
{
    const char* name;
    float angle;
    float expected;
};
// The 25 degree cases tell the rounding rules apart: 25/200 is 12.5 hundredths, which rounding
// away from zero would turn into 0.13. At 75 degrees both rules give 0.38.
const RoundCase ROUND_CASES[] = {
    {"25 deg: 12.5 hundredths to the even 12", 25.0f, 0.12f},
    {"75 deg: 37.5 to the even 38", 75.0f, 0.38f},
    {"50 deg", 50.0f, 0.25f},
    {"full lock right", 200.0f, 1.0f},
    {"full lock left", -200.0f, -1.0f},
    {"-25 deg to the even -12", -25.0f, -0.12f},
    {"centre", 0.0f, 0.0f},
};

TEST(SteeringWheel, InputIsRoundedToHundredthsHalfToEven)
{
    for (const RoundCase& c : ROUND_CASES)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(SteeringWheelMath::RoundedInput(c.angle, 200.0f), c.expected);
    }
}

// --- tilt -------------------------------------------------------------------------------

TEST(TiltFilters, PanelGyroFollowsAtFiveTimesTheFrameTime)
{
    float gyro = 0.0f;
    // The factor is five times the frame time, 5/60 here, so the value moves from 0 to 0.05 on the
    // way to 0.6.
    gyro = ControlButtons::LowPassGyro(gyro, 0.6f, DT);
    EXPECT_FLOAT_EQ(gyro, 0.6f * 5.0f * DT);
    // A frame of 0.2 s or longer jumps straight to the sample (factor clamped to 1).
    EXPECT_FLOAT_EQ(ControlButtons::LowPassGyro(0.1f, -0.4f, 0.25f), -0.4f);
    // After one second at 60 fps the value is within a few percent of a steady tilt.
    gyro = 0.0f;
    for (int i = 0; i < 60; ++i)
        gyro = ControlButtons::LowPassGyro(gyro, 0.5f, DT);
    // Each step leaves 11/12 of the remaining gap. After 60 steps about 0.5 percent is left, which
    // puts the value near 0.497.
    EXPECT_NEAR(gyro, 0.5f * (1.0f - std::pow(1.0f - 5.0f * DT, 60.0f)), 1e-5f);
    EXPECT_GT(gyro, 0.49f);
}

TEST(TiltFilters, WheelGraphicFilterUsesItsOwnFactor)
{
    // The last argument is the blend factor itself, not a frame time to be multiplied: 0.3 times
    // 1/30 is 0.01. Clamping it to 0 to 1 keeps the result between the old value and the sample.
    EXPECT_FLOAT_EQ(Tilt::LowPass(0.0f, 0.3f, 1.0f / 30.0f), 0.01f);
    EXPECT_FLOAT_EQ(Tilt::LowPass(0.2f, 0.3f, 3.0f), 0.3f);   // clamped to 1
    EXPECT_FLOAT_EQ(Tilt::LowPass(0.2f, 0.3f, -1.0f), 0.2f);  // clamped to 0
}

// --- arrow wheel graphic ---------------------------------------------------------------

// Each test's engine run starts with every arrow flag down.
class ArrowControlRates : public test::EngineFixture
{
protected:
    static void Clear()
    {
        // The flags are static and shared by all arrow steps, so one left up would go on acting in
        // the next part of a test.
        ArrowControl::right() = ArrowControl::right2() = ArrowControl::left() = ArrowControl::left2() = false;
    }
    static float Run(float angle, int frames)
    {
        // The angle is handed from step to step, while the direction comes from the flags, which
        // have to be set before the call.
        for (int i = 0; i < frames; ++i)
            angle = ArrowControl::StepAngle(angle, DT);
        return angle;
    }
};

TEST_F(ArrowControlRates, HeldArrowTurnsAt600DegreesPerSecondUpTo200)
{
    ArrowControl::right() = true;
    // 600 degrees per second is 10 a frame, so ten frames give 100. Thirty frames would give 300
    // and are held at 200.
    EXPECT_NEAR(Run(0.0f, 10), 100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Run(0.0f, 30), 200.0f);
    // Without clearing, the right flag would still be up and would cancel the left one set next.
    Clear();
    ArrowControl::left() = true;
    EXPECT_NEAR(Run(0.0f, 10), -100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Run(0.0f, 30), -200.0f);
}

TEST_F(ArrowControlRates, ReleasedArrowReturnsAndClearsItsFlag)
{
    // The second flag of a side means its arrow was let go: the angle runs back at the same 10
    // degrees a frame, and the flag stays up until it reaches zero.
    ArrowControl::right2() = true;
    float angle = Run(200.0f, 10);
    EXPECT_NEAR(angle, 100.0f, 1e-3f);
    EXPECT_TRUE(ArrowControl::right2());
    // Ten frames cover the remaining 100 degrees; the eleventh takes up float drift so that the
    // angle lands on exactly zero and the flag drops.
    angle = Run(angle, 11);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_FALSE(ArrowControl::right2());

    // No Clear is needed here, because the step itself lowered right2 when the wheel was centred.
    ArrowControl::left2() = true;
    angle = Run(-200.0f, 21);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_FALSE(ArrowControl::left2());
}

TEST_F(ArrowControlRates, BothArrowsHeldCancel)
{
    ArrowControl::right() = true;
    ArrowControl::left() = true;
    // Plus 10 and minus 10 degrees cancel in each frame, so the wheel holds its 30 degrees and
    // does not drift back to centre.
    EXPECT_NEAR(Run(30.0f, 20), 30.0f, 1e-3f);
}

}  // namespace
}  // namespace kb
