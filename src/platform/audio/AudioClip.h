#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace kb {

/// A sound held in memory: interleaved 16-bit PCM with its channel count and sample rate.
/// Clips are made from a WAV/OGG/FLAC file (libsndfile) or from samples made in code. Only
/// mono clips are placed in 3D by the audio device; stereo clips always play as 2D.
class AudioClip
{
public:
    AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int frequency);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// Reads a sound file; the message names the file and what was wrong with it.
    static Result<std::unique_ptr<AudioClip>> Load(const std::filesystem::path& path);
    /// Makes a clip from float samples in [-1, 1] (values outside are clamped).
    static std::unique_ptr<AudioClip> FromFloats(std::string name, const std::vector<float>& samples,
                                                 int channels, int frequency);

    const std::string& name() const { return m_name; }
    /// 1 (mono) or 2 (stereo).
    int channels() const { return m_channels; }
    /// Sample frames per second (Hz).
    int frequency() const { return m_frequency; }
    /// Sample frames (one sample per channel each).
    int samples() const { return int(m_data.size()) / m_channels; }
    /// Seconds at pitch 1.
    float length() const { return float(samples()) / float(m_frequency); }
    /// Interleaved PCM, samples() × channels() values.
    const std::vector<std::int16_t>& data() const { return m_data; }
    /// Unique for the program run (never reused), so backends can key their buffers by it.
    std::uint64_t id() const { return m_id; }

    /// Called with the id of every clip that is freed (the audio device drops its buffer).
    using ReleaseHook = void (*)(std::uint64_t clipId, void* context);
    static void SetReleaseHook(ReleaseHook hook, void* context);

private:
    std::string m_name;
    std::vector<std::int16_t> m_data;
    int m_channels;
    int m_frequency;
    std::uint64_t m_id;
};

}  // namespace kb
