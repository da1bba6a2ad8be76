/*
 * Checks how anchors, pivot, position, size, scale and rotation turn into screen pixels. The main
 * table places one rectangle at a time on a chosen screen size and compares two opposite corners.
 * Further tests cover the canvas scale by itself, nesting, the centre of a rectangle on screen,
 * and the way back from a pixel position to an anchored one. Positions and sizes are given in
 * interface units, the expected corners in pixels, and the canvas scale joins the two.
 */
#include <gtest/gtest.h>

#include "platform/core/Math.h"
#include "platform/ui/UiFixture.h"

namespace kb::test {
namespace {

struct LayoutCase
{
    const char* name;
    Vector2 screen;
    // Anchors are fractions of the parent, and position runs from the anchors to the pivot. Size
    // is added to the span between the anchors, so it is the plain size only when both anchors are
    // equal.
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Vector3 eulerZ;  // local rotation
    float scale;
    // Corners are numbered in the rectangle's own frame. After a quarter turn, corner 0 is no
    // longer at the bottom left of the screen.
    Vector2 expectedBottomLeft;   // corner 0, pixels
    Vector2 expectedTopRight;     // corner 2, pixels
};

// Pixel tolerance: the canvas scale of odd window sizes is irrational; 0.01 px is far below
// anything visible and far above float rounding at these magnitudes.
constexpr float PIXEL_TOLERANCE = 0.01f;

// On the 2400x1080 screen the scale is sqrt(1.875 x 1.5) = 1.67705, so a pedal 105 units from the
// right edge ends at 2400 - 176.09 = 2223.91. The stretched case is 1280 - 40 = 1240 wide about
// the middle, which gives 20 to 1260. In the turned case, corner 0 lies at (-100, -50) from the
// pivot and turns to (50, -100), hence 690, 260.
const LayoutCase LAYOUT_CASES[] = {
    {"centred, centre pivot", {1280, 720}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {0, 0, 0}, 1,
     {590, 335}, {690, 385}},
    {"brake pedal, arrow and wheel schemes, 1280x720", {1280, 720}, {1, 0}, {1, 0}, {1, 0}, {-105, 0}, {120, 200},
     {0, 0, 0}, 1, {1055, 0}, {1175, 200}},
    {"brake pedal, tilt scheme, 1280x720", {1280, 720}, {0, 0}, {0, 0}, {0, 0}, {15, 0}, {120, 200}, {0, 0, 0}, 1,
     {15, 0}, {135, 200}},
    {"brake pedal, arrow and wheel schemes, 1920x1080", {1920, 1080}, {1, 0}, {1, 0}, {1, 0}, {-105, 0}, {120, 200},
     {0, 0, 0}, 1, {1582.5f, 0}, {1762.5f, 300}},
    {"brake pedal, tilt scheme, 1920x1080", {1920, 1080}, {0, 0}, {0, 0}, {0, 0}, {15, 0}, {120, 200}, {0, 0, 0}, 1,
     {22.5f, 0}, {202.5f, 300}},
    {"brake pedal, arrow and wheel schemes, wide 2400x1080", {2400, 1080}, {1, 0}, {1, 0}, {1, 0}, {-105, 0},
     {120, 200}, {0, 0, 0}, 1, {2022.6635f, 0}, {2223.9096f, 335.4102f}},
    {"brake pedal, tilt scheme, wide 2400x1080", {2400, 1080}, {0, 0}, {0, 0}, {0, 0}, {15, 0}, {120, 200},
     {0, 0, 0}, 1, {25.1558f, 0}, {226.4019f, 335.4102f}},
    {"stretched with insets", {1280, 720}, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {0, 0, 0}, 1, {20, 10},
     {1260, 710}},
    {"top-anchored, top pivot", {1280, 720}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -10}, {200, 60}, {0, 0, 0}, 1,
     {540, 650}, {740, 710}},
    {"scaled twice about a bottom-left pivot", {1280, 720}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100},
     {0, 0, 0}, 2, {640, 360}, {840, 560}},
    {"turned 90 degrees counter-clockwise", {1280, 720}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
     {200, 100}, {0, 0, 90}, 1, {690, 260}, {590, 460}},
};

class Layout : public UiFixture
{
};

