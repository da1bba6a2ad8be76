// The tire, drive, brake and steering model on one wheel, without a world: the wheel's
// suspension reading and contact frame are set directly, as UpdateSuspension and
// UpdateLocalFrame would leave them.
#include <cmath>

#include <gtest/gtest.h>

#include "RaveltControllerProbe.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/RaveltController.h"

namespace kb::RaveltPhysics {
namespace {

/// A default controller and one grounded driven front wheel at rest (radius 0.3 m).
class TireModel : public ::testing::Test
{
protected:
    TireModel() : probe(controller)
    {
        collider.radius = 0.3f;
        wd.collider = &collider;
        wd.wheel.drive = true;
        wd.wheel.brake = true;
        wd.grounded = true;
        wd.positionRatio = 1.0f;
        wd.downforce = 2943.0f;
    }

    /// Rolling forwards at `vy` m/s with the wheel spinning along, no sideways motion; the
    /// rig force is what UpdateLocalFrame computes for a 300 kg corner at a 0.02 s step.
    void Rolling(float vy)
    {
        wd.localVelocity = Vector2(0.0f, vy);
        wd.localRigForce = Vector2(0.0f, vy * 300.0f * -0.5f / 0.02f);
        wd.angularVelocity = vy / collider.radius;
        probe.SetSpeed(vy);
    }

