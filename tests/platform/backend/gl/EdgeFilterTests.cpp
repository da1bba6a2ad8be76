// The edge filter the high level uses on a software rasteriser, through the real GL on the
// offscreen driver: synthetic pictures in, the filtered picture read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/backend/gl/GlDevice.h"
#include "platform/backend/sdl/DesktopPlatform.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

namespace kb::test {
namespace {

constexpr int SIZE = 48;

/// A grey picture from a function of the pixel's centre (x right, y up), 0..1.
std::vector<std::uint8_t> Paint(const std::function<float(float, float)>& grey)
{
    std::vector<std::uint8_t> rgba(std::size_t(SIZE * SIZE * 4));
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
        {
            const auto value = std::uint8_t(std::lround(std::clamp(grey(float(x) + 0.5f, float(y) + 0.5f), 0.0f, 1.0f) * 255.0f));
            std::uint8_t* p = &rgba[std::size_t((y * SIZE + x) * 4)];
            p[0] = p[1] = p[2] = value;
            p[3] = 255;
        }
    return rgba;
}

float GreyAt(const std::vector<std::uint8_t>& rgba, int x, int y)
{
    return float(rgba[std::size_t((y * SIZE + x) * 4 + 1)]) / 255.0f;
}

class EdgeFilter : public ::testing::Test
{
protected:
    static void TearDownTestSuite() { ShutdownDesktopPlatform(); }

    void SetUp() override
    {
        DesktopOptions options;
        options.width = 320;
        options.height = 180;
        options.vsync = false;
        options.hidden = true;
        Status opened = InstallDesktopPlatform(engine, options);
        ASSERT_TRUE(opened.ok()) << opened.error();
        device = dynamic_cast<GlDevice*>(&DesktopRenderSystem()->device());
        ASSERT_NE(device, nullptr);
    }

    std::vector<std::uint8_t> Filter(const std::vector<std::uint8_t>& picture)
    {
        std::vector<std::uint8_t> filtered;
        Status status = device->FilterEdges(picture, SIZE, SIZE, filtered);
        EXPECT_TRUE(status.ok()) << status.error();
        return filtered;
    }

    Engine engine;
    GlDevice* device = nullptr;
};

// A slanted edge (one pixel up every four across) rasterised without coverage: black above,
// white below, the stairs the filter is there to smooth.
float SlantedEdge(float x, float y) { return y < 16.0f + std::floor(x / 4.0f) ? 1.0f : 0.0f; }

TEST_F(EdgeFilter, SoftensTheStepsOfASlantedEdge)
{
    const std::vector<std::uint8_t> picture = Paint(SlantedEdge);
    const std::vector<std::uint8_t> filtered = Filter(picture);
    ASSERT_EQ(filtered.size(), picture.size());
    // Along the middle of the edge (away from the picture's border), each step of the stairs
    // gets greys between black and white on both sides of it.
    int softened = 0;
    int steps = 0;
    for (int x = 8; x < SIZE - 8; x += 4)
    {
        const int rowBelow = 16 + x / 4 - 1;   // the last white row left of the step at x
        ++steps;
        const float before = GreyAt(filtered, x - 1, rowBelow);   // black, left of the step's riser
        const float after = GreyAt(filtered, x, rowBelow);        // white, right of it
        if (before > 0.08f && after < 0.92f)
            ++softened;
    }
    // Tolerance: every step in the middle; a grey of 0.08 is 20 of 255, far above rounding.
    EXPECT_EQ(softened, steps);
    // Far from the edge the picture is untouched.
    EXPECT_FLOAT_EQ(GreyAt(filtered, 24, 4), 1.0f);
    EXPECT_FLOAT_EQ(GreyAt(filtered, 24, 40), 0.0f);
}

struct KeptCase
{
    const char* name;
    std::function<float(float, float)> grey;
};

TEST_F(EdgeFilter, KeepsFlatAreasStraightEdgesOnePixelLinesAndDots)
{
    const KeptCase cases[] = {
        {"flat grey", [](float, float) { return 0.5f; }},
        {"a gentle ramp below the contrast floor", [](float x, float) { return 0.3f + x * 0.001f; }},
        {"a straight horizontal edge", [](float, float y) { return y < 20.0f ? 0.9f : 0.1f; }},
        {"a straight vertical edge", [](float x, float) { return x < 20.0f ? 0.1f : 0.9f; }},
        {"a one-pixel horizontal line", [](float, float y) { return y > 20.0f && y < 21.0f ? 1.0f : 0.15f; }},
        {"a one-pixel vertical line", [](float x, float) { return x > 20.0f && x < 21.0f ? 0.05f : 0.8f; }},
        {"a one-pixel diagonal line", [](float x, float y) { return std::abs(x - y) < 0.5f ? 1.0f : 0.1f; }},
        {"a row of one-pixel dashes (a thin line broken up far away)",
         [](float x, float y) { return y > 20.0f && y < 21.0f && std::fmod(x, 6.0f) < 3.0f ? 0.95f : 0.2f; }},
        {"a lone dot", [](float x, float y) { return std::floor(x) == 24.0f && std::floor(y) == 24.0f ? 1.0f : 0.3f; }},
    };
    for (const KeptCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> picture = Paint(c.grey);
        const std::vector<std::uint8_t> filtered = Filter(picture);
        ASSERT_EQ(filtered.size(), picture.size());
        // Inside the border (where the clamped neighbours differ), every pixel keeps its grey
        // to within rounding (2 of 255).
        float worst = 0.0f;
        for (int y = 2; y < SIZE - 2; ++y)
            for (int x = 2; x < SIZE - 2; ++x)
                worst = std::max(worst, std::abs(GreyAt(filtered, x, y) - GreyAt(picture, x, y)));
        EXPECT_LE(worst, 2.0f / 255.0f);
    }
}

TEST_F(EdgeFilter, KeepsASlantedOnePixelLineWholeAndBright)
{
    // A line one pixel thick, one pixel up every four across: its pixels stay the brightest of
    // their column and keep most of their contrast (a smear would halve it).
    const std::vector<std::uint8_t> picture =
        Paint([](float x, float y) { return std::floor(y) == 16.0f + std::floor(x / 4.0f) ? 1.0f : 0.0f; });
    const std::vector<std::uint8_t> filtered = Filter(picture);
    ASSERT_EQ(filtered.size(), picture.size());
    for (int x = 8; x < SIZE - 8; ++x)
    {
        SCOPED_TRACE(x);
        const int lineRow = 16 + x / 4;
        const float line = GreyAt(filtered, x, lineRow);
        EXPECT_GE(line, 0.7f);
        EXPECT_GT(line, GreyAt(filtered, x, lineRow + 1));
        EXPECT_GT(line, GreyAt(filtered, x, lineRow - 1));
    }
}

}  // namespace
}  // namespace kb::test
