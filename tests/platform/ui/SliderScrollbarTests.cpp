/*
 * Drives a slider and a scrollbar with a simulated finger and with SetValue, and counts what they
 * report. MakeSlider and MakeScrollbar build a track of known pixels with a handle child and hook
 * up a Recorder, so a test can work out the value for a touch by hand and compare it with the
 * control's value and the recorded events. The Recorder is held by address and lives in the test
 * body, so no event may be raised after that body ends.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiFixture.h"

namespace kb::test {
namespace {

class Controls : public UiFixture
{
protected:
    // A 400 x 40 track centred at (640, 360) spanning x 440..840, with a handle child.
    Slider& MakeSlider(Recorder& r)
    {
        Image& track = MakeImage("Music", {640, 360}, {400, 40});
        Slider& slider = track.gameObject().AddComponent<Slider>();
        RectTransform& handle = MakeRect("Handle", &track.transform(), {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {20, 0});
        slider.handleRect = &handle;
        slider.onValueChanged.Add<&Recorder::OnValue>(&r);
        return slider;
    }
    Scrollbar& MakeScrollbar(Recorder& r, float size)
    {
        Image& track = MakeImage("Gear", {640, 360}, {60, 300});   // y 210..510
        Scrollbar& bar = track.gameObject().AddComponent<Scrollbar>();
        bar.direction = Scrollbar::Direction::BottomToTop;
        RectTransform& handle = MakeRect("Handle", &track.transform(), {0, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        handle.gameObject().AddComponent<Image>();
        bar.handleRect = &handle;
        // The size is set before the Recorder is added, so nothing from the set-up can land in its
        // list.
        bar.SetSize(size);
        bar.onValueChanged.Add<&Recorder::OnValue>(&r);
        return bar;
    }
};

TEST_F(Controls, SliderFollowsPressAndDragAndReportsOnlyChanges)
{
    Recorder r;
    Slider& slider = MakeSlider(r);
    Down(0, {540, 360});                 // a quarter along
    EXPECT_NEAR(slider.value(), 0.25f, 1e-4f);
    MoveTo(0, {740, 360});               // no drag threshold for sliders
    EXPECT_NEAR(slider.value(), 0.75f, 1e-4f);
    MoveTo(0, {740, 380});               // moving across the track changes nothing
    MoveTo(0, {2000, 360});              // past the end clamps
    Up(0, {2000, 360});
    // The three are 0.25, 0.75 and 1; the move across the track and the lift add nothing.
    ASSERT_EQ(r.values.size(), 3u);
    EXPECT_FLOAT_EQ(r.values[2], 1.0f);
    EXPECT_NEAR(slider.handleRect->anchorMin.x, 1.0f, 1e-6f);

    slider.SetValue(1.0f);               // same value: no event
    // Moves the value off the end without an event, so the NaN call below has 0.5 to preserve.
    slider.SetValueWithoutNotify(0.5f);
    slider.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(r.values.size(), 3u);
    EXPECT_FLOAT_EQ(slider.value(), 0.5f);
}

TEST_F(Controls, SliderRangeDirectionAndWholeNumbers)
{
    Recorder r;
    Slider& slider = MakeSlider(r);
    slider.direction = Slider::Direction::RightToLeft;
    slider.minValue = 0.0f;
    slider.maxValue = 10.0f;
    slider.wholeNumbers = true;
    // (840 - 540) / 400 = 0.75, and 0.75 of 10 is 7.5, which whole numbers round to 8.
    Down(0, {540, 360});                 // a quarter from the left = three quarters reversed
    EXPECT_FLOAT_EQ(slider.value(), 8.0f);
    Up(0, {540, 360});
    slider.SetInteractable(false);
    // This press would give 1 if the slider still listened: (840 - 800) / 400 of 10.
    Down(0, {800, 360});
    Up(0, {800, 360});
    EXPECT_FLOAT_EQ(slider.value(), 8.0f);
}

TEST_F(Controls, ScrollbarHandleDragsWithTheFingerAndJumpsToAPressBesideIt)
{
    Recorder r;
    Scrollbar& bar = MakeScrollbar(r, 0.2f);   // handle 60 px of the 300 px track
    bar.SetValueWithoutNotify(0.0f);           // handle at y 210..270, middle 240
    EXPECT_NEAR(bar.handleRect->anchorMax.y, 0.2f, 1e-6f);
    Down(0, {640, 250});                       // on the handle, 10 px above its middle
    EXPECT_TRUE(r.values.empty());
    // The 10 px between finger and middle is kept: the middle goes to 360 and the value is (360 -
    // 30 - 210) / 240 = 0.5.
    MoveTo(0, {640, 370});                     // +120 px = half of the 240 px of travel
    ASSERT_EQ(r.values.size(), 1u);
    EXPECT_NEAR(bar.value(), 0.5f, 1e-4f);
    Up(0, {640, 370});
    // At 0.5 the handle covers y 330 to 390, so 420 misses it.
    Down(0, {640, 420});                       // beside the handle: its middle comes here
    EXPECT_NEAR(bar.value(), (210.0f - 30.0f) / 240.0f, 1e-4f);
    Up(0, {640, 420});
    EXPECT_EQ(r.values.size(), 2u);
}

TEST_F(Controls, ScrollbarValueClampsStepsAndIgnoresNotANumber)
{
    Recorder r;
    Scrollbar& bar = MakeScrollbar(r, 0.3f);
    struct Case { const char* name; int steps; float set; float expected; bool fires; };
    // The rows share one bar and depend on their order: "same again" and "not a number" expect the
    // value that the row before left. Three steps allow 0, 0.5 and 1, and 0.4 is nearest to 0.5.
    const Case cases[] = {
        {"inside", 0, 0.4f, 0.4f, true},
        {"same again", 0, 0.4f, 0.4f, false},
        {"below zero", 0, -2.0f, 0.0f, true},
        {"above one", 0, 3.0f, 1.0f, true},
        {"not a number", 0, std::numeric_limits<float>::quiet_NaN(), 1.0f, false},
        {"three steps round to the middle", 3, 0.4f, 0.5f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        bar.numberOfSteps = c.steps;
        std::size_t before = r.values.size();
        bar.SetValue(c.set);
        EXPECT_FLOAT_EQ(bar.value(), c.expected);
        EXPECT_EQ(r.values.size() - before, c.fires ? 1u : 0u);
    }
}

}  // namespace
}  // namespace kb::test
