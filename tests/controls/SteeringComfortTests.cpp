// The wheel and tilt comfort settings on the steering handed to the car, per scheme.
#include <gtest/gtest.h>

#include "controls/ControlButtons.h"
#include "controls/SteeringComfort.h"

namespace kb {
namespace {

// Runs SteeringComfort::Apply over a table: a scheme, three settings and a steering value go in,
// and the result must match the expected one. A single SteeringComfort serves all cases, so each
// case has to set all three settings before the call.
struct ComfortCase
{
    const char* name;
    int scheme;
    float wheel, tilt, deadZone;
    float steer, expected;
};
const ComfortCase COMFORT_CASES[] = {
    {"defaults leave the wheel", ControlButtons::SCHEME_STEERING, 1.0f, 1.0f, 0.0f, 0.4f, 0.4f},
    {"defaults leave the tilt", ControlButtons::SCHEME_TILT, 1.0f, 1.0f, 0.0f, -0.4f, -0.4f},
    {"wheel sensitivity doubles", ControlButtons::SCHEME_STEERING, 2.0f, 1.0f, 0.2f, 0.3f, 0.6f},
    {"tilt sensitivity is not the wheel's", ControlButtons::SCHEME_STEERING, 1.0f, 2.0f, 0.2f, 0.3f, 0.3f},
    {"tilt inside the dead zone is level", ControlButtons::SCHEME_TILT, 1.0f, 1.0f, 0.2f, 0.15f, 0.0f},
    {"tilt past the dead zone, rescaled", ControlButtons::SCHEME_TILT, 1.0f, 1.0f, 0.2f, -0.6f, -0.5f},
    {"full tilt still reaches full travel", ControlButtons::SCHEME_TILT, 1.0f, 1.0f, 0.2f, 1.0f, 1.0f},
    {"tilt sensitivity after the dead zone", ControlButtons::SCHEME_TILT, 1.0f, 1.5f, 0.2f, 0.6f, 0.75f},
    {"the arrows are never changed", ControlButtons::SCHEME_ARROW, 2.0f, 2.0f, 0.3f, 1.0f, 1.0f},
};

TEST(SteeringComfort, SettingsShapeTheSteeringOfTheirSchemeOnly)
{
    SteeringComfort comfort;
    for (const ComfortCase& c : COMFORT_CASES)
    {
        SCOPED_TRACE(c.name);
        comfort.wheelSensitivity = c.wheel;
        comfort.tiltSensitivity = c.tilt;
        comfort.tiltDeadZone = c.deadZone;
        EXPECT_NEAR(comfort.Apply(c.scheme, c.steer), c.expected, 1e-5f);
    }
}

}  // namespace
}  // namespace kb
