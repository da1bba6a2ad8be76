#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace kb {

/// The game's seedable random source (a 64-bit PCG-style generator of our own, so a seed gives
/// the same numbers on every platform and library). Integer ranges are half-open [min, max);
/// float ranges are closed [min, max].
class Random
{
public:
    static void InitState(std::uint64_t seed);
    /// Integer in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    /// Float in [min, max] (both ends included); order of the ends does not matter.
    static float Range(float min, float max);
    /// Float in [0, 1].
    static float value();
    /// Point inside (or on) the unit sphere.
    static Vector3 insideUnitSphere();
    /// Point on the unit sphere.
    static Vector3 onUnitSphere();
    /// Point inside (or on) the unit circle.
    static Vector2 insideUnitCircle();
    /// Raw 32 random bits.
    static std::uint32_t NextBits();
};

}  // namespace kb
