/*
 * Checks seeded random numbers and the engine's clocks. The clock tests put a StepCounter on an
 * object, run frames of known length and compare the number of fixed steps with the scaled time
 * that passed. Time that does not fill a step is carried over to later frames.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "support/EngineFixture.h"

namespace kb {
namespace {

TEST(Random, SameSeedSameNumbersAndRangeBounds)
{
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(Random::Range(0, 1000));
    Random::InitState(42);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Random::Range(0, 1000), first[std::size_t(i)]);

    // With three possible values and 2000 draws, a generator that can return the minimum will
    // practically always have shown it.
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i)
    {
        int v = Random::Range(3, 6);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 6) << "integer ranges exclude the maximum";
        sawMin |= v == 3;
        float f = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin);
    // An empty range gives its minimum.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

/// Counts fixed steps and reads the delta inside them.
class StepCounter : public Component
{
public:
    int steps = 0;
    float deltaInStep = 0.0f;

protected:
    void FixedUpdate() override
    {
        ++steps;
        // Inside a fixed step the delta is the step's 0.02 s, not the length of the frame.
        deltaInStep = Time::deltaTime();
    }
};

class Clocks : public test::EngineFixture
{
};

TEST_F(Clocks, SixtyFramesPerSecondGiveFiftyFixedSteps)
{
    auto& counter = GameObject::Create("c").AddComponent<StepCounter>();
    // 60 frames of 1/60 s make 1 s, which holds 50 steps of 0.02 s.
    RunFrames(60);
    EXPECT_EQ(counter.steps, 50);
    EXPECT_FLOAT_EQ(counter.deltaInStep, 0.02f);
    EXPECT_EQ(Time::frameCount(), 60);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-5f);
}

TEST_F(Clocks, TimeScaleZeroStopsFixedStepsAndScaledTime)
{
    auto& counter = GameObject::Create("c").AddComponent<StepCounter>();
    Time::SetTimeScale(0.0f);
    RunFrames(30);
    EXPECT_EQ(counter.steps, 0);
    EXPECT_FLOAT_EQ(Time::time(), 0.0f);
    EXPECT_NEAR(Time::unscaledTime(), 0.5f, 1e-5f);
    Time::SetTimeScale(0.5f);
    // Half speed turns 1 s of frames into 0.5 s of game time, hence 25 steps.
    RunFrames(60);
    EXPECT_EQ(counter.steps, 25);
}

TEST_F(Clocks, LongFramesAreClamped)
{
    auto& counter = GameObject::Create("c").AddComponent<StepCounter>();
    // Unclamped, 5 s would take 250 steps; the 16 counted cover 0.32 s.
    engine->RunFrame(5.0f);
    EXPECT_NEAR(Time::deltaTime(), Time::MAX_FRAME_DELTA, 1e-6f);
    EXPECT_EQ(counter.steps, 16);
}

}  // namespace
}  // namespace kb
