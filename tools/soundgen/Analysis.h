#pragma once

#include <cstdint>
#include <vector>

namespace kb::soundgen {

/// Level and spectrum figures of one channel of a clip, all relative to full scale (1.0).
struct ClipStats
{
    float peak = 0.0f;          ///< largest magnitude
    float rms = 0.0f;
    float dc = 0.0f;            ///< mean
    float seamStep = 0.0f;      ///< |first - last| sample: the step a loop makes at its seam
    float maxStep = 0.0f;       ///< largest step between neighbouring samples inside the clip
    float centroidHz = 0.0f;    ///< spectral centroid
    float dominantHz = 0.0f;    ///< strongest spectral bin
    int clippedSamples = 0;     ///< samples at full scale
};

/// Figures of channel `channel` of interleaved 16-bit samples at `frequency` Hz.
ClipStats Analyse(const std::vector<std::int16_t>& samples, int channels, int channel, int frequency);
/// Magnitude spectrum (bins 0..size/2) of up to `size` samples from `start` (Hann window);
/// `size` is rounded down to a power of two.
std::vector<float> Spectrum(const std::vector<float>& mono, std::size_t start, std::size_t size);

}  // namespace kb::soundgen
