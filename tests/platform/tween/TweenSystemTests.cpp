/*
 * Runs a TweenSystem through whole engine frames and checks what the tweens write, when they end
 * and which callbacks they call. The fixture supplies the engine, a GameObject and a FakeWidget; a
 * test starts tweens on a transform, a widget or a plain value, then advances time with RunFrames
 * or RunSeconds. The handle returned by a start call sets easing, delay, loops and callbacks, and
 * tells whether the tween is still active. The Ease tests check the curves alone and need no
 * engine.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenSystem.h"
#include "support/EngineFixture.h"
#include "TweenAllocationCounter.h"

namespace kb {
namespace {

/// A stand-in for a UI widget: anchored position, scale, rotation, alpha and colour.
class FakeWidget : public Component, public TweenTarget
{
public:
    Vector3 anchored{0.0f};
    Vector3 scale{1.0f};
    Quaternion rotation = Quat::identity;
    Vector4 color{1.0f};
    // When false, GetTweenValue reports that the widget has no alpha, which makes the system
    // refuse an alpha tween.
    bool hasAlpha = true;
    // Counts the calls of SetTweenValue, so a test can tell a widget left alone from one that was
    // given the same value again.
    int writes = 0;

    // Ties the widget's tweens to its GameObject, which is how CancelAll on the object finds them.
    GameObject* tweenObject() const override { return &gameObject(); }
    // Values of every kind travel in a Vector4, with zeros in the components a property does not
    // use. Returning false means that the target lacks the property.
    bool GetTweenValue(TweenProperty property, Vector4& value) const override
    {
        switch (property)
        {
        case TweenProperty::AnchoredPosition: value = Vector4(anchored, 0.0f); return true;
        case TweenProperty::Scale: value = Vector4(scale, 0.0f); return true;
        case TweenProperty::Rotation: value = {rotation.x, rotation.y, rotation.z, rotation.w}; return true;
        case TweenProperty::Alpha: value = Vector4(color.a, 0.0f, 0.0f, 0.0f); return hasAlpha;
        case TweenProperty::Color: value = color; return true;
        default: return false;
        }
    }
    // The reverse of GetTweenValue; both must pack a property in the same way.
    void SetTweenValue(TweenProperty property, const Vector4& value) override
    {
        ++writes;
        switch (property)
        {
        case TweenProperty::AnchoredPosition: anchored = Vector3(value); break;
        case TweenProperty::Scale: scale = Vector3(value); break;
        // The Vector4 holds x, y, z, w, but this constructor takes w first.
        case TweenProperty::Rotation: rotation = Quaternion(value.w, value.x, value.y, value.z); break;
        case TweenProperty::Alpha: color.a = value.x; break;
        case TweenProperty::Color: color = value; break;
        default: break;
        }
    }
};

class TweenTest : public test::EngineFixture
{
protected:
    // The base class goes first because `engine` is used right after it. The 64 is the pool's
    // starting capacity, which the allocation test at the end relies on.
    void SetUp() override
    {
        EngineFixture::SetUp();
        tweens = &engine->AddSystem<TweenSystem>(64);
        object = &GameObject::Create("Panel");
        widget = &object->AddComponent<FakeWidget>();
    }

    TweenSystem* tweens = nullptr;
    GameObject* object = nullptr;
    FakeWidget* widget = nullptr;
};

// Tolerance: a few frames of 1/60 s summed in float land within 1e-4 of exact times.
constexpr float EPS = 1e-4f;

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne)
{
    // Walks the enum by number, so a curve is covered only if it lies between Linear and
    // InOutBounce.
    for (int e = int(Ease::Linear); e <= int(Ease::InOutBounce); ++e)
    {
        SCOPED_TRACE(e);
        // Compared exactly, without a tolerance: a curve that ended near 1 would leave a tween
        // beside its end value.
        EXPECT_EQ(EaseValue(Ease(e), 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(Ease(e), 1.0f), 1.0f);
        EXPECT_EQ(EaseValue(Ease(e), -0.5f), 0.0f);  // clamped outside 0..1
        EXPECT_EQ(EaseValue(Ease(e), 2.0f), 1.0f);
        EXPECT_EQ(EaseValue(Ease(e), std::nanf("")), 0.0f);
    }
}

TEST(Ease, NamedCurvesFollowTheirEquations)
{
    struct Case { const char* name; Ease ease; float t; float expected; };
    // The in-out back values mirror each other around 0.5: -0.0997 at 0.25 and 1.0997 at 0.75 add
    // up to 1. Out elastic at 0.1 is 1 + 2^-1 * sin(30 degrees) = 1.25. Out bounce at 0.5 is in
    // its second arc: 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75 = 0.765625.
    const Case CASES[] = {
        {"linear half", Ease::Linear, 0.5f, 0.5f},
        {"in-out back dips below 0", Ease::InOutBack, 0.25f, -0.0997f},
        {"in-out back halfway", Ease::InOutBack, 0.5f, 0.5f},
        {"in-out back overshoots 1", Ease::InOutBack, 0.75f, 1.0997f},
        {"out elastic overshoots early", Ease::OutElastic, 0.1f, 1.25f},
        {"in-out sine halfway", Ease::InOutSine, 0.5f, 0.5f},
        {"out bounce", Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-3f);
    }
    Ease parsed = Ease::Linear;
    EXPECT_TRUE(TryParseEase("OutElastic", parsed));
    EXPECT_EQ(parsed, Ease::OutElastic);
    // Names are matched with their case.
    EXPECT_FALSE(TryParseEase("outelastic", parsed));
}

TEST_F(TweenTest, EachKindReachesItsEndValueAndKeepsOtherAxes)
{
    Transform& t = object->transform();
    struct Case
    {
        const char* name;
        std::function<TweenHandle()> start;
        std::function<bool()> atEnd;
    };
    float value = -1.0f;
    // The rows share one object and one widget, so a row whose result depends on the starting pose
    // sets that pose itself before it starts the tween. Durations lie between 0.3 and 0.5 s to fit
    // the two waits in the loop below.
    const Case CASES[] = {
        {"world position", [&] { t.SetPosition({1, 2, 3}); return tweens->Move(t, {4, 5, 6}, 0.5f); },
         [&] { return Vec::Distance(t.position(), {4, 5, 6}) < EPS; }},
        {"local x keeps y and z", [&] { t.SetLocalPosition({1, 2, 3}); return tweens->MoveLocalX(t, -7.0f, 0.5f); },
         [&] { return Vec::Distance(t.localPosition(), {-7, 2, 3}) < EPS; }},
        {"scale with elastic ease", [&] { return tweens->Scale(t, {2, 2, 2}, 0.3f).SetEase(Ease::OutElastic); },
         [&] { return Vec::Distance(t.localScale(), {2, 2, 2}) < EPS; }},
        {"quarter turn about up turns forward into right",
         [&] { t.SetRotation(Quat::identity); return tweens->RotateAround(t, Vec::up, 90.0f, 0.5f); },
         [&] { return Vec::Distance(t.forward(), Vec::right) < EPS; }},
        {"full turn about forward ends where it began",
         [&] { t.SetRotation(Quat::identity); return tweens->RotateAroundLocal(t, Vec::forward, 360.0f, 0.5f); },
         [&] { return Vec::Distance(t.up(), Vec::up) < EPS; }},
        {"gate arm turns to -80 degrees about x",
         [&] { t.SetLocalRotation(Quat::identity); return tweens->Rotate(t, Quat::Euler(-80.0f, 0.0f, 0.0f), 0.5f); },
         [&] { return Vec::Distance(t.forward(), Quat::Euler(-80.0f, 0.0f, 0.0f) * Vec::forward) < EPS; }},
        {"path ends on its last point",
         [&] { return tweens->MovePath(t, TweenPath{{Vector3{0, 0, 0}, {0, 5, 0}, {5, 5, 0}, {5, 0, 1}}}, 0.4f)
                   .SetEase(Ease::InOutSine); },
         [&] { return Vec::Distance(t.position(), {5, 0, 1}) < EPS; }},
        {"widget y keeps x", [&] { widget->anchored = {30, 40, 0}; return tweens->MoveY(*widget, -500.0f, 0.5f).SetEase(Ease::InOutBack); },
         [&] { return widget->anchored == Vector3(30, -500, 0); }},
        {"widget alpha", [&] { widget->color.a = 0.0f; return tweens->Alpha(*widget, 0.9f, 0.3f); },
         [&] { return widget->color.a == 0.9f; }},
        {"widget rotation about the screen's forward",
         [&] { widget->rotation = Quat::identity; return tweens->RotateAround(*widget, Vec::forward, 90.0f, 0.5f); },
         [&] { return Vec::Distance(widget->rotation * Vec::up, -Vec::right) < EPS; }},
        {"value with decimals", [&] { return tweens->Value(object, 10.0f, 2.5f, 0.5f, [&](float v) { value = v; }); },
         [&] { return value == 2.5f; }},
    };
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.name);
        bool isDone = false;
        TweenHandle h = c.start();
        // Captures a local of this pass by reference, which holds because the tween is over before
        // the pass ends.
        h.SetOnComplete([&isDone] { isDone = true; });
        ASSERT_TRUE(h.isActive());
        // 0.2 s is short of the shortest duration, 0.3 s; the further 0.4 s make 0.6 s, past the
        // longest, 0.5 s.
        RunSeconds(0.2f);
        EXPECT_FALSE(isDone);
        // A full turn ends in the pose it began with, so its atEnd cannot tell the start from the
        // finish; that row is left out by name.
        EXPECT_FALSE(c.atEnd() && std::string(c.name).find("full turn") == std::string::npos);
        RunSeconds(0.4f);
        EXPECT_TRUE(isDone);
        EXPECT_TRUE(c.atEnd());
        EXPECT_FALSE(h.isActive());
    }
    EXPECT_EQ(tweens->activeCount(), 0);
}

TEST_F(TweenTest, LinearTweenIsHalfwayAtHalfTimeAndWrittenBeforeLateUpdate)
{
    // Records the position that LateUpdate sees. Were the tween written after LateUpdate, `seen`
    // would lag one frame behind, about 0.17 at 10 units a second.
    struct Probe : Component
    {
        float seen = -1.0f;
        void LateUpdate() override { seen = transform().localPosition().x; }
    };
    Probe& probe = object->AddComponent<Probe>();
    tweens->MoveLocalX(object->transform(), 10.0f, 1.0f);
    // 30 frames of 1/60 s are half of the 1 s duration, so x is half of 10.
    RunFrames(30);
    EXPECT_NEAR(object->transform().localPosition().x, 5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(probe.seen, object->transform().localPosition().x);
}

TEST_F(TweenTest, PingPongTripsAreCountedAndEndAtTheStart)
{
    // 0.25 s each way: peaks at 0.25, 0.75, 1.25 ... Count the frames that reach the end value.
    struct Case { const char* name; int trips; float seconds; int expectedPeaks; bool isActiveAfter; };
    // A trip goes there and back in 0.5 s. Three trips end at 1.5 s, within the 2 s run. The
    // endless one peaks at 0.25, 0.75 and so on up to 2.75 s, six times in 3 s. A count of -1
    // means no end.
    const Case CASES[] = {
        {"once", 1, 2.0f, 1, false},
        {"three times", 3, 2.0f, 3, false},
        {"forever", -1, 3.0f, 6, true},
    };
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.name);
        widget->color.a = 0.0f;
        int peaks = 0;
        int completions = 0;
        bool wasRising = true;
        float last = 0.0f;
        TweenHandle h = tweens->Alpha(*widget, 1.0f, 0.25f)
                            .SetLoopPingPong(c.trips)
                            .SetOnUpdate([&](float eased) {
                                // A peak is counted on the first update that falls after a rise.
                                // Equal values count as rising, so a pause at the top does not add
                                // a second peak.
                                if (wasRising && eased < last)
                                    ++peaks;
                                wasRising = eased >= last;
                                last = eased;
                            })
                            .SetOnComplete([&] { ++completions; });
        RunSeconds(c.seconds);
        EXPECT_EQ(peaks, c.expectedPeaks);
        EXPECT_EQ(h.isActive(), c.isActiveAfter);
        EXPECT_EQ(completions, c.isActiveAfter ? 0 : 1);
        if (!c.isActiveAfter)
        {
            EXPECT_EQ(widget->color.a, 0.0f);
        }
        // The endless tween is still running here, and its callbacks refer to locals of this pass,
        // so it must stop before they go out of scope.
        h.Cancel();
    }
}

TEST_F(TweenTest, PingPongLastsTwiceTheDurationPerTrip)
{
    // One trip is 1 s out and 1 s back. At 1.95 s the way back has 0.05 s left, so x is 20 * 0.05
    // = 1; at 2.05 s the tween is over and x is exactly 0.
    TweenHandle h = tweens->MoveX(*widget, 20.0f, 1.0f).SetLoopPingPong(1);
    RunSeconds(1.0f);
    EXPECT_NEAR(widget->anchored.x, 20.0f, 1e-3f);
    RunSeconds(0.95f);
    EXPECT_TRUE(h.isActive());
    EXPECT_NEAR(widget->anchored.x, 1.0f, 1e-2f);
    RunSeconds(0.1f);
    EXPECT_FALSE(h.isActive());
    EXPECT_EQ(widget->anchored.x, 0.0f);
}

TEST_F(TweenTest, RestartPlaysJumpBackAndEndAtTheEndValue)
{
    std::vector<float> values;
    TweenHandle h = tweens->Value(nullptr, 0.0f, 1.0f, 0.5f, [&](float v) { values.push_back(v); }).SetLoopRestart(3);
    // Three plays of 0.5 s last 1.5 s. At 1.4 s the third is under way, so the value has dropped
    // back to the start twice; the further 0.2 s finish it.
    RunSeconds(1.4f);
    int jumpsBack = 0;
    for (std::size_t i = 1; i < values.size(); ++i)
        jumpsBack += values[i] < values[i - 1] ? 1 : 0;
    EXPECT_EQ(jumpsBack, 2);
    EXPECT_TRUE(h.isActive());
    RunSeconds(0.2f);
    EXPECT_FALSE(h.isActive());
    EXPECT_EQ(values.back(), 1.0f);

    // Forever: a 360-degree turn repeats seamlessly and never completes.
    Transform& t = object->transform();
    bool isDone = false;
    // SetLoopRestart without a count repeats until the tween is cancelled or its object goes.
    TweenHandle spin = tweens->RotateAround(t, Vec::forward, 360.0f, 0.5f).SetLoopRestart().SetOnComplete([&] { isDone = true; });
    RunFrames(615);  // 10.25 s: 20 turns and a half
    EXPECT_TRUE(spin.isActive());
    EXPECT_FALSE(isDone);
    // The up vector is at right angles to the axis, so half a turn points it straight down. One
    // frame turns 12 degrees, so the 0.5 degree tolerance would catch a single frame gained or
    // lost over the 20 restarts.
    EXPECT_NEAR(Vec::Angle(t.up(), Vec::up), 180.0f, 0.5f);
}

TEST_F(TweenTest, DelayHoldsTheStartAndReadsTheValueWhenItEnds)
{
    widget->anchored = {0, 0, 0};
    TweenHandle h = tweens->MoveX(*widget, 100.0f, 1.0f).SetDelay(1.0f);
    RunSeconds(0.5f);
    widget->anchored.x = 50.0f;  // moved by someone else during the delay
    // 0.95 s of the 1 s delay have passed. The 50 set from outside must still be there, so a
    // waiting tween writes nothing.
    RunSeconds(0.45f);
    EXPECT_EQ(widget->anchored.x, 50.0f);
    EXPECT_TRUE(h.isActive());
    RunSeconds(0.55f);  // 0.5 s into the move: halfway from 50, not from 0
    EXPECT_NEAR(widget->anchored.x, 75.0f, 0.5f);
    RunSeconds(0.55f);
    EXPECT_EQ(widget->anchored.x, 100.0f);

    int calls = 0;
    // Not called at 0.45 s, called once by 0.55 s, and not repeated during the second after that.
    tweens->DelayedCall(object, 0.5f, [&] { ++calls; });
    RunSeconds(0.45f);
    EXPECT_EQ(calls, 0);
    RunSeconds(0.1f);
    EXPECT_EQ(calls, 1);
    RunSeconds(1.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensButNotUnscaledOnes)
{
    GameObject& other = GameObject::Create("Other");
    FakeWidget& unscaledWidget = other.AddComponent<FakeWidget>();
    widget->color.a = 1.0f;
    unscaledWidget.color.a = 1.0f;
    bool scaledDone = false;
    bool unscaledDone = false;
    tweens->Alpha(*widget, 0.0f, 0.2f).SetOnComplete([&] { scaledDone = true; });
    // The delay has to run on unscaled time as well: 0.1 s of waiting and 0.2 s of fading both
    // pass while the time scale is zero.
    tweens->Alpha(unscaledWidget, 0.0f, 0.2f).SetDelay(0.1f).SetUnscaledTime().SetOnComplete([&] { unscaledDone = true; });
    Time::SetTimeScale(0.0f);
    RunSeconds(1.0f);
    EXPECT_EQ(widget->color.a, 1.0f);
    // The frozen tween does not even write its unchanged value.
    EXPECT_EQ(widget->writes, 0);
    EXPECT_FALSE(scaledDone);
    EXPECT_EQ(unscaledWidget.color.a, 0.0f);
    EXPECT_TRUE(unscaledDone);
    // The frozen tween picks up where it stopped, with its full 0.2 s still to run.
    Time::SetTimeScale(1.0f);
    RunSeconds(0.3f);
    EXPECT_EQ(widget->color.a, 0.0f);
    EXPECT_TRUE(scaledDone);
}

TEST_F(TweenTest, CancellingEndsTweensWithoutTheirCompletion)
{
    GameObject& other = GameObject::Create("Other");
    int completions = 0;
    auto count = [&] { ++completions; };
    // Three tweens that belong to the object in different ways: through its widget, through its
    // transform and as the owner given to Value. CancelAll must find all three and leave the tween
    // on the other object alone.
    tweens->MoveX(*widget, 10.0f, 1.0f).SetOnComplete(count);
    tweens->Scale(object->transform(), {2, 2, 2}, 1.0f).SetOnComplete(count);
    tweens->Value(object, 0, 1, 1.0f, nullptr).SetOnComplete(count);
    TweenHandle kept = tweens->MoveLocalX(other.transform(), 5.0f, 1.0f);
    RunSeconds(0.5f);
    EXPECT_TRUE(tweens->IsTweening(*object));
    EXPECT_EQ(tweens->CancelAll(*object), 3);
    EXPECT_FALSE(tweens->IsTweening(*object));
    // A cancelled tween leaves the value where it was, without jumping to the end or back to the
    // start.
    const float x = widget->anchored.x;
    RunSeconds(1.0f);
    EXPECT_EQ(widget->anchored.x, x);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(kept.isActive());  // ran to its end meanwhile
    EXPECT_NEAR(other.transform().localPosition().x, 5.0f, EPS);

    // A cancelled handle stays inactive after its slot is reused.
    TweenHandle first = tweens->Alpha(*widget, 0.0f, 1.0f);
    first.Cancel();
    // Started just like the first one, so if the old handle still matched the slot, the SetDelay
    // and Cancel below would hit this tween.
    TweenHandle second = tweens->Alpha(*widget, 0.0f, 1.0f);
    EXPECT_FALSE(first.isActive());
    EXPECT_TRUE(second.isActive());
    first.SetDelay(5.0f);  // acts on nothing
    first.Cancel();
    EXPECT_TRUE(second.isActive());
}

TEST_F(TweenTest, DestroyedObjectsAndTargetsTakeTheirTweensWithThem)
{
    GameObject& child = GameObject::Create("Child", &object->transform());
    FakeWidget& childWidget = child.AddComponent<FakeWidget>();
    // The ping-pong loops never end by themselves, and the 1 s fade is far longer than the six
    // frames run here, so a count of zero can only come from the destruction.
    tweens->MoveX(*widget, 10.0f, 1.0f).SetLoopPingPong();
    tweens->Alpha(childWidget, 0.0f, 1.0f);
    tweens->RotateAroundLocal(child.transform(), Vec::up, 40.0f, 2.0f).SetLoopPingPong();
    RunFrames(3);
    Destroy(*object);  // the child goes with it
    RunFrames(3);
    EXPECT_EQ(tweens->activeCount(), 0);

    // A widget component removed on its own while its object lives on.
    GameObject& holder = GameObject::Create("Holder");
    FakeWidget& lone = holder.AddComponent<FakeWidget>();
    tweens->Alpha(lone, 0.0f, 1.0f);
    // The holder object stays alive, so the system has to notice the loss of the target itself,
    // not only of its object.
    Destroy(lone);
    RunFrames(3);
    EXPECT_EQ(tweens->activeCount(), 0);
}

TEST_F(TweenTest, CallbacksMayStartAndCancelTweens)
{
    // A pop then a shrink back, chained from the completion (the coin counter's flash).
    widget->scale = {1, 1, 1};
    float atPeak = 0.0f;
    // 0.4 s are 24 frames. The completion runs after the end value is written, so it reads exactly
    // 1.1. The shrink started inside it must also be finished 24 frames later.
    tweens->Scale(*widget, {1.1f, 1.1f, 1}, 0.4f).SetOnComplete([&] {
        atPeak = widget->scale.x;
        tweens->Scale(*widget, {1, 1, 1}, 0.4f);
    });
    RunFrames(24);
    EXPECT_EQ(atPeak, 1.1f);
    RunFrames(24);
    EXPECT_EQ(widget->scale.x, 1.0f);
    EXPECT_EQ(tweens->activeCount(), 0);

    // A tween that cancels everything of its object from its own update, then one that
    // cancels itself and restarts its object's tween from its completion.
    TweenHandle self;
    int updates = 0;
    // Cancels the tween whose callback is running, together with the alpha tween on the same
    // object. One update in three frames shows that it does not run again.
    self = tweens->MoveX(*widget, 10.0f, 1.0f).SetOnUpdate([&](float) {
        ++updates;
        tweens->CancelAll(*object);
    });
    tweens->Alpha(*widget, 0.0f, 1.0f);
    RunFrames(3);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(tweens->activeCount(), 0);

    int restarts = 0;
    // A std::function, because the lambda has to name itself. The first completion starts a move
    // to 1, the second a move to 2, and the third only raises the count to 3, so x ends at 2. The
    // zero durations let the whole chain finish within five frames.
    std::function<void()> again = [&] {
        if (++restarts < 3)
            tweens->MoveX(*widget, float(restarts), 0.0f).SetOnComplete(again);
    };
    tweens->MoveX(*widget, 0.0f, 0.0f).SetOnComplete(again);
    RunFrames(5);
    EXPECT_EQ(restarts, 3);
    EXPECT_EQ(widget->anchored.x, 2.0f);
}

TEST_F(TweenTest, MissingPropertyIsRefusedWithAWarning)
{
    widget->hasAlpha = false;
    // A refused start still returns a handle, an inactive one, so calls chained onto it need no
    // check.
    TweenHandle h = tweens->Alpha(*widget, 0.0f, 1.0f);
    EXPECT_FALSE(h.isActive());
    EXPECT_EQ(tweens->activeCount(), 0);
    h.SetEase(Ease::OutBack).SetOnComplete([] {});  // harmless on an inactive handle
}

TEST_F(TweenTest, SteadyStateAllocatesNothingAndThePoolGrowsWhenFull)
{
    std::vector<GameObject*> objects;
    std::vector<FakeWidget*> widgets;
    for (int i = 0; i < 16; ++i)
    {
        GameObject& o = GameObject::Create("W" + std::to_string(i));
        objects.push_back(&o);
        widgets.push_back(&o.AddComponent<FakeWidget>());
    }
    RunFrames(2);
    // Frames that run, finish and restart tweens with small callbacks.
    auto frame = [&](int i) {
        FakeWidget* w = widgets[std::size_t(i % 16)];
        tweens->MoveY(*w, float(i), 0.05f).SetEase(Ease::InOutBack).SetOnComplete([w] { w->color.a = 0.5f; });
        tweens->RotateAround(objects[std::size_t(i % 16)]->transform(), Vec::up, 30.0f, 0.1f);
        engine->RunFrame(FRAME_DT);
    };
    // Uncounted warm-up, so that storage which grows on first use has its final size before
    // counting starts.
    for (int i = 0; i < 120; ++i)
        frame(i);
    test::SetAllocationCounting(true);
    for (int i = 0; i < 240; ++i)
        frame(i);
    // Switched off before the checks, so that whatever the test macros allocate is not counted.
    test::SetAllocationCounting(false);
    EXPECT_EQ(test::CountedAllocations(), 0);
    EXPECT_EQ(tweens->capacity(), 64);

    // 100 tweens without an owner exceed the 64 slots, so the pool has to grow instead of refusing
    // them. They last 1 s, so all have ended after 1.1 s.
    for (int i = 0; i < 100; ++i)
        tweens->Value(nullptr, 0.0f, 1.0f, 1.0f, nullptr);
    EXPECT_GE(tweens->capacity(), 100);
    RunSeconds(1.1f);
    EXPECT_EQ(tweens->activeCount(), 0);
}

}  // namespace
}  // namespace kb
