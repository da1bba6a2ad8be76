#include "controls/ArrowControl.h"

#include "controls/Steering.h"
#include "platform/core/Time.h"

namespace kb {

bool ArrowControl::right = false;
bool ArrowControl::right2 = false;
bool ArrowControl::left = false;
bool ArrowControl::left2 = false;

float ArrowControl::StepAngle(float wheelAngle, float dt)
{
    float step = TURN_RATE * dt;
    if (left)
    {
        wheelAngle -= step;
        if (wheelAngle < -LIMIT)
            wheelAngle = -LIMIT;
    }
    else if (left2)
    {
        wheelAngle += step;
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
    right = false;
    left = false;
}

void ArrowControl::Update() { Steering::wheelAngle = StepAngle(Steering::wheelAngle, Time::deltaTime()); }

}  // namespace kb
