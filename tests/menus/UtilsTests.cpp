/*
 * Plays the menu's motion helpers on a real panel and label under a canvas, with the tween system
 * advanced frame by frame. Most helpers are rows of one table, each row holding how to prepare the
 * panel, which helper to call and which value to watch. Two tests walk that table, one with time
 * running and one with the time scale at 0. Since the rows share one panel, both tests put it back
 * to its neutral state after each row. The remaining tests check single behaviours such as
 * overshoot, repeated flashes and copied placement.
 */
#include <functional>

#include <gtest/gtest.h>

#include "menus/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace kb::test {
namespace {

// Gives every test a fresh panel, with a rectangle and an image, and beside it a label with a
// rectangle and a text. The tween system is added before any helper is called, as it is what moves
// their values over time.
class MotionHelpers : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        engine->AddSystem<TweenSystem>();
        GameObject& canvasObject = scene().CreateObject("Canvas");
        canvasObject.AddComponent<Canvas>();
        GameObject& panel = scene().CreateObject("Panel", &canvasObject.transform());
        rect = &panel.AddComponent<RectTransform>();
        image = &panel.AddComponent<Image>();
        GameObject& label = scene().CreateObject("Coins", &canvasObject.transform());
        labelRect = &label.AddComponent<RectTransform>();
        text = &label.AddComponent<Text>();
    }
    // The time scale is set through a static call and not on the engine, so it is put back here in
    // case a test ends while it is still 0.
    void TearDown() override
    {
        Time::SetTimeScale(1.0f);
        EngineFixture::TearDown();
    }

    // Borrowed from the scene's objects; valid only between SetUp and TearDown.
    RectTransform* rect = nullptr;
    Image* image = nullptr;
    RectTransform* labelRect = nullptr;
    Text* text = nullptr;
};

// One helper with its expected course. The functions take the panel's parts as arguments because
// the table is built once, while the panel is made anew for every test.
struct HelperCase
{
    const char* name;
    // Has to match the helper's real length closely: the value must still be away from its end at
    // 60% of this time and be there two frames after it.
    float seconds;       // duration of the helper
    // Decides which outcome the pause test expects: finished, or not moved on.
    bool isUnscaled;     // runs while paused
    std::function<void(RectTransform&, Image&)> prepare;
    std::function<void(RectTransform&)> run;
    // Must not already give expectedEnd once the helper has started, or the check at 60% fails.
    std::function<float(const RectTransform&, const Image&)> read;  // the animated value
    float expectedEnd;
    bool expectedActiveAtEnd;
};

// Rows that show the panel mostly start with it inactive, to prove that the helper activates it;
// rows that hide it rely on the neutral state left by the reset. FadeInImage without a target ends
// at alpha 0.9. FadeInGameBackground fades downwards here: its colour starts at 200/255, about
// 0.78, and ends at 0.7.
const HelperCase HELPER_CASES[] = {
    {"MoveYIn", 0.5f, false, [](RectTransform& r, Image&) { r.gameObject().SetActive(false); r.anchoredPosition.y = -800; },
     [](RectTransform& r) { Utils::MoveYIn(r, 0); }, [](const RectTransform& r, const Image&) { return r.anchoredPosition.y; }, 0.0f, true},
    {"MoveYOut", 0.5f, false, [](RectTransform&, Image&) {}, [](RectTransform& r) { Utils::MoveYOut(r, 900); },
     [](const RectTransform& r, const Image&) { return r.anchoredPosition.y; }, 900.0f, false},
    {"MoveXIn", 0.5f, false, [](RectTransform& r, Image&) { r.gameObject().SetActive(false); r.anchoredPosition.x = 1400; },
     [](RectTransform& r) { Utils::MoveXIn(r, 0); }, [](const RectTransform& r, const Image&) { return r.anchoredPosition.x; }, 0.0f, true},
    {"MoveXOut", 0.5f, false, [](RectTransform&, Image&) {}, [](RectTransform& r) { Utils::MoveXOut(r, 600); },
     [](const RectTransform& r, const Image&) { return r.anchoredPosition.x; }, 600.0f, false},
    {"MoveYInTimeScaled", 0.5f, true, [](RectTransform& r, Image&) { r.gameObject().SetActive(false); r.anchoredPosition.y = -800; },
     [](RectTransform& r) { Utils::MoveYInTimeScaled(r, 0); }, [](const RectTransform& r, const Image&) { return r.anchoredPosition.y; }, 0.0f, true},
    {"FadeInImage", 0.3f, false, [](RectTransform& r, Image& i) { r.gameObject().SetActive(false); i.color.a = 0; },
     [](RectTransform& r) { Utils::FadeInImage(r); }, [](const RectTransform&, const Image& i) { return i.color.a; }, 0.9f, true},
    {"FadeInImage to 0.5", 0.3f, false, [](RectTransform&, Image& i) { i.color.a = 0; },
     [](RectTransform& r) { Utils::FadeInImage(r, 0.5f); }, [](const RectTransform&, const Image& i) { return i.color.a; }, 0.5f, true},
    {"FadeInGameBackground", 0.4f, false, [](RectTransform& r, Image&) { r.gameObject().SetActive(false); },
     [](RectTransform& r) { Utils::FadeInGameBackground(r, Color32{0, 0, 0, 200}, 0.7f); },
     [](const RectTransform&, const Image& i) { return i.color.a; }, 0.7f, true},
    {"AlphaRectOff", 0.2f, true, [](RectTransform&, Image&) {}, [](RectTransform& r) { Utils::AlphaRectOff(r); },
     [](const RectTransform&, const Image& i) { return i.color.a; }, 0.0f, false},
    {"PopUI", 0.3f, false, [](RectTransform& r, Image&) { r.gameObject().SetActive(false); r.SetLocalScale(Vector3(0.2f)); },
     [](RectTransform& r) { Utils::PopUI(r); }, [](const RectTransform& r, const Image&) { return r.localScale().x; }, 1.0f, true},
};

