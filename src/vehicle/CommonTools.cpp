/*
 * Bends a 0..1 input along a power curve, keeping the last exponent in the caller's context to
 * save a logarithm.
 */
#include "vehicle/CommonTools.h"

#include <cmath>

namespace kb::RaveltPhysics {
namespace {
// -1 / ln(0.5): turns ln(bias) into the exponent that maps x = 0.5 onto bias.
constexpr float BIAS_EXPONENT_FACTOR = -1.4427f;
}  // namespace

float CommonTools::BiasWithContext(float x, float bias, BiasLerpContext& context)
{
    if (x <= 0.0f)
        return 0.0f;
    if (x >= 1.0f)
        return 1.0f;
    if (context.lastBias == bias)
        return std::pow(x, context.lastExponent);
    if (bias <= 0.0f)
        return 0.0f;
    if (bias >= 1.0f)
        return 1.0f;
    if (bias == 0.5f)
        return x;
    // Bias 0.25 gives an exponent of 2, so x = 0.5 yields 0.25.
    const float exponent = std::log(bias) * BIAS_EXPONENT_FACTOR;
    context.lastBias = bias;
    context.lastExponent = exponent;
    return std::pow(x, exponent);
}

float CommonTools::BiasedLerp(float x, float bias, BiasLerpContext& context)
{
    const float a = std::fabs(x);
    // Mirrored through (0.5, 0.5): x = 0.5 with bias 0.75 gives 1 - 0.25 = 0.75.
    const float value = bias <= 0.5f ? BiasWithContext(a, bias, context)
                                     : 1.0f - BiasWithContext(1.0f - a, 1.0f - bias, context);
    return x < 0.0f ? -value : value;
}

}  // namespace kb::RaveltPhysics
