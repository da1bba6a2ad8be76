/*
 * Holds the clocks in one static struct, moved on by BeginFrame, then pairs of BeginFixedStep and
 * EndFixedStep, then EndFrame. A fixed step overwrites deltaTime, and frameDeltaTime keeps the
 * frame's own value so that EndFixedStep can put it back. Totals add up as doubles and are
 * narrowed to float only when read.
 */
#include "platform/core/Time.h"

#include <algorithm>

namespace kb {
namespace {
struct Clocks
{
    float deltaTime = 0.0f;
    float frameDeltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    double time = 0.0;
    double frameStartTime = 0.0;
    double fixedTime = 0.0;
    double unscaledTime = 0.0;
    int frameCount = 0;
    bool inFixedStep = false;
    bool inFrame = false;
};

Clocks& C()
{
    static Clocks clocks;
    return clocks;
}
}  // namespace

float Time::deltaTime() { return C().deltaTime; }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return FIXED_STEP; }
float Time::timeScale() { return C().timeScale; }
void Time::SetTimeScale(float scale) { C().timeScale = std::max(0.0f, scale); }
float Time::time() { return float(C().inFixedStep ? C().fixedTime : C().time); }
float Time::fixedTime() { return float(C().fixedTime); }
float Time::unscaledTime() { return float(C().unscaledTime); }
int Time::frameCount() { return C().frameCount; }
bool Time::inFixedTimeStep() { return C().inFixedStep; }
bool Time::inFrame() { return C().inFrame; }

void Time::Reset() { C() = Clocks{}; }

void Time::BeginFrame(float realDelta)
{
    Clocks& c = C();
    // A negative delta becomes 0 and a long one 0.333: a stall of 1 s at scale 0.5 adds 0.333 to
    // unscaledTime but 0.1665 to time.
    float clamped = std::clamp(realDelta, 0.0f, MAX_FRAME_DELTA);
    c.unscaledDeltaTime = clamped;
    c.unscaledTime += clamped;
    c.frameDeltaTime = clamped * c.timeScale;
    c.deltaTime = c.frameDeltaTime;
    c.time += c.frameDeltaTime;
    c.inFrame = true;
}

void Time::BeginFixedStep()
{
    Clocks& c = C();
    c.inFixedStep = true;
    c.fixedTime += FIXED_STEP;
    c.deltaTime = FIXED_STEP;
}

void Time::EndFixedStep()
{
    Clocks& c = C();
    c.inFixedStep = false;
    c.deltaTime = c.frameDeltaTime;
}

void Time::EndFrame()
{
    ++C().frameCount;
    C().inFrame = false;
}

}  // namespace kb