// Tweens end on whole frames: one frame of slack past the duration.
constexpr float FRAME_SLACK = 2.0f * (1.0f / 60.0f);
// Shared by positions, alphas and scales, so it is tight for a move over hundreds of units as well
// as for a fade between 0 and 1.
constexpr float VALUE_TOLERANCE = 1e-3f;

TEST_F(MotionHelpers, EachHelperTakesItsDurationAndEndsInItsState)
{
    for (const HelperCase& c : HELPER_CASES)
    {
        SCOPED_TRACE(c.name);
        c.prepare(*rect, *image);
        c.run(*rect);
        EXPECT_TRUE(rect->gameObject().activeSelf());   // "in" shows at once, "out" hides at the end
        RunSeconds(c.seconds * 0.6f);
        // Catches a helper that jumps to its end or runs too fast. For a 0.5 s move this looks at
        // 0.3 s; the second wait then reaches 0.5 s plus two frames.
        EXPECT_GT(std::fabs(c.read(*rect, *image) - c.expectedEnd), VALUE_TOLERANCE) << "already done at 60%";
        RunSeconds(c.seconds * 0.4f + FRAME_SLACK);
        EXPECT_NEAR(c.read(*rect, *image), c.expectedEnd, VALUE_TOLERANCE);
        EXPECT_EQ(rect->gameObject().activeSelf(), c.expectedActiveAtEnd);
        // Reset for the next case.
        rect->gameObject().SetActive(true);
        // Needed because a row's end would be the next one's start: MoveYOut leaves y at 900, for
        // instance, and AlphaRectOff leaves the image transparent.
        rect->anchoredPosition = Vector2(0.0f);
        rect->SetLocalScale(Vector3(1.0f));
        image->color = Colors::white;
    }
}

TEST_F(MotionHelpers, OnlyTheUnscaledHelpersFinishWhileThePauseHoldsTime)
{
    for (const HelperCase& c : HELPER_CASES)
    {
        SCOPED_TRACE(c.name);
        c.prepare(*rect, *image);
        // Read after prepare and before the helper starts, so it is the value a halted tween has
        // to keep.
        float before = c.read(*rect, *image);
        Time::SetTimeScale(0.0f);
        c.run(*rect);
        // Half a second beyond the duration, so an unscaled helper has surely finished and a
        // scaled one has had every chance to move wrongly.
        RunSeconds(c.seconds + 0.5f);
        if (c.isUnscaled)
        {
            EXPECT_NEAR(c.read(*rect, *image), c.expectedEnd, VALUE_TOLERANCE);
            EXPECT_EQ(rect->gameObject().activeSelf(), c.expectedActiveAtEnd);
        }
        else
        {
            // FadeInGameBackground sets its colour at once; its alpha waits like the rest.
            if (std::string(c.name) != "FadeInGameBackground")
            {
                EXPECT_NEAR(c.read(*rect, *image), before, VALUE_TOLERANCE);
            }
            // Holds for FadeInGameBackground too: its alpha stays near 0.78, clear of the 0.7 it
            // would fade to.
            EXPECT_NE(std::fabs(c.read(*rect, *image) - c.expectedEnd) < VALUE_TOLERANCE, true);
        }
        Time::SetTimeScale(1.0f);
        // The halted tweens are still pending and would resume with the time scale at 1, moving
        // the panel during the next row.
        TweenSystem::Current()->CancelAll();
        rect->gameObject().SetActive(true);
        rect->anchoredPosition = Vector2(0.0f);
        rect->SetLocalScale(Vector3(1.0f));
        image->color = Colors::white;
    }
}

TEST_F(MotionHelpers, FadeInGameBackgroundTakesTheEightBitColourFirst)
{
    rect->gameObject().SetActive(false);
    Utils::FadeInGameBackground(*rect, Color32{0, 0, 0, 200}, 0.7f);
    EXPECT_TRUE(rect->gameObject().activeSelf());
    // No frame has run yet, so this is the colour set by the call itself; the alpha is 200/255 and
    // not the 0.7 given as the fade's target.
    EXPECT_EQ(image->color, Color(0.0f, 0.0f, 0.0f, 200.0f / 255.0f));
}

