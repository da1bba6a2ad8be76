#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"

namespace kb {

class AudioClip;
class AudioListener;
class AudioSource;

/// Runs the sound of the game: a fixed pool of voices (main clips and one-shots), their play
/// positions and playing flags, the listener, master volume and pause. The play positions
/// advance here, on the engine's frame clock (real seconds per frame, not slowed by the time
/// scale, frozen by the pause), so every backend, the null one included, shows the same
/// state: a clip that does not loop stops playing once length / pitch seconds have passed.
/// Each frame (at its end) the voices' positions, volumes and pitches go to the backend.
class AudioSystem : public EngineSystem
{
public:
    /// Voices in the pool; a one-shot that finds none free replaces the oldest one-shot.
    static constexpr int VOICE_COUNT = 64;
    /// m/s, for the doppler shift.
    static constexpr float SPEED_OF_SOUND = 343.0f;

    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The engine's audio system, or null when none was installed.
    static AudioSystem* Find();

    AudioBackend& backend() { return *m_backend; }
    /// Voices sounding now (main clips and one-shots).
    int activeVoiceCount() const;
    /// The listener in use this frame, or null (origin, facing +z).
    AudioListener* currentListener() const;

    void PollInput() override;
    void EndOfFrame() override;
    void OnApplicationPause(bool paused) override;

private:
    friend class AudioSource;
    friend class AudioListener;

    struct Voice
    {
        AudioSource* owner = nullptr;
        const AudioClip* clip = nullptr;
        std::uint64_t clipId = 0;
        std::uint64_t startOrder = 0;
        float time = 0.0f;          // seconds into the clip
        float volumeScale = 1.0f;
        bool isActive = false;
        bool isOneShot = false;
        bool isStarted = false;     // handed to the backend
    };

    int StartMain(AudioSource& source, const AudioClip& clip);
    void StartOneShot(AudioSource& source, const AudioClip& clip, float volumeScale);
    void StopSource(AudioSource& source);
    float VoiceTime(int voice) const;
    void FreeVoice(int index);
    int AcquireVoice();
    VoiceParams ParamsFor(const Voice& voice) const;
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    bool isPaused() const;
    static void OnClipReleased(std::uint64_t clipId, void* context);

    std::unique_ptr<AudioBackend> m_backend;
    std::vector<Voice> m_voices;
    std::vector<AudioListener*> m_listeners;
    std::uint64_t m_nextStartOrder = 1;
    Vector3 m_listenerPosition{0.0f};
    Quaternion m_listenerRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 m_listenerVelocity{0.0f};
    const AudioListener* m_lastListener = nullptr;
    bool m_hasListenerPosition = false;
    float m_appliedGain = -1.0f;
    bool m_appliedPause = false;
    bool m_isApplicationPaused = false;
};

}  // namespace kb
