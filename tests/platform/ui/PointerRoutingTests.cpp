/*
 * Sends touches through the interface and checks which object hears of them. Buttons and event
 * triggers are set on images, and their events are tallied in Recorder objects that the tests
 * compare after each step. The cases cover stacking and canvas order, what blocks a pointer, how a
 * press turns into a click or a drag, several fingers at once, and the hole in a mask. Touches are
 * given in screen pixels, while objects are placed in interface units, which differ once the
 * screen size is changed.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Mask.h"
#include "platform/ui/UiFixture.h"

namespace kb::test {
namespace {

class PointerRouting : public UiFixture
{
protected:
    // The image gives the button its area on screen and the button reacts to it. The listener gets
    // the recorder's address, so the recorder must stay alive for as long as input can reach the
    // button.
    Button& MakeButton(const std::string& name, Vector2 center, Vector2 size, Recorder& recorder,
                       Transform* parent = nullptr)
    {
        Image& image = MakeImage(name, center, size, parent);
        Button& button = image.gameObject().AddComponent<Button>();
        button.onClick.Add<&Recorder::OnClick>(&recorder);
        return button;
    }
    // Subscribes one recorder to all five kinds of event, so a test can also show that something
    // was not sent. The recorder's lifetime matters here just as it does for MakeButton.
    EventTrigger& MakeTrigger(const std::string& name, Vector2 center, Vector2 size, Recorder& recorder)
    {
        Image& image = MakeImage(name, center, size);
        EventTrigger& trigger = image.gameObject().AddComponent<EventTrigger>();
        trigger.AddListener<&Recorder::OnDown>(EventTrigger::Type::PointerDown, &recorder);
        trigger.AddListener<&Recorder::OnUp>(EventTrigger::Type::PointerUp, &recorder);
        trigger.AddListener<&Recorder::OnDrag>(EventTrigger::Type::Drag, &recorder);
        trigger.AddListener<&Recorder::OnBeginDrag>(EventTrigger::Type::BeginDrag, &recorder);
        trigger.AddListener<&Recorder::OnEndDrag>(EventTrigger::Type::EndDrag, &recorder);
        return trigger;
    }
};

TEST_F(PointerRouting, TopMostTargetTakesTheTap)
{
    Recorder below, above;
    MakeButton("Below", {640, 360}, {200, 200}, below);
    MakeButton("Above", {700, 360}, {200, 200}, above);  // later sibling: drawn on top
    // The lower button spans x 540..740 and the upper one 600..800, so 690 lies in both, while 560
    // lies left of the upper one.
    Tap({690, 360});   // where both overlap
    EXPECT_EQ(above.clicks, 1);
    EXPECT_EQ(below.clicks, 0);
    Tap({560, 360});   // only the lower one
    EXPECT_EQ(below.clicks, 1);
    EXPECT_EQ(above.clicks, 1);
}

TEST_F(PointerRouting, HigherCanvasWinsWhateverTheOrderOfCreation)
{
    GameObject& overlay = scene().CreateObject("Overlay");
    overlay.AddComponent<Canvas>().sortingOrder = 5;
    Recorder onOverlay, onBase;
    MakeButton("OverlayButton", {640, 360}, {100, 100}, onOverlay, &overlay.transform());
    MakeButton("BaseButton", {640, 360}, {100, 100}, onBase);  // base canvas, created later
    // Both buttons fill the same square. Among siblings the later one would win, so only the
    // sorting order can give the overlay the tap.
    Tap({640, 360});
    EXPECT_EQ(onOverlay.clicks, 1);
    EXPECT_EQ(onBase.clicks, 0);
}

TEST_F(PointerRouting, WhatLetsAPointerThroughAndWhatDoesNot)
{
    // The cover function is a plain pointer, so its lambdas cannot capture anything. The over-UI
    // answer is true even where the cover lets the pointer through, because the button below is
    // then hit instead.
    struct Case { const char* name; void (*cover)(GameObject&); int expectedBelow; bool expectedOverUi; };
    const Case cases[] = {
        {"image with raycast target off lets through", [](GameObject& g) { g.GetComponent<Image>()->raycastTarget = false; }, 1, true},
        {"non-interactable button blocks without clicking", [](GameObject& g) { g.AddComponent<Button>().SetInteractable(false); }, 0, true},
        {"disabled button component still blocks with its image", [](GameObject& g) { g.AddComponent<Button>().SetEnabled(false); }, 0, true},
        {"inactive cover is not there", [](GameObject& g) { g.SetActive(false); }, 1, true},
        {"canvas group not blocking lets through", [](GameObject& g) { g.AddComponent<CanvasGroup>().blocksRaycasts = false; }, 1, true},
        {"plain image blocks", [](GameObject&) {}, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Recorder below;
        Button& button = MakeButton("Below", {640, 360}, {200, 200}, below);
        // Larger than the button on every side, so no part of the button is left uncovered.
        Image& cover = MakeImage("Cover", {640, 360}, {300, 300});
        c.cover(cover.gameObject());
        Tap({640, 360});
        EXPECT_EQ(below.clicks, c.expectedBelow);
        EXPECT_EQ(UiSystem::RaycastAt({640, 360}) != nullptr, c.expectedOverUi);
        // Both objects go before the next entry, and Idle() runs while the recorder of this round
        // still exists.
        scene().Destroy(button.gameObject());
        scene().Destroy(cover.gameObject());
        Idle();
    }
}

TEST_F(PointerRouting, ClickNeedsTheReleaseOnThePressedControl)
{
    Recorder a, b;
    MakeButton("A", {300, 360}, {100, 100}, a);
    MakeButton("B", {900, 360}, {100, 100}, b);
    // Pressed on one button and lifted on the other: neither has seen both halves of a click.
    Down(0, {300, 360});
    MoveTo(0, {900, 360});
    Up(0, {900, 360});
    EXPECT_EQ(a.clicks, 0);
    EXPECT_EQ(b.clicks, 0);
    // Sliding off and back on before lifting still clicks.
    Down(0, {300, 360});
    // At 500 the finger is outside the button, which spans 250..350. It has also moved far enough
    // for a drag, but nothing here listens for one, so the press survives.
    MoveTo(0, {500, 360});
    MoveTo(0, {300, 360});
    Up(0, {300, 360});
    EXPECT_EQ(a.clicks, 1);
}

TEST_F(PointerRouting, NonInteractableButtonNeitherClicksNorTints)
{
    Recorder r;
    Button& button = MakeButton("Gas", {640, 360}, {100, 100}, r);
    button.SetInteractable(false);
    Down(0, {640, 360});
    EXPECT_FALSE(button.isPressed());
    Up(0, {640, 360});
    EXPECT_EQ(r.clicks, 0);
    button.SetInteractable(true);
    Down(0, {640, 360});
    EXPECT_TRUE(button.isPressed());
    // Compared right after the touch, so the pressed colour has to be in place at once, without a
    // fade.
    EXPECT_EQ(button.targetGraphic->tint, button.pressedColor);
    Up(0, {640, 360});
    EXPECT_EQ(r.clicks, 1);
    EXPECT_EQ(button.targetGraphic->tint, button.normalColor);
    // A group above switches the button off too.
    button.gameObject().AddComponent<CanvasGroup>().interactable = false;
    Tap({640, 360});
    EXPECT_EQ(r.clicks, 1);
}

TEST_F(PointerRouting, DragReportsPixelDeltasAfterTheThreshold)
{
    SetScreen(1920, 1080);   // deltas stay in screen pixels, not interface units
    Recorder r;
    MakeTrigger("Wheel", {200, 200}, {300, 300}, r);
    // The trigger's centre at 200, 200 units is 300, 300 in pixels at scale 1.5.
    Vector2 start(300.0f, 300.0f);
    Down(0, start);
    EXPECT_EQ(r.downs, 1);
    MoveTo(0, start + Vector2(4.0f, 0.0f));   // under the 10-pixel threshold: no drag yet
    EXPECT_EQ(r.beginDrags, 0);
    EXPECT_EQ(r.drags, 0);
    // The threshold is measured from the press, 12 pixels in all, but the first drag reports only
    // the step from 4 to 12.
    MoveTo(0, start + Vector2(12.0f, 0.0f));
    EXPECT_EQ(r.beginDrags, 1);
    EXPECT_EQ(r.drags, 1);
    EXPECT_EQ(r.dragSum, Vector2(8.0f, 0.0f));   // the move of this event only
    MoveTo(0, start + Vector2(42.0f, -30.0f));
    // 8 + (42 - 12) = 38: the four pixels moved below the threshold are never handed on.
    EXPECT_EQ(r.dragSum, Vector2(38.0f, -30.0f));
    Idle(2);                                     // holding still sends nothing
    EXPECT_EQ(r.drags, 2);
    Up(0, start + Vector2(42.0f, -30.0f));
    EXPECT_EQ(r.ups, 1);
    EXPECT_EQ(r.endDrags, 1);
}

TEST_F(PointerRouting, DragAndUpStayWithThePressedObjectWhenThePointerLeavesIt)
{
    Recorder r, other;
    MakeTrigger("Wheel", {200, 200}, {100, 100}, r);
    MakeTrigger("Elsewhere", {900, 500}, {100, 100}, other);
    Down(0, {200, 200});
    MoveTo(0, {900, 500});
    Up(0, {900, 500});
    EXPECT_EQ(r.ups, 1);
    EXPECT_EQ(r.endDrags, 1);
    // The release is reported where the finger really was, although that is outside the object
    // that receives it.
    EXPECT_EQ(r.lastPosition, Vector2(900.0f, 500.0f));
    // One sum is enough, as the three counts cannot go below zero.
    EXPECT_EQ(other.downs + other.ups + other.drags, 0);
}

TEST_F(PointerRouting, TwoFingersHoldTwoControlsAtOnce)
{
    Recorder gas, brake;
    MakeTrigger("Gas", {1100, 150}, {120, 200}, gas);
    MakeTrigger("Brake", {950, 150}, {120, 200}, brake);
    Down(1, {1100, 150});
    Down(2, {950, 150});
    EXPECT_EQ(gas.downs, 1);
    EXPECT_EQ(brake.downs, 1);
    EXPECT_TRUE(UiSystem::IsPointerOverUI(1));
    EXPECT_TRUE(UiSystem::IsPointerOverUI(2));
    Up(2, {950, 150});
    EXPECT_EQ(brake.ups, 1);
    EXPECT_EQ(gas.ups, 0);      // the other finger still holds the gas
    // Finger 1 leaves the gas and a new finger lands on the brake within the same frame; each must
    // reach its own control.
    Frame([] {
        Input::InjectTouchUp(1, {1100, 150});
        Input::InjectTouchDown(3, {950, 150});
    });
    EXPECT_EQ(gas.ups, 1);
    EXPECT_EQ(brake.downs, 2);
}

TEST_F(PointerRouting, DownAndUpInOneFrameIsATap)
{
    Recorder r;
    MakeButton("Play", {640, 360}, {100, 100}, r);
    Frame([] {
        // Both events arrive before the frame is handled, so looking only at the finger's state at
        // the end would miss the tap.
        Input::InjectTouchDown(0, {640, 360});
        Input::InjectTouchUp(0, {640, 360});
    });
    EXPECT_EQ(r.clicks, 1);
}

TEST_F(PointerRouting, DragTakenByAParentCancelsTheButtonPress)
{
    // A list of buttons inside something that scrolls: dragging scrolls and clicks nothing.
    Recorder list, cell;
    Image& viewport = MakeImage("Viewport", {640, 360}, {600, 300});
    EventTrigger& trigger = viewport.gameObject().AddComponent<EventTrigger>();
    trigger.AddListener<&Recorder::OnDrag>(EventTrigger::Type::Drag, &list);
    Button& button = MakeButton("Cell", {640, 360}, {100, 100}, cell, &viewport.transform());
    // With both anchors in the middle of the viewport and no offset, the cell sits at 640, 360,
    // where the touches go.
    button.GetComponent<RectTransform>()->anchoredPosition = Vector2(0.0f);
    button.GetComponent<RectTransform>()->SetAnchors(Vector2(0.5f), Vector2(0.5f));
    Down(0, {640, 360});
    EXPECT_TRUE(button.isPressed());
    // 40 pixels is past the threshold, yet 600 is still on the cell, which spans 590..690. The
    // press is therefore dropped because of the drag, not because the finger left the button.
    MoveTo(0, {600, 360});
    EXPECT_FALSE(button.isPressed());
    Up(0, {600, 360});
    EXPECT_EQ(cell.clicks, 0);
    EXPECT_EQ(list.drags, 1);
    Tap({640, 360});   // a plain tap still clicks
    EXPECT_EQ(cell.clicks, 1);
}

TEST_F(PointerRouting, IsPointerOverUiFollowsRaycastTargets)
{
    // An image alone, with no button or trigger on it, already counts as interface.
    MakeImage("Pause", {100, 600}, {80, 80});
    Down(0, {100, 600});
    EXPECT_TRUE(UiSystem::IsPointerOverUI(0));
    // Without a finger number the question has to find the touch that is down by itself.
    EXPECT_TRUE(UiSystem::IsPointerOverUI());
    Up(0, {100, 600});
    Down(0, {640, 360});   // the open road
    EXPECT_FALSE(UiSystem::IsPointerOverUI(0));
    EXPECT_FALSE(UiSystem::IsPointerOverUI(7));  // no such finger
    Up(0, {640, 360});
}

TEST_F(PointerRouting, MaskBlocksAroundItsHoleAndEverywhereWhenOff)
{
    Recorder r;
    MakeButton("Garage", {300, 300}, {100, 100}, r);
    // The hole spans 225..375 both ways, so the whole button, 250..350, shows through it.
    RectTransform& hole = MakeRect("Spotlight", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, {300, 300}, {150, 150});
    Mask& mask = hole.gameObject().AddComponent<Mask>();
    Tap({300, 300});            // through the hole
    EXPECT_EQ(r.clicks, 1);
    EXPECT_NE(UiSystem::RaycastAt({900, 600}), nullptr);   // the darkened rest is blocked
    hole.anchoredPosition = Vector2(900.0f, 600.0f);          // placed elsewhere
    // The hole now spans 825..975 by 525..675, so this tap meets the blocking part and the count
    // stays at 1.
    Tap({300, 300});
    EXPECT_EQ(r.clicks, 1);
    hole.anchoredPosition = Vector2(300.0f, 300.0f);
    mask.masking = false;                                     // no hole at all
    // The rectangle is back over the button, so only the switched-off masking can stop this tap.
    Tap({300, 300});
    EXPECT_EQ(r.clicks, 1);
}

}  // namespace
}  // namespace kb::test
