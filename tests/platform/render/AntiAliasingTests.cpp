/*
 * Runs three pure decisions through tables of inputs and expected results, without a window or a
 * graphics context. The first turns a wished sample count, a description of the driver and an
 * optional override into an anti-aliasing path. The other two supply inputs of that kind: one
 * parses an override from text, the other tells from a renderer string whether drawing happens on
 * the CPU.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/AntiAliasing.h"

namespace kb {
namespace {

struct PathCase
{
    const char* name;
    int wished;
    bool isSoftware;
    std::vector<int> offered;
    bool refusesMultisampling;
    bool refusesWindowResolve;
    AntiAliasingPath expected;
    // Comes last with a default so that rows testing the automatic choice can leave it out.
    ForcedAntiAliasing forced = ForcedAntiAliasing::None;
};

TEST(ChooseAntiAliasing, GpusMultisampleAndSoftwareRasterisersFilterEdges)
{
    // The rows fix an order of precedence. A wish of 0 or 1 sample ends in no smoothing, even with
    // EdgeFilter forced. Next the override beats the software check, so software offering {4} gets
    // 4 samples under Multisample. A driver's refusal beats the override and falls back to the
    // edge filter. Wishing 4 from {8, 2} must give 8, although 2 is numerically closer.
    const PathCase cases[] = {
        {"no smoothing wished on a GPU", 0, false, {8, 4, 2}, false, false, {0, false, false}},
        {"no smoothing wished on software", 0, true, {4}, false, false, {0, false, false}},
        {"one sample is no smoothing", 1, true, {4}, false, false, {0, false, false}},
        {"GPU: four samples, resolved onto the window", 4, false, {8, 4, 2}, false, false, {4, true, false}},
        {"GPU: the nearest offered count", 4, false, {8, 2}, false, false, {8, true, false}},
        {"GPU whose window refuses the resolve: resolved into the frame picture", 4, false, {4}, false, true,
         {4, false, false}},
        {"GPU offering no count: edge filter", 4, false, {}, false, false, {0, false, true}},
        {"GPU refusing the multisampled picture: edge filter", 4, false, {4}, true, false, {0, false, true}},
        {"software offering four samples: edge filter", 4, true, {4}, false, false, {0, false, true}},
        {"software offering nothing: edge filter", 4, true, {}, false, false, {0, false, true}},
        {"software forced to multisample", 4, true, {4}, false, false, {4, true, false}, ForcedAntiAliasing::Multisample},
        {"forced multisampling a driver refuses: edge filter", 4, true, {4}, true, false, {0, false, true},
         ForcedAntiAliasing::Multisample},
        {"GPU forced to the edge filter", 4, false, {8, 4}, false, false, {0, false, true}, ForcedAntiAliasing::EdgeFilter},
        {"forced off", 4, false, {8, 4}, false, false, {0, false, false}, ForcedAntiAliasing::Off},
        {"forcing a path smooths no level that wishes for none", 0, true, {4}, false, false, {0, false, false},
         ForcedAntiAliasing::EdgeFilter},
    };
    for (const PathCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        AntiAliasingDriver driver;
        driver.isSoftwareRasteriser = c.isSoftware;
        driver.offeredSamples = c.offered;
        driver.refusesMultisampling = c.refusesMultisampling;
        driver.refusesWindowResolve = c.refusesWindowResolve;
        const AntiAliasingPath path = ChooseAntiAliasing(c.wished, driver, c.forced);
        // Fields are compared one by one, so a failure shows which part of the path differs.
        EXPECT_EQ(path.samples, c.expected.samples);
        EXPECT_EQ(path.resolvesOntoWindow, c.expected.resolvesOntoWindow);
        EXPECT_EQ(path.filtersEdges, c.expected.filtersEdges);
    }
}

TEST(ParseForcedAntiAliasing, TakesThePathNamesAndRefusesOthers)
{
    EXPECT_EQ(ParseForcedAntiAliasing(""), ForcedAntiAliasing::None);
    EXPECT_EQ(ParseForcedAntiAliasing("multisample"), ForcedAntiAliasing::Multisample);
    EXPECT_EQ(ParseForcedAntiAliasing("edges"), ForcedAntiAliasing::EdgeFilter);
    EXPECT_EQ(ParseForcedAntiAliasing("off"), ForcedAntiAliasing::Off);
    // An unknown name yields an empty optional, which callers can tell apart from None. Matching
    // is case-sensitive: "edges" parses, "Edges" does not.
    EXPECT_FALSE(ParseForcedAntiAliasing("fxaa").has_value());
    EXPECT_FALSE(ParseForcedAntiAliasing("Edges").has_value());
}

struct RendererCase
{
    const char* renderer;
    bool isSoftware;
};

TEST(IsSoftwareRasteriser, KnowsTheCpuRasterisersByTheirRendererString)
{
    // Neither "LLVM" nor "Mesa DRI" alone may decide, as both also occur in rows expected to be
    // GPUs.
    const RendererCase cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"Mesa DRI Graphics 620 (GT2)", false},
        {"a GPU whose shader compiler is LLVM (LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
    };
    for (const RendererCase& c : cases)
    {
        SCOPED_TRACE(c.renderer);
        EXPECT_EQ(IsSoftwareRasteriser(c.renderer), c.isSoftware);
    }
}

}  // namespace
}  // namespace kb
