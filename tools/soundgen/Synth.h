#pragma once

// Small deterministic DSP kit for the sound set: a seeded generator, biquad filters and the
// level clean-up every clip goes through. Nothing here depends on the platform's random or
// on implementation-defined library distributions, so the output is the same on every run.

#include <cstdint>
#include <vector>

namespace kb::soundgen {

constexpr int RATE = 44100;
constexpr float PI = 3.14159265358979f;
constexpr float TWO_PI = 2.0f * PI;

/// xorshift64* generator, seeded per clip.
class Rng
{
public:
    explicit Rng(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint64_t Next()
    {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return m_state * 0x2545F4914F6CDD1Dull;
    }
    /// [0, 1)
    float Uniform() { return float(Next() >> 40) / float(1 << 24); }
    /// [-1, 1)
    float Bipolar() { return 2.0f * Uniform() - 1.0f; }

private:
    std::uint64_t m_state;
};

/// Direct-form biquad (RBJ cookbook coefficients).
class Biquad
{
public:
    static Biquad LowPass(float hz, float q);
    static Biquad HighPass(float hz, float q);
    /// Band-pass with 0 dB peak gain at `hz`.
    static Biquad BandPass(float hz, float q);
    float Process(float x)
    {
        float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

private:
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
};

using Samples = std::vector<float>;

inline int Frames(float seconds) { return int(seconds * float(RATE) + 0.5f); }
float MidiHz(float note);

/// White noise, `frames` long.
Samples Noise(Rng& rng, int frames);
/// Runs a filter over the samples in place.
void Filter(Samples& s, Biquad filter);
/// Scales so the largest magnitude is `peak`.
void Normalise(Samples& s, float peak);
/// Loops: subtract the mean (a constant shift keeps the seam intact).
void RemoveDcLoop(Samples& s, int channels);
/// One-shots: subtract the mean under a raised-cosine window, so the ends stay at zero.
void RemoveDcOneShot(Samples& s);
/// Short linear ramps at both ends (no click at the start or the end).
void FadeEdges(Samples& s, float inSeconds, float outSeconds);
/// Makes `x` (loopFrames + fade frames long) loop seamlessly: its tail is cross-faded into its
/// head with equal-power curves (for uncorrelated material such as noise). Returns loopFrames.
Samples LoopCrossfade(const Samples& x, int loopFrames);
/// Adds `v` at `index` modulo the buffer length (tails of events wrap round a loop).
inline void AddWrapped(Samples& s, long index, float v)
{
    long n = long(s.size());
    long i = index % n;
    if (i < 0)
        i += n;
    s[std::size_t(i)] += v;
}

}  // namespace kb::soundgen
