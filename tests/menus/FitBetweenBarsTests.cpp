#include <gtest/gtest.h>

#include "menus/FitBetweenBars.h"

namespace kb::test {
namespace {

// A panel 520 units tall between a 92-unit top margin and a 128-unit bottom margin, at the
// canvas heights of a 16:9 window (720) and of a 20:9 phone (about 644).
TEST(FitBetweenBars, ScalesAndCentresOnlyWhatDoesNotFit)
{
    struct Case
    {
        const char* name;
        float canvasHeight;
        float height;
        float pivotY;
        float expectedScale;
        bool keepsPivot;
    };
    const Case cases[] = {
        {"fits with room to spare", 900.0f, 520.0f, 0.5f, 1.0f, true},
        {"16:9 window, a little short", 720.0f, 520.0f, 0.5f, 500.0f / 520.0f, false},
        {"20:9 phone", 644.0f, 520.0f, 0.5f, 424.0f / 520.0f, false},
        {"a dropped panel that fits stays as laid out", 900.0f, 400.0f, 0.56f, 1.0f, true},
        {"fits in height but sits over a bar: moved, not scaled", 720.0f, 480.0f, 0.5f, 1.0f, false},
    };
    const float top = 92.0f;
    const float bottom = 128.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FitBetweenBars::Fit fit = FitBetweenBars::For(c.canvasHeight, c.height, c.pivotY, top, bottom);
        EXPECT_NEAR(fit.scale, c.expectedScale, 1e-4f);
        // The pivot sits at the canvas centre; the scaled panel must lie inside the band.
        const float centre = c.canvasHeight * 0.5f;
        const float panelBottom = centre - fit.pivotY * c.height * fit.scale;
        const float panelTop = centre + (1.0f - fit.pivotY) * c.height * fit.scale;
        EXPECT_GE(panelBottom, bottom - 1e-3f);
        EXPECT_LE(panelTop, c.canvasHeight - top + 1e-3f);
        if (c.keepsPivot)
        {
            EXPECT_FLOAT_EQ(fit.pivotY, c.pivotY);
        }
    }
}

TEST(FitBetweenBars, DegenerateSizesLeaveThePanelAlone)
{
    for (const float canvasHeight : {0.0f, 100.0f})
    {
        SCOPED_TRACE(canvasHeight);
        // No band at all (margins meet) or no canvas: keep the authored layout.
        const FitBetweenBars::Fit fit = FitBetweenBars::For(canvasHeight, 520.0f, 0.5f, 92.0f, 128.0f);
        EXPECT_FLOAT_EQ(fit.scale, 1.0f);
        EXPECT_FLOAT_EQ(fit.pivotY, 0.5f);
    }
}

}  // namespace
}  // namespace kb::test
