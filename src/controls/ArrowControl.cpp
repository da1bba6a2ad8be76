/*
 * Swings the wheel graphic at a fixed rate under four flags that live in the session, not in the
 * component, so the static accessors and StepAngle share one copy. Update reads the current angle,
 * steps it and writes it back.
 */
#include "controls/ArrowControl.h"

#include "controls/Steering.h"
#include "platform/core/Session.h"
#include "platform/core/Time.h"

namespace kb {
namespace {
struct ArrowFlags
{
    bool right = false;
    bool right2 = false;
    bool left = false;
    bool left2 = false;
};
}  // namespace

bool& ArrowControl::right() { return Session::Get<ArrowFlags>().right; }
bool& ArrowControl::right2() { return Session::Get<ArrowFlags>().right2; }
bool& ArrowControl::left() { return Session::Get<ArrowFlags>().left; }
bool& ArrowControl::left2() { return Session::Get<ArrowFlags>().left2; }

float ArrowControl::StepAngle(float wheelAngle, float dt)
{
    ArrowFlags& flags = Session::Get<ArrowFlags>();
    const bool& left = flags.left;
    const bool& right = flags.right;
    bool& left2 = flags.left2;
    bool& right2 = flags.right2;
    float step = TURN_RATE * dt;
    // A held arrow wins over its return flag, so pressing again during the return turns outward at
    // once.
    if (left)
    {
        wheelAngle -= step;
        if (wheelAngle < -LIMIT)
            wheelAngle = -LIMIT;
    }
    else if (left2)
    {
        wheelAngle += step;
        // With dt 0.02 a step is 12 degrees: from -5 the angle reaches 7, is pulled back to 0 and
        // the return ends. Landing exactly on 0 keeps the flag for one more frame.
        if (wheelAngle > 0.0f)
        {
            wheelAngle = 0.0f;
            left2 = false;
        }
    }
    if (right)
    {
        wheelAngle += step;
        if (wheelAngle > LIMIT)
            wheelAngle = LIMIT;
    }
    else if (right2)
    {
        wheelAngle -= step;
        if (wheelAngle < 0.0f)
        {
            wheelAngle = 0.0f;
            right2 = false;
        }
    }
    return wheelAngle;
}

void ArrowControl::Start()
{
    right() = false;
    left() = false;
}

void ArrowControl::Update() { Steering::wheelAngle() = StepAngle(Steering::wheelAngle(), Time::deltaTime()); }

}  // namespace kb
