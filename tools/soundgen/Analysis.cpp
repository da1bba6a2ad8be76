/*
 * Measures one channel of an interleaved clip in two passes. The first works on samples scaled to
 * full scale and gathers level, offset and step figures; the second sums power spectra over
 * consecutive windows and derives the centroid and strongest frequency from the sum. Each window
 * is tapered and transformed in place by a radix-2 FFT.
 */
#include "Analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace kb::soundgen {
namespace {
// Works in place and needs a power-of-two length, which Spectrum guarantees by rounding down.
void Fft(std::vector<std::complex<double>>& a)
{
    const std::size_t n = a.size();
    // j counts in bit-reversed order beside i: for n = 8, i = 1, 2, 3 gives j = 4, 2, 6. Swapping
    // only when i < j exchanges each pair once.
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = -2.0 * 3.14159265358979323846 / double(len);
        const std::complex<double> wl(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len)
        {
            std::complex<double> w(1.0);
            for (std::size_t j = 0; j < len / 2; ++j)
            {
                std::complex<double> u = a[i + j], v = a[i + j + len / 2] * w;
                a[i + j] = u + v;
                a[i + j + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}
}  // namespace

std::vector<float> Spectrum(const std::vector<float>& mono, std::size_t start, std::size_t size)
{
    std::size_t n = 1;
    while (n * 2 <= size)
        n *= 2;
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        double w = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979323846 * double(i) / double(n - 1));
        // Positions past the end of the clip read as silence, so a short clip still fills a
        // window.
        double v = start + i < mono.size() ? mono[start + i] : 0.0;
        a[i] = v * w;
    }
    Fft(a);
    std::vector<float> mag(n / 2 + 1);
    for (std::size_t i = 0; i <= n / 2; ++i)
        mag[i] = float(std::abs(a[i]));
    return mag;
}

ClipStats Analyse(const std::vector<std::int16_t>& samples, int channels, int channel, int frequency)
{
    ClipStats s;
    std::vector<float> mono;
    mono.reserve(samples.size() / std::size_t(channels));
    for (std::size_t i = std::size_t(channel); i < samples.size(); i += std::size_t(channels))
        mono.push_back(float(samples[i]) / 32768.0f);
    if (mono.empty())
        return s;
    double sum = 0.0, sq = 0.0;
    for (std::size_t i = 0; i < mono.size(); ++i)
    {
        float v = mono[i];
        sum += v;
        sq += double(v) * v;
        s.peak = std::max(s.peak, std::fabs(v));
        // Tests the original integers, so both 32767 and -32768 count as clipped.
        if (std::abs(samples[i * std::size_t(channels) + std::size_t(channel)]) >= 32767)
            ++s.clippedSamples;
        if (i > 0)
            s.maxStep = std::max(s.maxStep, std::fabs(v - mono[i - 1]));
    }
    s.dc = float(sum / double(mono.size()));
    s.rms = float(std::sqrt(sq / double(mono.size())));
    s.seamStep = std::fabs(mono.front() - mono.back());

    // Spectrum averaged over windows of 8192 samples across the clip.
    const std::size_t window = 8192;
    std::vector<double> power(window / 2 + 1, 0.0);
    std::size_t start = 0;
    do
    {
        std::vector<float> mag = Spectrum(mono, start, window);
        for (std::size_t k = 0; k < mag.size(); ++k)
            power[k] += double(mag[k]) * mag[k];
        // Windows don't overlap, and a tail of half a window or less is skipped: 20000 samples use
        // starts 0 and 8192, since 16384 + 4096 exceeds 20000. The first window always runs.
        start += window;
    } while (start + window / 2 < mono.size());
    double weighted = 0.0, total = 0.0, best = 0.0;
    // Bin 0 is left out so a constant offset can't pull the centroid down or win as dominant.
    for (std::size_t k = 1; k < power.size(); ++k)
    {
        double hz = double(k) * frequency / double(window);
        weighted += hz * power[k];
        total += power[k];
        if (power[k] > best)
        {
            best = power[k];
            s.dominantHz = float(hz);
        }
    }
    s.centroidHz = total > 0.0 ? float(weighted / total) : 0.0f;
    return s;
}

}  // namespace kb::soundgen