TEST_F(MotionHelpers, PopUiOvershootsOnTheWay)
{
    rect->SetLocalScale(Vector3(0.0f));
    Utils::PopUI(*rect);
    float peak = 0.0f;
    // Twenty frames are a third of a second, just past the 0.3 s pop, so the loop sees both the
    // overshoot and the settled scale.
    for (int i = 0; i < 20; ++i)
    {
        RunFrames(1);
        peak = std::max(peak, rect->localScale().x);
    }
    EXPECT_GT(peak, 1.0f);
    EXPECT_NEAR(rect->localScale().x, 1.0f, VALUE_TOLERANCE);
}

TEST_F(MotionHelpers, MoneyFlashColoursScalesAndComesBack)
{
    struct Case { const char* name; bool up; Color flash; };
    const Case cases[] = {{"up is green", true, Utils::MONEY_UP_COLOR}, {"down is red", false, Utils::MONEY_DOWN_COLOR}};
    // There is no reset between the two cases: the second relies on the first having returned the
    // label to white and scale 1, which the closing checks confirm.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.up ? Utils::MoneyTextAnimUp(*text) : Utils::MoneyTextAnimDown(*text);
        EXPECT_EQ(text->color, c.flash);
        RunSeconds(0.3f);
        EXPECT_EQ(text->color, c.flash);           // still flashing while it grows
        float peak = labelRect->localScale().x;
        // Follows the label from 0.3 s to 0.9 s, which takes in the turn at about 0.4 s and the
        // way back.
        for (int i = 0; i < 36; ++i)
        {
            RunFrames(1);
            peak = std::max(peak, labelRect->localScale().x);
        }
        EXPECT_NEAR(peak, 1.1f, 0.01f);             // sampled on frames around the turn
        EXPECT_NEAR(labelRect->localScale().z, 1.0f, VALUE_TOLERANCE);
        EXPECT_EQ(text->color, Colors::white);
        EXPECT_NEAR(labelRect->localScale().x, 1.0f, VALUE_TOLERANCE);
    }
}

TEST_F(MotionHelpers, MoneyFlashOnAnEnlargedTextGoesTo1Point1NotFurther)
{
    Utils::MoneyTextAnimUp(*text);
    RunSeconds(0.4f + FRAME_SLACK);    // at 1.1, shrinking starts
    // Started at a scale near 1.1. A helper that enlarged the current scale by a tenth would peak
    // around 1.21, so the limit below shows that the target is fixed.
    Utils::MoneyTextAnimUp(*text);     // a second payout while still enlarged
    float peak = 0.0f;
    // Two seconds, enough for the second flash to end, so the last checks show that it returns to
    // 1 and white and not to the enlarged state it began in.
    for (int i = 0; i < 120; ++i)
    {
        RunFrames(1);
        peak = std::max(peak, labelRect->localScale().x);
    }
    EXPECT_LE(peak, 1.1f + VALUE_TOLERANCE);
    EXPECT_NEAR(labelRect->localScale().x, 1.0f, VALUE_TOLERANCE);
    EXPECT_EQ(text->color, Colors::white);
}

TEST_F(MotionHelpers, OutThenInStartsFromWhereTheOutEnded)
{
    Utils::MoveXOut(*rect, 700.0f);
    RunSeconds(0.5f + FRAME_SLACK);
    EXPECT_FALSE(rect->gameObject().activeSelf());
    EXPECT_NEAR(rect->anchoredPosition.x, 700.0f, VALUE_TOLERANCE);
    Utils::MoveXIn(*rect, 0.0f);
    EXPECT_TRUE(rect->gameObject().activeSelf());
    RunFrames(1);
    // Nothing sets a start position for the way in; one frame into the move from 700 to 0 it has
    // covered less than 100.
    EXPECT_GT(rect->anchoredPosition.x, 600.0f);   // still near where it was hidden
}

TEST_F(MotionHelpers, SwapRectTransformCopiesPlacementOnly)
{
    GameObject& other = scene().CreateObject("Placement", &rect->transform());
    auto& target = other.AddComponent<RectTransform>();
    // Values unlike the panel's own, so a field that was not copied would show. The final pair
    // differs from the 300 by 300 given to the panel below, which has to keep its size and its
    // scale of 6.
    target.Place({1, 0}, {1, 1}, {0.2f, 0.8f}, {-40, 25}, {10, 10});
    rect->sizeDelta = Vector2(300, 300);
    rect->SetLocalScale(Vector3(6.0f));
    Utils::SwapRectTransform(*rect, target);
    EXPECT_EQ(rect->anchorMin, Vector2(1, 0));
    EXPECT_EQ(rect->anchorMax, Vector2(1, 1));
    EXPECT_EQ(rect->pivot, Vector2(0.2f, 0.8f));
    EXPECT_EQ(rect->anchoredPosition, Vector2(-40, 25));
    EXPECT_EQ(rect->sizeDelta, Vector2(300, 300));
    EXPECT_EQ(rect->localScale(), Vector3(6.0f));
}

}  // namespace
}  // namespace kb::test
