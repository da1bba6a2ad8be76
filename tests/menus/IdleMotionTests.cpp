/*
 * Runs the menus' idle motions one at a time on a bare widget under a canvas, with no menu scene
 * loaded. Each test adds one motion component, steps the engine through RunSeconds or RunFrames
 * and samples the widget's rotation, position or text alpha. Time adds up within a test, so a
 * later sample counts from the start of the motion, not from the previous check. Several tests
 * also hide the widget, which has to end its motion.
 */
#include <vector>

#include <gtest/gtest.h>

#include "menus/FreeIconAnim.h"
#include "menus/IconRotate.h"
#include "menus/LogoShineAnimator.h"
#include "menus/LogoShineGame.h"
#include "menus/RateStarAnim.h"
#include "menus/StartAnim.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace kb::test {
namespace {

// Added to the first run of a test only. The offset carries on through later runs, so the pulse is
// sampled at 1.03, 2.03 and 3.03 s.
constexpr float SLACK = 2.0f / 60.0f;   // tweens end on whole frames
constexpr float TOLERANCE = 0.05f;      // a frame of motion at the slowest of these speeds

class IdleMotion : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        engine->AddSystem<TweenSystem>();
        canvas = &scene().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    RectTransform& Widget(const char* name)
    {
        GameObject& go = scene().CreateObject(name, &canvas->transform());
        return go.AddComponent<RectTransform>();
    }
    GameObject* canvas = nullptr;
};

// One second each way: alpha is 1 at 1 s, 0.2 at 2 s and 1 again at 3 s. The third sample tells a
// loop from a single there and back.
TEST_F(IdleMotion, StartAnimPulsesTheTextForever)
{
    RectTransform& rt = Widget("TouchToStart");
    Text& text = rt.gameObject().AddComponent<Text>();
    text.color.a = 0.2f;
    rt.gameObject().AddComponent<StartAnim>();
    RunSeconds(1.0f + SLACK);
    EXPECT_NEAR(text.color.a, 1.0f, TOLERANCE);
    RunSeconds(1.0f);
    EXPECT_NEAR(text.color.a, 0.2f, TOLERANCE);
    RunSeconds(1.0f);
    EXPECT_NEAR(text.color.a, 1.0f, TOLERANCE);
}

TEST_F(IdleMotion, IconRotateSwingsFortyDegreesAboutItsUpAxis)
{
    RectTransform& rt = Widget("Icon");
    rt.gameObject().AddComponent<IconRotate>();
    RunSeconds(2.0f + SLACK);
    EXPECT_NEAR(Quat::Angle(rt.localRotation(), Quat::identity), 40.0f, 1.0f);
    // A turn about the up axis leaves the up vector where it was, so a tilt of even a fraction of
    // a degree fails here.
    EXPECT_NEAR(std::fabs(Vec::Angle(rt.localRotation() * Vec::up, Vec::up)), 0.0f, 0.01f);
    RunSeconds(2.0f);
    EXPECT_NEAR(Quat::Angle(rt.localRotation(), Quat::identity), 0.0f, 1.0f);
}

TEST_F(IdleMotion, FreeIconAnimBobsFromFiftyAndStopsWhenHidden)
{
    RectTransform& rt = Widget("FreeIcon");
    rt.anchoredPosition = Vector2(30.0f, 90.0f);
    rt.gameObject().AddComponent<FreeIconAnim>();
    // No frame has run yet: adding the component must itself replace (30, 90) with the start
    // position.
    EXPECT_EQ(rt.anchoredPosition, Vector2(0.0f, 50.0f));
    RunSeconds(2.0f + SLACK);
    EXPECT_NEAR(rt.anchoredPosition.y, 0.0f, 1.0f);
    RunSeconds(2.0f);
    EXPECT_NEAR(rt.anchoredPosition.y, 50.0f, 1.0f);
    // Five seconds in, the icon is on its way between 50 and 0, so a tween that outlived the
    // hiding would show as a changed y.
    RunSeconds(1.0f);
    rt.gameObject().SetActive(false);
    float held = rt.anchoredPosition.y;
    RunSeconds(1.0f);
    EXPECT_EQ(rt.anchoredPosition.y, held);
    rt.gameObject().SetActive(true);   // shown again: starts over from 50
    EXPECT_EQ(rt.anchoredPosition, Vector2(0.0f, 50.0f));
    EXPECT_TRUE(TweenSystem::Current()->IsTweening(rt.gameObject()));
}

