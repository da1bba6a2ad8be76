/*
 * Lets tests drive AudioSystem without a sound device and read back what it told its backend.
 * AudioFixture gives the engine's AudioSystem a RecordingBackend and keeps a plain pointer to it,
 * so a test plays sources through the engine and then inspects the recorded voices, listener gain
 * and pause calls. MakeClip supplies sine clips that the fixture owns until teardown.
 */
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "support/EngineFixture.h"

namespace kb::test {

/// A mono sine clip made in memory.
inline std::unique_ptr<AudioClip> SineClip(std::string name, float seconds, float hz = 441.0f, int rate = 44100)
{
    // Adding 0.5 before the cast rounds to the nearest sample instead of down: 0.25 s at 44100 Hz
    // gives 11025 samples.
    std::vector<float> s(std::size_t(seconds * float(rate) + 0.5f));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * std::sin(2.0f * 3.14159265f * hz * float(i) / float(rate));
    return AudioClip::FromFloats(std::move(name), s, 1, rate);
}

/// A backend that renders nothing but remembers what it was told, per voice.
class RecordingBackend final : public AudioBackend
{
public:
    struct VoiceState
    {
        bool isPlaying = false;
        int starts = 0;
        VoiceParams params;
    };
    std::vector<VoiceState> voices = std::vector<VoiceState>(AudioSystem::VOICE_COUNT);
    float listenerGain = 1.0f;
    bool isPaused = false;
    std::vector<std::string> pauseCalls;

    const char* name() const override { return "recording"; }
    void StartVoice(int voice, const AudioClip&, float, const VoiceParams& p) override
    {
        // The whole state is replaced, so the old start count is read and carried over: a voice
        // started twice ends with starts == 2.
        voices[std::size_t(voice)] = {true, voices[std::size_t(voice)].starts + 1, p};
    }
    void UpdateVoice(int voice, const VoiceParams& p) override { voices[std::size_t(voice)].params = p; }
    void StopVoice(int voice) override { voices[std::size_t(voice)].isPlaying = false; }
    void SetListenerGain(float gain) override { listenerGain = gain; }
    void SetPaused(bool paused) override
    {
        isPaused = paused;
        pauseCalls.push_back(paused ? "pause" : "resume");
    }
    int playingCount() const
    {
        int n = 0;
        for (const VoiceState& v : voices)
            n += v.isPlaying ? 1 : 0;
        return n;
    }
    /// Params of the only playing voice (fails the test when there is not exactly one).
    const VoiceParams* OnlyPlaying() const
    {
        // Null comes back for no playing voice and also for two or more, so check the result
        // before reading through it.
        const VoiceParams* found = nullptr;
        for (const VoiceState& v : voices)
            if (v.isPlaying)
            {
                if (found != nullptr)
                    return nullptr;
                found = &v.params;
            }
        return found;
    }
};

/// An engine with an AudioSystem on a recording backend.
class AudioFixture : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        auto recording = std::make_unique<RecordingBackend>();
        // Taken before the move below empties `recording`; the AudioSystem owns the backend from
        // then on.
        backend = recording.get();
        audio = &engine->AddSystem<AudioSystem>(std::move(recording));
    }
    void TearDown() override
    {
        // The base teardown goes first, so clips that sources still point at stay alive while it
        // runs.
        EngineFixture::TearDown();
        clips.clear();
    }
    AudioClip* MakeClip(float seconds, float hz = 441.0f)
    {
        clips.push_back(SineClip("clip" + std::to_string(clips.size()), seconds, hz));
        return clips.back().get();
    }

    RecordingBackend* backend = nullptr;
    AudioSystem* audio = nullptr;
    std::vector<std::unique_ptr<AudioClip>> clips;
};

}  // namespace kb::test