TEST_F(Layout, AnchorsPivotPositionSizeScaleAndRotationGiveScreenCorners)
{
    for (const LayoutCase& c : LAYOUT_CASES)
    {
        SCOPED_TRACE(c.name);
        SetScreen(int(c.screen.x), int(c.screen.y));
        RectTransform& rt = MakeRect(c.name, nullptr, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
        rt.SetLocalScale(Vector3(c.scale, c.scale, 1.0f));
        rt.SetLocalEulerAngles(c.eulerZ);
        Vector3 corners[4];
        rt.GetWorldCorners(corners);
        // Two opposite corners are enough to fix both place and size, and their order also shows
        // the rotation.
        EXPECT_NEAR(corners[0].x, c.expectedBottomLeft.x, PIXEL_TOLERANCE);
        EXPECT_NEAR(corners[0].y, c.expectedBottomLeft.y, PIXEL_TOLERANCE);
        EXPECT_NEAR(corners[2].x, c.expectedTopRight.x, PIXEL_TOLERANCE);
        EXPECT_NEAR(corners[2].y, c.expectedTopRight.y, PIXEL_TOLERANCE);
        // Rectangles from earlier entries stay in the scene, but inactive.
        rt.gameObject().SetActive(false);
    }
}

TEST_F(Layout, CanvasScaleMatchesWidthAndHeightEqually)
{
    // A match of 0 follows the width, 1 the height, and 0.5 takes the geometric mean: for
    // 1280x1440 that is sqrt(1 x 2) = 1.414, where a plain average would give 1.5.
    struct ScaleCase { const char* name; Vector2 screen; float match; float expected; };
    const ScaleCase cases[] = {
        {"reference size", {1280, 720}, 0.5f, 1.0f},
        {"twice the reference", {2560, 1440}, 0.5f, 2.0f},
        {"twice as tall only: geometric middle", {1280, 1440}, 0.5f, 1.41421356f},
        {"twice as tall, match width", {1280, 1440}, 0.0f, 1.0f},
        {"twice as tall, match height", {1280, 1440}, 1.0f, 2.0f},
        {"wide phone", {2400, 1080}, 0.5f, 1.67705098f},
    };
    for (const ScaleCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Canvas::ScaleFor(c.screen, Vector2(1280, 720), c.match), c.expected, 1e-5f);
    }
}

TEST_F(Layout, NestedRectanglesFollowTheirParent)
{
    RectTransform& parent = MakeRect("Panel", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200});
    // The parent covers 100..500 by 100..300. Ten units in from its top right corner is 490, 290,
    // and the child's 50 units reach back to 440, 240.
    RectTransform& child = MakeRect("Corner", &parent.transform(), {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50});
    Vector3 c[4];
    child.GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 440.0f, PIXEL_TOLERANCE);
    EXPECT_NEAR(c[0].y, 240.0f, PIXEL_TOLERANCE);
    EXPECT_NEAR(c[2].x, 490.0f, PIXEL_TOLERANCE);
    EXPECT_NEAR(c[2].y, 290.0f, PIXEL_TOLERANCE);

    // Moving and scaling the parent carries the child along.
    parent.anchoredPosition = Vector2(0.0f);
    parent.SetLocalScale(Vector3(0.5f, 0.5f, 1.0f));
    child.GetWorldCorners(c);
    // The parent now ends at 200, 100 and the child's inset is halved too: 200 - 5 = 195 and 100 -
    // 5 = 95.
    EXPECT_NEAR(c[2].x, 195.0f, PIXEL_TOLERANCE);
    EXPECT_NEAR(c[2].y, 95.0f, PIXEL_TOLERANCE);
}

TEST_F(Layout, SteeringWheelCentreFromCornersIsTheRectangleMiddleInPixels)
{
    SetScreen(1920, 1080);
    RectTransform& wheel = MakeRect("Wheel", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, {220, 200}, {300, 300});
    Vector3 c[4];
    wheel.GetWorldCorners(c);
    // The wheel's own rule: x of the first corner, y of the third, half the size in from there.
    float x = c[0].x, y = c[2].y, w = c[2].x - c[0].x, h = c[2].y - c[0].y;
    // At scale 1.5 the wheel spans 105..555 by 75..525, so the middle is 105 + 225 = 330 and 525 -
    // 225 = 300.
    Vector2 centre(x + w / 2.0f, y - h / 2.0f);
    EXPECT_NEAR(centre.x, 330.0f, PIXEL_TOLERANCE);
    EXPECT_NEAR(centre.y, 300.0f, PIXEL_TOLERANCE);
    std::optional<Vector2> located = ui::ScreenCenterOf(wheel.gameObject());
    ASSERT_TRUE(located.has_value());
    EXPECT_NEAR(located->x, 330.0f, PIXEL_TOLERANCE);
    EXPECT_NEAR(located->y, 300.0f, PIXEL_TOLERANCE);
}

TEST_F(Layout, ScreenCenterIsEmptyForHiddenOrCanvaslessObjects)
{
    RectTransform& rt = MakeRect("Button", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    // Shows first that a visible rectangle has a centre, so the empty result after hiding comes
    // from the hiding alone.
    EXPECT_TRUE(ui::ScreenCenterOf(rt.gameObject()).has_value());
    rt.gameObject().SetActive(false);
    EXPECT_FALSE(ui::ScreenCenterOf(rt.gameObject()).has_value());
    // Has a rectangle but no canvas above it; the object after it lacks even the rectangle.
    GameObject& loose = scene().CreateObject("NoCanvas");
    loose.AddComponent<RectTransform>();
    EXPECT_FALSE(ui::ScreenCenterOf(loose).has_value());
    EXPECT_FALSE(ui::ScreenCenterOf(scene().CreateObject("NoRect")).has_value());
}

TEST_F(Layout, SettingScreenPositionMovesTheAnchoredPosition)
{
    SetScreen(1920, 1080);
    RectTransform& rt = MakeRect("Shine", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    rt.SetPosition(Vector2(1110.0f, 540.0f));   // 150 px right of the centre = 100 units
    // SetPosition has to divide by the canvas scale: (1110 - 960) / 1.5 = 100.
    EXPECT_NEAR(rt.anchoredPosition.x, 100.0f, 1e-3f);
    EXPECT_NEAR(rt.anchoredPosition.y, 0.0f, 1e-3f);
    EXPECT_NEAR(rt.position().x, 1110.0f, 1e-3f);
}

}  // namespace
}  // namespace kb::test
