#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace kb {

class AudioClip;

/// What a voice sounds like this frame, already worked out by the AudioSystem so every
/// backend plays the same thing: the position is relative to the listener (listener axes,
/// spatial blend applied), the pitch includes the doppler shift.
struct VoiceParams
{
    Vector3 position{0.0f};    ///< metres, listener-local: x right, y up, z forward
    float gain = 1.0f;         ///< 0..1, source volume × one-shot scale (master volume apart)
    float pitch = 1.0f;        ///< playback rate, > 0
    float minDistance = 1.0f;  ///< metres; full volume inside
    float maxDistance = 500.0f;///< metres; no further attenuation beyond
    bool loop = false;
};

/// The device side of the audio layer: voices (numbered 0..voiceCount-1) that play clips.
/// The AudioSystem keeps all observable state (playing flags, play positions) itself, so a
/// backend only renders; the null backend renders nothing.
class AudioBackend
{
public:
    virtual ~AudioBackend() = default;

    /// Short name for the log ("openal", "null").
    virtual const char* name() const = 0;
    /// Starts `voice` on `clip` from `offsetSeconds` (clip time).
    virtual void StartVoice(int voice, const AudioClip& clip, float offsetSeconds, const VoiceParams& params) = 0;
    /// Applies this frame's parameters to a playing voice.
    virtual void UpdateVoice(int voice, const VoiceParams& params) = 0;
    virtual void StopVoice(int voice) = 0;
    /// Master volume, 0..1.
    virtual void SetListenerGain(float gain) = 0;
    /// Freezes (true) or resumes (false) every playing voice where it is.
    virtual void SetPaused(bool paused) = 0;
    /// The clip is being freed: drop anything made from it.
    virtual void ReleaseClip(std::uint64_t clipId) { (void)clipId; }
    /// Makes the device's own copy of a clip's samples now; true when it holds one (the clip
    /// may then let its own go). A backend that renders nothing holds none.
    virtual bool HoldClip(const AudioClip& clip) { (void)clip; return false; }
};

/// The backend of runs without an audio device (headless, or no sound card): all state is
/// kept by the AudioSystem, nothing is rendered.
class NullAudioBackend final : public AudioBackend
{
public:
    const char* name() const override { return "null"; }
    void StartVoice(int, const AudioClip&, float, const VoiceParams&) override {}
    void UpdateVoice(int, const VoiceParams&) override {}
    void StopVoice(int) override {}
    void SetListenerGain(float) override {}
    void SetPaused(bool) override {}
};

}  // namespace kb