TEST_F(IdleMotion, RateStarAnimTurnsOnceEveryFiveSecondsAndStopsWhenHidden)
{
    RectTransform& rt = Widget("Star");
    rt.gameObject().AddComponent<RateStarAnim>();
    RunSeconds(2.5f);
    // At 72 degrees per second one frame is 1.2 degrees, so the tolerance of 2 allows one frame of
    // slip.
    EXPECT_NEAR(Quat::Angle(rt.localRotation(), Quat::identity), 180.0f, 2.0f);
    // 6.25 s in total is 1.25 turns, which leaves 90 degrees.
    RunSeconds(2.5f + 1.25f);   // restarted: a quarter into the second turn
    EXPECT_NEAR(Quat::Angle(rt.localRotation(), Quat::identity), 90.0f, 2.0f);
    rt.gameObject().SetActive(false);
    EXPECT_FALSE(TweenSystem::Current()->IsTweening(rt.gameObject()));
}

TEST_F(IdleMotion, LogoShineWaitsOneSecondThenSweepsThereAndBackEveryFive)
{
    RectTransform& shine = Widget("Shine");
    auto& logo = shine.gameObject().AddComponent<LogoShineGame>();
    logo.y = 12.0f;
    logo.start = -300.0f;
    logo.end = 300.0f;
    shine.gameObject().SetActive(false);
    shine.gameObject().SetActive(true);   // the values take effect on activation
    EXPECT_EQ(shine.anchoredPosition, Vector2(-300.0f, 12.0f));
    // Sample a whole cycle and a bit: x per frame.
    std::vector<float> xs;
    // xs[i] is x after frame i + 1, so at(1.5) reads index 89, the state after 90 frames. Eight
    // seconds reach past the second sweep, which starts at 6 s.
    for (int i = 0; i < 8 * 60; ++i)
    {
        RunFrames(1);
        xs.push_back(shine.anchoredPosition.x);
    }
    auto at = [&](float seconds) { return xs[std::size_t(seconds * 60.0f) - 1]; };
    auto maxBetween = [&](float from, float to) {
        float m = -1e9f;
        for (std::size_t i = std::size_t(from * 60.0f); i < std::size_t(to * 60.0f); ++i)
            m = std::max(m, xs[i]);
        return m;
    };
    EXPECT_EQ(at(0.95f), -300.0f);                      // waits its first second
    EXPECT_NEAR(maxBetween(1.0f, 2.5f), 300.0f, 1.0f);  // out to the end in about a second
    EXPECT_NEAR(at(1.5f), 0.0f, 60.0f);                 // half way after half a second
    EXPECT_NEAR(at(3.2f), -300.0f, 1.0f);               // and back once
    EXPECT_EQ(maxBetween(3.2f, 5.95f), -300.0f);        // resting until the next five seconds
    EXPECT_NEAR(maxBetween(6.0f, 7.5f), 300.0f, 1.0f);  // second sweep
    shine.gameObject().SetActive(false);
    float held = shine.anchoredPosition.x;
    // Longer than the five-second period, so a repeat still alive would have moved the shine by
    // now.
    RunSeconds(6.0f);
    EXPECT_EQ(shine.anchoredPosition.x, held);
}

TEST_F(IdleMotion, LogoAnimatorSlidesWaitsAndStartsOver)
{
    RectTransform& shine = Widget("Sweep");
    shine.SetAnchors(Vector2(0.0f), Vector2(0.0f));
    auto& sweep = shine.gameObject().AddComponent<LogoShineAnimator>();
    sweep.startX = 100.0f;
    sweep.endX = 400.0f;
    sweep.speed = 600.0f;   // 0.5 s per sweep
    sweep.delay = 1.0f;
    // Unlike LogoShineGame above, this component needs no reactivation: the fields set after it
    // was added count from its first frame. 600 per second is 10 per frame, hence 110.
    RunFrames(1);
    EXPECT_NEAR(shine.position().x, 100.0f + 10.0f, 0.01f);   // placed, then one frame of motion
    RunSeconds(0.5f);
    EXPECT_GE(shine.position().x, 400.0f);
    float stopped = shine.position().x;
    RunSeconds(0.9f);
    EXPECT_EQ(shine.position().x, stopped);                  // waiting
    // 1.1 s after the stop the 1 s delay is over, and the roughly 0.1 s of new motion adds about
    // 60 to 100, still under 200.
    RunSeconds(0.2f);
    EXPECT_LT(shine.position().x, 200.0f);                   // started over
}

}  // namespace
}  // namespace kb::test
