#pragma once

namespace kb::RaveltPhysics {

/// Shared curve helpers of the vehicle package.
class CommonTools
{
public:
    /// Cache of the exponent of the last bias value used with BiasWithContext.
    struct BiasLerpContext
    {
        float lastBias = -1.0f;     ///< bias whose exponent is cached; -1 = nothing cached
        float lastExponent = 0.0f;  ///< exponent belonging to lastBias
    };

    /// Bias curve on [0, 1]: x raised to ln(bias) / ln(0.5), so bias is the value at x = 0.5.
    /// 0 for x <= 0 and 1 for x >= 1. The exponent is cached in `context`.
    static float BiasWithContext(float x, float bias, BiasLerpContext& context);
    /// Symmetric bias curve: BiasWithContext for bias <= 0.5, the mirrored curve above 0.5;
    /// works on |x| and gives the result the sign of x.
    static float BiasedLerp(float x, float bias, BiasLerpContext& context);
};

}  // namespace kb::RaveltPhysics
