/*
 * Makes, filters and cleans up the sample buffers that clips are built from. The three Biquad
 * factories share Prepare and the same feedback terms, so only their b coefficients differ, and
 * Filter runs the result over a buffer. The other functions work in place on level, offset and
 * edges, except LoopCrossfade, which returns a new, shorter buffer. Any gain applied after
 * Normalise moves the peak it set.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace kb::soundgen {
namespace {
struct Coeffs
{
    float w, cosw, alpha;
};
Coeffs Prepare(float hz, float q)
{
    float w = TWO_PI * hz / float(RATE);
    return {w, std::cos(w), std::sin(w) / (2.0f * q)};
}
}  // namespace

Biquad Biquad::LowPass(float hz, float q)
{
    Coeffs c = Prepare(hz, q);
    // Every coefficient is divided by a0 so that Process needs no division per sample. With alpha
    // 1 and cosw 0, a0 is 2 and the b terms are 0.25, 0.5, 0.25; they sum to 1, so a constant
    // input keeps its level.
    float a0 = 1.0f + c.alpha;
    Biquad f;
    f.b0 = (1.0f - c.cosw) * 0.5f / a0;
    f.b1 = (1.0f - c.cosw) / a0;
    f.b2 = f.b0;
    f.a1 = -2.0f * c.cosw / a0;
    f.a2 = (1.0f - c.alpha) / a0;
    return f;
}

Biquad Biquad::HighPass(float hz, float q)
{
    Coeffs c = Prepare(hz, q);
    float a0 = 1.0f + c.alpha;
    Biquad f;
    f.b0 = (1.0f + c.cosw) * 0.5f / a0;
    f.b1 = -(1.0f + c.cosw) / a0;
    f.b2 = f.b0;
    f.a1 = -2.0f * c.cosw / a0;
    f.a2 = (1.0f - c.alpha) / a0;
    return f;
}

Biquad Biquad::BandPass(float hz, float q)
{
    Coeffs c = Prepare(hz, q);
    float a0 = 1.0f + c.alpha;
    Biquad f;
    f.b0 = c.alpha / a0;
    f.b1 = 0.0f;
    f.b2 = -c.alpha / a0;
    f.a1 = -2.0f * c.cosw / a0;
    f.a2 = (1.0f - c.alpha) / a0;
    return f;
}

float MidiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

Samples Noise(Rng& rng, int frames)
{
    Samples s(static_cast<std::size_t>(frames));
    for (float& v : s)
        v = rng.Bipolar();
    return s;
}

// The filter is taken by value, so its delay state advances in a copy and the caller's filter can
// be reused unchanged.
void Filter(Samples& s, Biquad filter)
{
    for (float& v : s)
        v = filter.Process(v);
}

void Normalise(Samples& s, float peak)
{
    float m = 0.0f;
    for (float v : s)
        m = std::max(m, std::fabs(v));
    // A silent or empty buffer has no peak to scale from; returning avoids dividing by zero.
    if (m <= 0.0f)
        return;
    float k = peak / m;
    for (float& v : s)
        v *= k;
}

void RemoveDcLoop(Samples& s, int channels)
{
    for (int c = 0; c < channels; ++c)
    {
        double sum = 0.0;
        for (std::size_t i = std::size_t(c); i < s.size(); i += std::size_t(channels))
            sum += s[i];
        float mean = float(sum / double(s.size() / std::size_t(channels)));
        for (std::size_t i = std::size_t(c); i < s.size(); i += std::size_t(channels))
            s[i] -= mean;
    }
}

void RemoveDcOneShot(Samples& s)
{
    const std::size_t n = s.size();
    if (n < 2)
        return;
    double sum = 0.0, windowSum = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        sum += s[i];
        windowSum += 0.5 - 0.5 * std::cos(double(TWO_PI) * double(i) / double(n - 1));
    }
    // Scaling the window so that its total equals the sum of the samples brings the mean to zero
    // while the first and last samples stay put.
    const double k = sum / windowSum;
    for (std::size_t i = 0; i < n; ++i)
        s[i] -= float(k * (0.5 - 0.5 * std::cos(double(TWO_PI) * double(i) / double(n - 1))));
}

void FadeEdges(Samples& s, float inSeconds, float outSeconds)
{
    const int n = int(s.size());
    // Clamped so that a ramp longer than the clip stays inside the buffer. A length of 0 skips its
    // loop, and so the division.
    const int in = std::min(n, Frames(inSeconds));
    const int out = std::min(n, Frames(outSeconds));
    for (int i = 0; i < in; ++i)
        s[std::size_t(i)] *= float(i) / float(in);
    for (int i = 0; i < out; ++i)
        s[std::size_t(n - 1 - i)] *= float(i) / float(out);
}

Samples LoopCrossfade(const Samples& x, int loopFrames)
{
    const int fade = int(x.size()) - loopFrames;
    Samples out(x.begin(), x.begin() + loopFrames);
    // With 110 samples and loopFrames 100, fade is 10: out[0] is almost entirely x[100], the
    // natural successor of x[99], where the loop ends. The squares of the two gains add up to 1.
    for (int i = 0; i < fade; ++i)
    {
        float t = (float(i) + 0.5f) / float(fade);
        float in = std::sin(0.5f * PI * t);
        float tail = std::cos(0.5f * PI * t);
        out[std::size_t(i)] = x[std::size_t(i)] * in + x[std::size_t(loopFrames + i)] * tail;
    }
    return out;
}

}  // namespace kb::soundgen
