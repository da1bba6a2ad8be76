#include <gtest/gtest.h>

#include "platform/ui/UiFixture.h"

namespace kb::test {
namespace {

// The rectangle the fills are cut from: 200 x 100 units centred on the pivot.
const Rect RECT{-100.0f, -50.0f, 200.0f, 100.0f};
constexpr float AREA = 200.0f * 100.0f;
constexpr float AREA_TOLERANCE = 1e-3f;  // fraction of the rectangle's area

struct FillCase
{
    const char* name;
    Image::FillMethod method;
    Image::FillOrigin origin;
    bool clockwise;
    float amount;
    float expectedFraction;
};

const FillCase FILL_CASES[] = {
    // Every 45 degrees of a radial sweep from a side's middle covers one eighth of the box.
    {"radial, an eighth", Image::FillMethod::Radial360, Image::FillOrigin::Bottom, true, 0.125f, 0.125f},
    {"radial, a quarter", Image::FillMethod::Radial360, Image::FillOrigin::Bottom, true, 0.25f, 0.25f},
    {"radial, three eighths from the top", Image::FillMethod::Radial360, Image::FillOrigin::Top, false, 0.375f, 0.375f},
    {"radial, half", Image::FillMethod::Radial360, Image::FillOrigin::Left, true, 0.5f, 0.5f},
    {"radial, seven eighths", Image::FillMethod::Radial360, Image::FillOrigin::Right, true, 0.875f, 0.875f},
    // 22.5 degrees from a side's middle: a triangle of tan(22.5) / 8 of the box, not 1/16.
    {"radial, a sixteenth of the turn", Image::FillMethod::Radial360, Image::FillOrigin::Bottom, true, 0.0625f,
     0.0517767f},
    {"radial, full", Image::FillMethod::Radial360, Image::FillOrigin::Bottom, true, 1.0f, 1.0f},
    {"radial, above one is full", Image::FillMethod::Radial360, Image::FillOrigin::Bottom, true, 1.7f, 1.0f},
    {"radial, empty", Image::FillMethod::Radial360, Image::FillOrigin::Bottom, true, 0.0f, 0.0f},
    {"horizontal, 30 percent", Image::FillMethod::Horizontal, Image::FillOrigin::Left, true, 0.3f, 0.3f},
    {"vertical, 80 percent", Image::FillMethod::Vertical, Image::FillOrigin::Top, true, 0.8f, 0.8f},
    {"vertical, negative is empty", Image::FillMethod::Vertical, Image::FillOrigin::Bottom, true, -0.5f, 0.0f},
};

void MakeFilled(Image& image, Image::FillMethod method, Image::FillOrigin origin, bool clockwise, float amount)
{
    image.type = Image::Type::Filled;
    image.fillMethod = method;
    image.fillOrigin = origin;
    image.fillClockwise = clockwise;
    image.fillAmount = amount;
}

TEST(ImageFill, CoversTheFilledShareOfTheRectangle)
{
    for (const FillCase& c : FILL_CASES)
    {
        SCOPED_TRACE(c.name);
        Image image;
        MakeFilled(image, c.method, c.origin, c.clockwise, c.amount);
        EXPECT_NEAR(image.BuildShape(RECT).Area() / AREA, c.expectedFraction, AREA_TOLERANCE);
    }
}

TEST(ImageFill, RadialSweepTurnsTheChosenWay)
{
    // A quarter from the bottom: clockwise on screen sweeps through the left half, the other
    // way through the right half.
    Image clockwise;
    MakeFilled(clockwise, Image::FillMethod::Radial360, Image::FillOrigin::Bottom, true, 0.25f);
    for (int i = 0; i < clockwise.BuildShape(RECT).count; ++i)
        EXPECT_LE(clockwise.BuildShape(RECT).points[std::size_t(i)].x, 1e-4f);
    Image counter;
    MakeFilled(counter, Image::FillMethod::Radial360, Image::FillOrigin::Bottom, false, 0.25f);
    FillShape shape = counter.BuildShape(RECT);
    for (int i = 0; i < shape.count; ++i)
        EXPECT_GE(shape.points[std::size_t(i)].x, -1e-4f);
    // The drained timer's edge: at 0.25 the cut ends at the left side's middle.
    FillShape cw = clockwise.BuildShape(RECT);
    EXPECT_NEAR(cw.points[std::size_t(cw.count - 1)].x, -100.0f, 1e-3f);
    EXPECT_NEAR(cw.points[std::size_t(cw.count - 1)].y, 0.0f, 1e-3f);
}

TEST(ImageFill, LinearFillsStartAtTheirOrigin)
{
    Image fromRight;
    MakeFilled(fromRight, Image::FillMethod::Horizontal, Image::FillOrigin::Right, true, 0.25f);
    FillShape s = fromRight.BuildShape(RECT);
    ASSERT_EQ(s.count, 4);
    EXPECT_NEAR(s.points[0].x, 50.0f, 1e-3f);   // covers x 50..100
    EXPECT_NEAR(s.points[1].x, 100.0f, 1e-3f);
    EXPECT_NEAR(s.uvs[0].x, 0.75f, 1e-5f);      // and the matching part of the picture
    Image fromTop;
    MakeFilled(fromTop, Image::FillMethod::Vertical, Image::FillOrigin::Top, true, 0.5f);
    s = fromTop.BuildShape(RECT);
    EXPECT_NEAR(s.points[0].y, 0.0f, 1e-3f);
    EXPECT_NEAR(s.points[2].y, 50.0f, 1e-3f);
}

TEST(ImageFill, PreserveAspectCentresTheSpriteInside)
{
    Image image;
    image.sprite.texture = Texture::Solid(255, 255, 255);
    image.sprite.size = Vector2(100.0f, 100.0f);  // square picture in a 2:1 rectangle
    image.preserveAspect = true;
    Rect r = image.DrawRect(RECT);
    EXPECT_NEAR(r.width, 100.0f, 1e-3f);
    EXPECT_NEAR(r.height, 100.0f, 1e-3f);
    EXPECT_NEAR(r.x, -50.0f, 1e-3f);
    image.preserveAspect = false;
    EXPECT_EQ(image.DrawRect(RECT), RECT);
}

}  // namespace
}  // namespace kb::test