    RaveltController controller;
    RaveltControllerProbe probe;
    WheelCollider collider;
    WheelData wd;
};

struct DriveForceCase
{
    const char* name;
    float speed;
    float demand;
    float expected;
};

// Tolerance 0.5 N: the curve is linear at the default shape, so only float rounding remains.
const DriveForceCase DRIVE_FORCE_CASES[] = {
    {"at rest, full demand", 0.0f, 2000.0f, 2000.0f},
    {"half of top speed", 13.89f, 2000.0f, 1000.0f},
    {"at top speed", 27.78f, 2000.0f, 0.0f},
    {"beyond top speed pushes back", 30.0f, 2000.0f, -159.8f},
    {"far beyond top speed is limited to the maximum", 80.0f, 2000.0f, -2000.0f},
    {"forward demand while rolling back has no speed curve", -11.0f, 2000.0f, 2000.0f},
    {"reverse demand at half reverse top speed", -6.0f, -2000.0f, -1000.0f},
    {"braking against overspeed adds to the push back", 30.0f, -500.0f, -659.8f},
};

TEST_F(TireModel, DriveForceFollowsSpeedCurve)
{
    for (const DriveForceCase& c : DRIVE_FORCE_CASES)
    {
        SCOPED_TRACE(c.name);
        probe.SetSpeed(c.speed);
        EXPECT_NEAR(controller.ComputeDriveForce(c.demand, 2000.0f), c.expected, 0.5f);
    }
}

TEST_F(TireModel, WorkedExampleAtRestFullThrottle)
{
    Rolling(0.0f);
    controller.throttleInput = 1.0f;
    controller.ComputeTireForces(wd);
    EXPECT_FALSE(wd.isBraking);
    EXPECT_NEAR(wd.tireSlip.x, 0.0f, 1e-6f);
    EXPECT_NEAR(wd.tireSlip.y, 0.1f, 1e-6f);
    EXPECT_NEAR(wd.rawTireForce.x, 0.0f, 1e-3f);
    EXPECT_NEAR(wd.rawTireForce.y, 2943.0f, 1e-2f);
    EXPECT_NEAR(wd.tireForce.y, 2000.0f, 1e-2f);
    EXPECT_NEAR(wd.angularVelocity, 0.0f, 1e-6f);
}

struct PedalCase
{
    const char* name;
    bool drive;
    float throttle;
    float brake;
    bool expectBraking;
    float expectedForceY;  // N, with the car rolling forwards at 1 m/s
};

// Rolling at 1 m/s the rig force (-15,000 N) asks for more than any brake gives, so a brake
// shows its full magnitude. A free-spinning wheel has no slip, so a brake acts through the
// spin it leaves for the next step: the force shows on the second step. Drive demand is
// clamped to the speed curve's limit, 2000 (1 - 1/27.78) N at 1 m/s.
const PedalCase PEDAL_CASES[] = {
    {"no pedal: rolling resistance brakes with 5 % of 3000 N", true, 0.0f, 0.0f, true, -150.0f},
    {"undriven wheel under throttle also only rolls", false, 1.0f, 0.0f, true, -150.0f},
    {"full brake is limited by the friction limit, not the 3000 N brake", true, 0.0f, 1.0f, true, -2943.0f},
    {"brake and throttle together still drive with 5 %", true, 1.0f, 1.0f, false, 100.0f},
    {"full throttle", true, 1.0f, 0.0f, false, 2000.0f * (1.0f - 1.0f / 27.78f)},
};

TEST_F(TireModel, PedalsSelectDriveOrBrake)
{
    for (const PedalCase& c : PEDAL_CASES)
    {
        SCOPED_TRACE(c.name);
        wd.wheel.drive = c.drive;
        controller.throttleInput = c.throttle;
        controller.brakeInput = c.brake;
        Rolling(1.0f);
        controller.ComputeTireForces(wd);
        controller.ComputeTireForces(wd);
        EXPECT_EQ(wd.isBraking, c.expectBraking);
        EXPECT_NEAR(wd.tireForce.y, c.expectedForceY, 0.5f);
    }
}

struct BrakeSelectCase
{
    const char* name;
    bool brake;
    bool handbrake;
    float brakeInput;
    float handbrakeInput;
    bool brakeAssist;
    float expectedSlipOffset;  // m/s, (spin × radius) − vy of a wheel in the air at 20 m/s
};

// In the air no force is transmitted, so the whole brake force becomes lock-up: the offset is
// the brake's slip limit (foot brake 2 m/s, handbrake 10 m/s).
const BrakeSelectCase BRAKE_SELECT_CASES[] = {
    {"foot brake only", true, false, 1.0f, 0.0f, false, -2.0f},
    {"handbrake only", false, true, 0.0f, 1.0f, false, -10.0f},
    {"both flags, equal inputs: handbrake values", true, true, 1.0f, 1.0f, false, -10.0f},
    {"both flags, brake pulled harder: foot brake values", true, true, 1.0f, 0.5f, false, -2.0f},
    {"neither flag: no brake at all", false, false, 1.0f, 1.0f, false, 0.0f},
};

TEST_F(TireModel, BrakeValuesFollowWheelFlags)
{
    for (const BrakeSelectCase& c : BRAKE_SELECT_CASES)
    {
        SCOPED_TRACE(c.name);
        wd.grounded = false;
        wd.wheel.drive = false;
        wd.wheel.brake = c.brake;
        wd.wheel.handbrake = c.handbrake;
        controller.brakeInput = c.brakeInput;
        controller.handbrakeInput = c.handbrakeInput;
        Rolling(20.0f);
        controller.ComputeTireForces(wd);
        EXPECT_NEAR(wd.angularVelocity * collider.radius - 20.0f, c.expectedSlipOffset, 1e-3f);
        EXPECT_EQ(wd.tireForce, Vector2(0.0f));
    }
}

TEST_F(TireModel, BrakeAssistNarrowsSlipOnlyWhenTheBrakeLeads)
{
    // A light wheel (100 N) cannot transmit the brake, so the slip limit shows in the spin.
    const BrakeSelectCase cases[] = {
        {"assist off", true, true, 1.0f, 0.0f, false, -2.0f},
        {"assist on, brake leads: slip limit 0.1", true, true, 1.0f, 0.0f, true, -0.1f},
        {"assist on, handbrake pulled as far: handbrake values untouched", true, true, 1.0f, 1.0f, true, -10.0f},
    };
    for (const BrakeSelectCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        wd.wheel.drive = false;
        wd.wheel.handbrake = c.handbrake;
        wd.downforce = 100.0f;
        controller.brakeAssist = c.brakeAssist;
        controller.brakeInput = c.brakeInput;
        controller.handbrakeInput = c.handbrakeInput;
        Rolling(20.0f);
        controller.ComputeTireForces(wd);
        EXPECT_NEAR(wd.angularVelocity * collider.radius - 20.0f, c.expectedSlipOffset, 1e-3f);
    }
}

TEST_F(TireModel, AirborneWheelUnderThrottleSpinsUp)
{
    wd.grounded = false;
    controller.throttleInput = 1.0f;
    Rolling(5.0f);
    wd.rawTireForce = Vector2(7.0f, 8.0f);
    controller.ComputeTireForces(wd);
    EXPECT_EQ(wd.tireForce, Vector2(0.0f));
    EXPECT_EQ(wd.dragForce, Vector2(0.0f));
    EXPECT_EQ(wd.rawTireForce, Vector2(7.0f, 8.0f));  // kept from the last grounded step
    // F = 2000 (1 - 5/27.78) = 1640 N, none transmitted: e = 1, offset = S_d = 4 m/s.
    EXPECT_NEAR(wd.angularVelocity, (5.0f + 4.0f) / 0.3f, 1e-3f);
}

TEST_F(TireModel, ThrottleAgainstRollingWidensDriveSlip)
{
    wd.grounded = false;
    controller.throttleInput = 1.0f;
    Rolling(-3.0f);
    controller.ComputeTireForces(wd);
    // S_d = 4 + 3 = 7; F = 2000 (no speed curve), e = 1 → spin (−3 + 7) / 0.3.
    EXPECT_NEAR(wd.angularVelocity, 4.0f / 0.3f, 1e-3f);
}

TEST_F(TireModel, ZeroDownforceGivesNoForce)
{
    wd.downforce = 0.0f;
    controller.throttleInput = 1.0f;
    Rolling(2.0f);
    wd.localVelocity.x = 0.5f;
    controller.ComputeTireForces(wd);
    EXPECT_EQ(wd.tireForce, Vector2(0.0f));
    EXPECT_FALSE(std::isnan(wd.angularVelocity));
}

TEST(TireModelHelpers, BalancedValues)
{
    EXPECT_FLOAT_EQ(RaveltController::GetBalancedValue(1.0f, 0.5f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(RaveltController::GetBalancedValue(1.0f, 0.7f, 1.0f), 1.4f);
    EXPECT_FLOAT_EQ(RaveltController::GetBalancedValue(1.0f, 0.7f, 0.0f), 0.6f);
    EXPECT_FLOAT_EQ(RaveltController::GetRampBalancedValue(2000.0f, 0.5f, 1.0f), 2000.0f);
    EXPECT_FLOAT_EQ(RaveltController::GetRampBalancedValue(2000.0f, 0.5f, 0.0f), 2000.0f);
    EXPECT_FLOAT_EQ(RaveltController::GetRampBalancedValue(2000.0f, 1.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(RaveltController::GetRampBalancedValue(2000.0f, 0.25f, 1.0f), 1000.0f);
}

TEST(TireModelHelpers, CombinedSlip)
{
    EXPECT_NEAR(RaveltController::ComputeCombinedSlip(Vector2(0.0f), Vector2(3.0f, 4.0f)), 5.0f, 1e-5f);
    // Moving straight ahead the sideways slip does not count.
    EXPECT_NEAR(RaveltController::ComputeCombinedSlip(Vector2(0.0f, 10.0f), Vector2(3.0f, 4.0f)), 4.0f, 1e-5f);
    EXPECT_NEAR(RaveltController::ComputeCombinedSlip(Vector2(10.0f, 0.0f), Vector2(3.0f, 4.0f)), 5.0f, 1e-5f);
}

struct SteerCase
{
    const char* name;
    float input;
    float speed;
    float speedAngle;
    bool limit;
    float expected;
};

// Tolerance 0.01 degrees.
const SteerCase STEER_CASES[] = {
    {"at rest, full right", 1.0f, 0.0f, 0.0f, false, 35.0f},
    {"assist adds to full lock but is clamped", 1.0f, 10.0f, 5.0f, false, 35.0f},
    {"assist alone counter-steers into the slide", 0.0f, 10.0f, 5.0f, false, 2.5f},
    {"assist needs more than 2 degrees of slide", 0.0f, 10.0f, 2.0f, false, 0.0f},
    {"input above range gives at most the maximum", 2.0f, 0.0f, 0.0f, false, 35.0f},
    {"limit at 20 m/s is asin(0.3)", 1.0f, 20.0f, 0.0f, true, 17.4576f},
    {"limit never below the slide angle", -1.0f, 20.0f, -25.0f, true, -35.0f},
    {"limit at rest leaves full lock", 1.0f, 0.0f, 0.0f, true, 35.0f},
    {"limit while reversing (negative zero) keeps the slide angle", 1.0f, -5.0f, 180.0f, true, 35.0f},
};

TEST(Steering, SteerAngleFromInputAssistAndLimit)
{
    for (const SteerCase& c : STEER_CASES)
    {
        SCOPED_TRACE(c.name);
        RaveltController controller;
        RaveltControllerProbe probe(controller);
        controller.steerInput = c.input;
        controller.steeringLimit = c.limit;
        probe.SetSpeed(c.speed, c.speedAngle);
        controller.ComputeSteerAngle();
        EXPECT_NEAR(controller.steerAngle(), c.expected, 0.01f);
    }
}

TEST(Steering, RearSteeringWheelsTurnOpposite)
{
    RaveltController controller;
    controller.disableSteerAngleCorrection = true;
    controller.steerInput = 0.5f;
    controller.ComputeSteerAngle();
    WheelCollider frontCollider, rearCollider, fixedCollider;
    WheelData front, rear, fixed;
    front.collider = &frontCollider;
    rear.collider = &rearCollider;
    fixed.collider = &fixedCollider;
    front.wheel.steer = rear.wheel.steer = true;
    front.positionRatio = 1.0f;
    rear.positionRatio = 0.0f;
    fixed.positionRatio = 1.0f;
    // The car's axes only matter to the steer angle correction, which is off here.
    controller.UpdateSteering(front, {});
    controller.UpdateSteering(rear, {});
    controller.UpdateSteering(fixed, {});
    EXPECT_FLOAT_EQ(front.steerAngle, 17.5f);
    EXPECT_FLOAT_EQ(rear.steerAngle, -17.5f);
    EXPECT_FLOAT_EQ(fixed.steerAngle, 0.0f);
    EXPECT_FLOAT_EQ(rearCollider.steerAngle, -17.5f);
}

}  // namespace
}  // namespace kb::RaveltPhysics
