/*
 * Draws all random values from one shared Pcg32, so each call advances the sequence the others
 * see. Until InitState is called it starts from fixed constants and repeats the same numbers every
 * run.
 */
#include "platform/core/Random.h"

#include <cmath>

namespace kb {
namespace {
struct Pcg32
{
    std::uint64_t state = 0x853c49e6748fea9bULL;
    std::uint64_t increment = 0xda3e39cb94b95bdbULL;

    std::uint32_t Next()
    {
        std::uint64_t old = state;
        state = old * 6364136223846793005ULL + increment;
        auto xorShifted = std::uint32_t(((old >> 18u) ^ old) >> 27u);
        auto rotation = std::uint32_t(old >> 59u);
        // The mask turns a shift by 32, undefined for a 32-bit value, into 0 when rotation is 0.
        return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
    }
};

Pcg32& Generator()
{
    static Pcg32 generator;
    return generator;
}
}  // namespace

void Random::InitState(std::uint64_t seed)
{
    Pcg32& g = Generator();
    g.state = 0;
    // The increment must be odd for the generator to reach its full period.
    g.increment = (seed << 1u) | 1u;
    g.Next();
    g.state += seed;
    g.Next();
}

std::uint32_t Random::NextBits() { return Generator().Next(); }

int Random::Range(int min, int max)
{
    if (max <= min)
        return min;
    // Widened first because max - min can overflow int. For Range(0, 6), bits 0x80000000 give
    // offset 3 and the largest bits give 5.
    auto span = std::uint64_t(std::int64_t(max) - std::int64_t(min));
    // Multiply-shift maps 32 bits onto the span without a modulo bias worth noticing.
    auto offset = (std::uint64_t(NextBits()) * span) >> 32u;
    return int(std::int64_t(min) + std::int64_t(offset));
}

float Random::value()
{
    // 24 bits over 2^24 - 1 so both 0 and 1 can come out.
    return float(NextBits() >> 8u) / float(0xFFFFFF);
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

Vector3 Random::insideUnitSphere()
{
    for (;;)
    {
        Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        // Rejecting points outside keeps the distribution uniform, at the price of a varying
        // number of draws.
        if (glm::dot(p, p) <= 1.0f)
            return p;
    }
}

Vector3 Random::onUnitSphere()
{
    for (;;)
    {
        Vector3 p = insideUnitSphere();
        float m = std::sqrt(glm::dot(p, p));
        if (m > 1e-4f)
            return p / m;
    }
}

Vector2 Random::insideUnitCircle()
{
    for (;;)
    {
        Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f)
            return p;
    }
}

}  // namespace kb
