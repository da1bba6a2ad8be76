#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace kb {

/// A sound: interleaved 16-bit PCM with its channel count and sample rate. Clips are made from a
/// WAV/OGG/FLAC file (libsndfile) or from samples made in code. A clip is either held in memory
/// or, for a long sound such as music, streamed: only its file's header is read, and the audio
/// device reads the samples a chunk at a time while it plays (AudioClipStream). Only mono clips
/// are placed in 3D by the audio device; stereo clips always play as 2D.
class AudioClip
{
public:
    AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int frequency);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// Reads a sound file; the message names the file and what was wrong with it.
    static Result<std::unique_ptr<AudioClip>> Load(const std::filesystem::path& path);
    /// Reads a sound file's header only (checked as Load checks it); the samples stay in the
    /// file and are streamed from it while the clip plays.
    static Result<std::unique_ptr<AudioClip>> OpenStreamed(const std::filesystem::path& path);
    /// Makes a clip from float samples in [-1, 1] (values outside are clamped).
    static std::unique_ptr<AudioClip> FromFloats(std::string name, const std::vector<float>& samples,
                                                 int channels, int frequency);

    const std::string& name() const { return m_name; }
    /// 1 (mono) or 2 (stereo).
    int channels() const { return m_channels; }
    /// Sample frames per second (Hz).
    int frequency() const { return m_frequency; }
    /// Sample frames (one sample per channel each).
    int samples() const { return m_frames; }
    /// Seconds at pitch 1.
    float length() const { return float(samples()) / float(m_frequency); }
    /// Interleaved PCM, samples() × channels() values; empty for a streamed clip and after
    /// LetSamplesGo.
    const std::vector<std::int16_t>& data() const { return m_data; }
    /// True when the samples stay in streamPath() and are read while the clip plays.
    bool isStreamed() const { return !m_streamPath.empty(); }
    /// The file a streamed clip is read from (empty for a clip held in memory).
    const std::filesystem::path& streamPath() const { return m_streamPath; }
    /// For a clip read from a file, once the audio device holds its own copy: frees the
    /// samples here (the file gives them again, ReadSamples, should another device need them).
    /// Does nothing for a clip made in code.
    void LetSamplesGo();
    /// The samples: data() when held, else read from the clip's file again (empty, with one
    /// warning, when the file can no longer be read or has changed).
    std::vector<std::int16_t> ReadSamples() const;

    /// Unique for the program run (never reused), so backends can key their buffers by it.
    std::uint64_t id() const { return m_id; }

    /// Called with the id of every clip that is freed (the audio device drops its buffer).
    using ReleaseHook = void (*)(std::uint64_t clipId, void* context);
    static void SetReleaseHook(ReleaseHook hook, void* context);

private:
    AudioClip(std::string name, std::filesystem::path streamPath, int frames, int channels, int frequency);

    std::string m_name;
    std::vector<std::int16_t> m_data;
    std::filesystem::path m_streamPath;
    std::filesystem::path m_sourcePath;  // the file a held clip was read from
    int m_frames;
    int m_channels;
    int m_frequency;
    std::uint64_t m_id;
};

}  // namespace kb
