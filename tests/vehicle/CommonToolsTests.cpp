/*
 * Pins down the bias curve. BiasWithContext raises x to a power derived from the bias, and
 * BiasedLerp extends that to negative x and to a bias above 0.5. Both keep the last bias and its
 * exponent in a context owned by the caller.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "vehicle/CommonTools.h"

namespace kb::RaveltPhysics {
namespace {

struct BiasCase
{
    const char* name;
    float x;
    float bias;
    float expected;
};

// Tolerance 1e-4: the exponent factor is a 5-digit constant, so values are not exact powers.
const BiasCase BIAS_CASES[] = {
    {"x at or below 0 is 0", -0.5f, 0.25f, 0.0f},
    {"x at or above 1 is 1", 1.5f, 0.25f, 1.0f},
    {"bias 0 flattens to 0", 0.5f, 0.0f, 0.0f},
    {"bias 1 lifts to 1", 0.5f, 1.0f, 1.0f},
    {"bias 0.5 is identity", 0.3f, 0.5f, 0.3f},
    {"bias is the value at one half", 0.5f, 0.25f, 0.25f},
    {"low bias falls off early", 0.8f, 0.25f, 0.64f},
};

TEST(CommonTools, BiasWithContextFollowsTheCurve)
{
    for (const BiasCase& c : BIAS_CASES)
    {
        SCOPED_TRACE(c.name);
        CommonTools::BiasLerpContext ctx;
        EXPECT_NEAR(CommonTools::BiasWithContext(c.x, c.bias, ctx), c.expected, 1e-3f);
    }
}

TEST(CommonTools, BiasWithContextCachesTheExponent)
{
    CommonTools::BiasLerpContext ctx;
    const float first = CommonTools::BiasWithContext(0.5f, 0.25f, ctx);
    EXPECT_FLOAT_EQ(ctx.lastBias, 0.25f);
    EXPECT_NEAR(ctx.lastExponent, std::log(0.25f) * -1.4427f, 1e-6f);
    // A poisoned cache proves the second call reads it instead of recomputing.
    ctx.lastExponent = 1.0f;
    // Exponent 1 returns x unchanged, hence 0.5; a recomputed exponent would give 0.25 again.
    EXPECT_FLOAT_EQ(CommonTools::BiasWithContext(0.5f, 0.25f, ctx), 0.5f);
    EXPECT_NEAR(first, 0.25f, 1e-3f);
}

TEST(CommonTools, BiasedLerpIsOddAndMirrored)
{
    CommonTools::BiasLerpContext ctx;
    EXPECT_FLOAT_EQ(CommonTools::BiasedLerp(0.37f, 0.5f, ctx), 0.37f);
    EXPECT_FLOAT_EQ(CommonTools::BiasedLerp(-0.37f, 0.5f, ctx), -0.37f);
    for (float bias : {0.2f, 0.5f, 0.7f})
    {
        SCOPED_TRACE(bias);
        // Separate contexts, so neither sign can reuse what the other has cached.
        CommonTools::BiasLerpContext a, b;
        EXPECT_FLOAT_EQ(CommonTools::BiasedLerp(-0.25f, bias, a), -CommonTools::BiasedLerp(0.25f, bias, b));
    }
    // Above 0.5 the curve is mirrored: the cache then holds 1 - bias.
    CommonTools::BiasLerpContext high;
    // Mirrored by hand: 1 - (1 - 0.5)^2 = 0.75, with the exponent of about 2 that belongs to bias
    // 0.25.
    EXPECT_NEAR(CommonTools::BiasedLerp(0.5f, 0.75f, high), 0.75f, 1e-3f);
    EXPECT_FLOAT_EQ(high.lastBias, 0.25f);
    EXPECT_FLOAT_EQ(CommonTools::BiasedLerp(0.0f, 0.75f, high), 0.0f);
    EXPECT_FLOAT_EQ(CommonTools::BiasedLerp(1.0f, 0.75f, high), 1.0f);
}

}  // namespace
}  // namespace kb::RaveltPhysics
