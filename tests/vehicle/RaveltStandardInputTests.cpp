/*
 * Checks how pedal values and car speed turn into one throttle and one brake value, with a table
 * of cases run through a single static function. No car or engine is needed, and each row stands
 * alone.
 */
#include <gtest/gtest.h>

#include "vehicle/RaveltStandardInput.h"

namespace kb::RaveltPhysics {
namespace {

struct PedalDecisionCase
{
    const char* name;
    bool continuous;
    float gas;
    float gasBack;
    float brake;
    float speed;
    bool controlHeld;
    float throttle;
    float brakeOut;
};

const PedalDecisionCase PEDAL_DECISION_CASES[] = {
    {"reverse pedal while rolling forwards drives backwards", true, 0.0f, 1.0f, 0.0f, 5.0f, false, -1.0f, 0.0f},
    {"reverse pedal wins over the brake pedal", true, 0.0f, 0.6f, 1.0f, 0.0f, false, -0.6f, 0.0f},
    {"forward pedal below 0.1 lets the brake act", true, 0.05f, 0.0f, 1.0f, 0.0f, false, 0.0f, 1.0f},
    {"forward pedal and brake at rest: the pedal drives", true, 1.0f, 0.0f, 1.0f, 0.0f, false, 1.0f, 0.0f},
    {"forward pedal while rolling backwards brakes", true, 1.0f, 0.0f, 0.0f, -2.0f, false, 0.0f, 1.0f},
    {"rolling back slower than 0.1 m/s: the pedal drives", true, 0.8f, 0.0f, 0.0f, -0.05f, false, 0.8f, 0.0f},
    {"no pedal: the brake pedal brakes", true, 0.0f, 0.0f, 0.4f, 3.0f, false, 0.0f, 0.4f},
    {"pedal exactly 0.1 does not count", true, 0.1f, 0.1f, 0.3f, 0.0f, false, 0.0f, 0.3f},
    {"two-pedal mode: gas drives, reverse pedal brakes", false, 0.7f, 0.4f, 1.0f, 0.0f, false, 0.7f, 0.4f},
    {"two-pedal mode with Control: reverse pedal reverses", false, 0.7f, 0.4f, 1.0f, 0.0f, true, -0.4f, 0.0f},
};

TEST(RaveltStandardInput, PedalDecisionTable)
{
    for (const PedalDecisionCase& c : PEDAL_DECISION_CASES)
    {
        // Adds the row's name to a failure message, since every row fails on the same two lines.
        SCOPED_TRACE(c.name);
        const RaveltStandardInput::Pedals p =
            RaveltStandardInput::DecidePedals(c.continuous, c.gas, c.gasBack, c.brake, c.speed, c.controlHeld);
        EXPECT_FLOAT_EQ(p.throttleInput, c.throttle);
        EXPECT_FLOAT_EQ(p.brakeInput, c.brakeOut);
    }
}

}  // namespace
}  // namespace kb::RaveltPhysics
