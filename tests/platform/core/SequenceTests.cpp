/*
 * Checks when the coroutines of a component resume and what stops them. Timers offers one sequence
 * for each kind of wait and counts the steps it gets through; the tests start them, advance the
 * engine by frames or seconds and compare the counters. A frame lasts 1/60 s, so the expected
 * counts follow from the time run. Several sequences loop for ever, which means that a
 * runningCount of zero can only come from the engine having stopped them.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "support/EngineFixture.h"

namespace kb {
namespace {

/// Counts how far each kind of sequence got.
class Timers : public Component
{
public:
    int scaledSteps = 0;
    int unscaledSteps = 0;
    int frames = 0;
    bool nestedDone = false;
    bool afterNested = false;
    bool flag = false;
    bool untilDone = false;
    int endOfFrameCount = 0;

    Sequence Scaled()
    {
        for (;;)
        {
            co_await Wait(0.5f);
            ++scaledSteps;
        }
    }
    Sequence Unscaled()
    {
        for (;;)
        {
            co_await WaitUnscaled(0.5f);
            ++unscaledSteps;
        }
    }
    Sequence EveryFrame()
    {
        for (;;)
        {
            co_await NextFrame();
            ++frames;
        }
    }
    Sequence Inner()
    {
        co_await Wait(0.25f);
        nestedDone = true;
    }
    Sequence Outer()
    {
        // The outer sequence is suspended until Inner has returned, so afterNested can't become
        // true before nestedDone.
        co_await Inner();
        afterNested = true;
    }
    Sequence Until()
    {
        // The condition reads the member again whenever it is checked, so a test can release the
        // wait by setting flag from outside.
        co_await WaitUntil([this] { return flag; });
        untilDone = true;
    }
    Sequence EndOfFrames()
    {
        for (;;)
        {
            co_await WaitEndOfFrame();
            ++endOfFrameCount;
        }
    }
    Sequence DeactivatesItself()
    {
        co_await Wait(0.1f);
        gameObject().SetActive(false);
        ++scaledSteps;  // runs on to the next wait, then stops
        co_await Wait(0.1f);
        ++scaledSteps;
    }
};

class Sequences : public test::EngineFixture
{
protected:
    Timers& timers() { return *m_timers; }
    void SetUp() override
    {
        EngineFixture::SetUp();
        // A fresh component for each test, so all counters start at zero.
        m_timers = &GameObject::Create("timers").AddComponent<Timers>();
    }

private:
    Timers* m_timers = nullptr;
};

TEST_F(Sequences, TimeScaleZeroFreezesScaledWaitsButNotUnscaledOnes)
{
    timers().StartSequence(timers().Scaled());
    timers().StartSequence(timers().Unscaled());
    // One second holds two waits of 0.5 s, which gives two steps to each sequence.
    RunSeconds(1.0f);
    EXPECT_EQ(timers().scaledSteps, 2);
    EXPECT_EQ(timers().unscaledSteps, 2);

    Time::SetTimeScale(0.0f);
    RunSeconds(1.0f);
    EXPECT_EQ(timers().scaledSteps, 2);
    EXPECT_EQ(timers().unscaledSteps, 4);

    // The third scaled wait began when the second step was taken, right before time froze, so its
    // whole 0.5 s is still to run and the next half second yields step three.
    Time::SetTimeScale(1.0f);
    RunSeconds(0.5f);
    EXPECT_EQ(timers().scaledSteps, 3);
}

TEST_F(Sequences, WaitEndsOnTheFrameItsTimeIsReached)
{
    timers().StartSequence(timers().Scaled());
    // 29 frames make about 0.483 s, just short of the wait.
    RunFrames(29);
    EXPECT_EQ(timers().scaledSteps, 0);
    RunFrames(1);  // 30 frames of 1/60 s = 0.5 s
    EXPECT_EQ(timers().scaledSteps, 1);
}

TEST_F(Sequences, DeactivationStopsTheObjectsSequencesButDisablingDoesNot)
{
    timers().StartSequence(timers().EveryFrame());
    RunFrames(3);
    EXPECT_EQ(timers().frames, 3);

    timers().SetEnabled(false);
    RunFrames(2);
    EXPECT_EQ(timers().frames, 5) << "a disabled component's sequences keep running";

    timers().SetEnabled(true);
    timers().gameObject().SetActive(false);
    RunFrames(2);
    // Activating the object again must not revive the sequence: the count stays at 5, three frames
    // from the start plus two while disabled.
    timers().gameObject().SetActive(true);
    RunFrames(2);
    EXPECT_EQ(timers().frames, 5) << "deactivation stopped it for good";
    EXPECT_EQ(engine->sequences().runningCount(), 0u);
}

TEST_F(Sequences, ASequenceThatDeactivatesItsObjectStopsAtItsNextWait)
{
    timers().StartSequence(timers().DeactivatesItself());
    RunSeconds(1.0f);
    // Only the increment right after SetActive counts. The second wait is never resumed, although
    // a full second leaves it ample time.
    EXPECT_EQ(timers().scaledSteps, 1);
    EXPECT_EQ(engine->sequences().runningCount(), 0u);
}

TEST_F(Sequences, DestroyStopsSequences)
{
    timers().StartSequence(timers().EveryFrame());
    Destroy(timers().gameObject());
    RunFrames(1);
    EXPECT_EQ(engine->sequences().runningCount(), 0u);
    RunFrames(2);  // the coroutine frame is gone: nothing touches the freed component
}

TEST_F(Sequences, NestedSequenceRunsToItsEndBeforeTheOuterGoesOn)
{
    timers().StartSequence(timers().Outer());
    // 0.2 s is short of the inner wait of 0.25 s; the 0.1 s added below takes the total past it.
    RunSeconds(0.2f);
    EXPECT_FALSE(timers().nestedDone);
    RunSeconds(0.1f);
    EXPECT_TRUE(timers().nestedDone);
    EXPECT_TRUE(timers().afterNested) << "the outer one resumes in the same pass";
}

TEST_F(Sequences, StopOneLeavesTheOthers)
{
    SequenceHandle scaled = timers().StartSequence(timers().Scaled());
    timers().StartSequence(timers().EveryFrame());
    // Stopped before its first wait could end, so scaledSteps stays 0, while the other sequence
    // counts all 60 frames of the second.
    timers().StopSequence(scaled);
    RunSeconds(1.0f);
    EXPECT_EQ(timers().scaledSteps, 0);
    EXPECT_EQ(timers().frames, 60);
    timers().StopAllSequences();
    RunFrames(1);
    EXPECT_EQ(timers().frames, 60);
}

TEST_F(Sequences, WaitUntilAndEndOfFrame)
{
    timers().StartSequence(timers().Until());
    timers().StartSequence(timers().EndOfFrames());
    // The flag is still false during these frames, so only the end-of-frame sequence advances.
    RunFrames(3);
    EXPECT_FALSE(timers().untilDone);
    EXPECT_EQ(timers().endOfFrameCount, 3) << "end-of-frame waits resume in the frame they began";
    timers().flag = true;
    RunFrames(1);
    EXPECT_TRUE(timers().untilDone);
}

TEST_F(Sequences, CannotStartOnAnInactiveObject)
{
    timers().gameObject().SetActive(false);
    // A refused start shows as an invalid handle, which a caller has to check if it depends on the
    // sequence running.
    EXPECT_FALSE(timers().StartSequence(timers().EveryFrame()).valid());
}

}  // namespace
}  // namespace kb
