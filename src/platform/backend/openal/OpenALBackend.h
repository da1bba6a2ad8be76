#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace kb {

class AudioClipStream;

/// Voices on OpenAL Soft sources. All sources are listener-relative: the AudioSystem hands
/// positions already in listener axes (x right, y up, z forward), turned here into OpenAL's
/// right-handed axes (z backwards). Distance: inverse, clamped, per source min/max distance.
/// The device's own doppler is off (the AudioSystem folds it into the pitch). A streamed clip
/// plays from a few queued buffers that each frame's UpdateVoice refills from its file (a loop
/// goes on from the file's start inside a buffer, so it has no gap).
class OpenALBackend final : public AudioBackend
{
public:
    ~OpenALBackend() override;
    OpenALBackend(const OpenALBackend&) = delete;
    OpenALBackend& operator=(const OpenALBackend&) = delete;

    /// Opens the default output device; null with `error` set when there is none.
    static std::unique_ptr<OpenALBackend> OpenDevice(int voiceCount, std::string& error);
    /// Opens a loopback device that renders only when asked (RenderStereo): 16-bit stereo at
    /// `frequency` Hz, no HRTF. Deterministic and needs no sound card (tests).
    static std::unique_ptr<OpenALBackend> OpenLoopback(int voiceCount, int frequency, std::string& error);

    /// Loopback only: mixes the next `frames` sample frames into `out` (interleaved L, R).
    void RenderStereo(std::int16_t* out, int frames);
    /// Device name as OpenAL reports it.
    const std::string& deviceName() const { return m_deviceName; }

    /// Queued buffers of a streamed voice, and sample frames in each.
    static constexpr int STREAM_BUFFERS = 4;
    static constexpr int STREAM_CHUNK_FRAMES = 16384;

    const char* name() const override { return "openal"; }
    void StartVoice(int voice, const AudioClip& clip, float offsetSeconds, const VoiceParams& params) override;
    void UpdateVoice(int voice, const VoiceParams& params) override;
    void StopVoice(int voice) override;
    void SetListenerGain(float gain) override;
    void SetPaused(bool paused) override;
    void ReleaseClip(std::uint64_t clipId) override;
    bool HoldClip(const AudioClip& clip) override;

private:
    OpenALBackend() = default;
    bool Init(int voiceCount, std::string& error);
    /// The device's buffer of a clip, made on first use (`isMade`: made now with samples).
    unsigned BufferFor(const AudioClip& clip, bool* isMade = nullptr);
    /// Sends the parameters that differ from what the voice has (`force`: all of them).
    void Apply(int voice, const VoiceParams& params, bool force);

    /// A voice's streaming state, made the first time it plays a streamed clip and kept.
    struct Stream
    {
        std::unique_ptr<AudioClipStream> reader;
        std::uint64_t clipId = 0;
        std::array<unsigned, STREAM_BUFFERS> buffers{};
        int format = 0;
        int frequency = 0;
        bool isPlaying = false;
        bool isLooping = false;
        bool isAtEnd = false;
    };
    void StartStream(int voice, const AudioClip& clip, float offsetSeconds);
    /// Refills and queues the buffers the device has played; restarts a voice that ran dry.
    void Refill(int voice);
    /// Decodes the next chunk into `buffer` and queues it; false at the end of a clip that
    /// does not loop.
    bool QueueChunk(int voice, unsigned buffer);
    /// Stops the voice and takes its queued buffers back.
    void StopStream(int voice);
    bool IsStreaming(int voice) const;

    // ALCdevice* and ALCcontext*, kept opaque so this header needs no OpenAL header.
    void* m_device = nullptr;
    void* m_context = nullptr;
    bool m_isLoopback = false;
    bool m_isPaused = false;
    std::string m_deviceName;
    std::vector<unsigned> m_sources;
    std::vector<bool> m_isPausedByUs;
    std::vector<VoiceParams> m_applied;
    std::unordered_map<std::uint64_t, unsigned> m_buffers;
    std::vector<std::unique_ptr<Stream>> m_streams;
    std::vector<std::int16_t> m_streamChunk;
};

}  // namespace kb
