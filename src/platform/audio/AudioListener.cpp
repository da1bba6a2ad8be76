/*
 * Keeps the master volume and the pause flag in one process-wide state that AudioSystem reads, and
 * registers each listener with the system while it is enabled.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListenerState.h"
#include "platform/audio/AudioSystem.h"

namespace kb {

AudioListenerState& AudioListenerState::Get()
{
    static AudioListenerState state;
    return state;
}

float AudioListener::volume() { return AudioListenerState::Get().volume; }

void AudioListener::SetVolume(float volume)
{
    // NaN and infinity fall back to full volume, while 1.7 becomes 1 and -0.2 becomes 0.
    AudioListenerState::Get().volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

bool AudioListener::pause() { return AudioListenerState::Get().isPaused; }

void AudioListener::SetPause(bool paused) { AudioListenerState::Get().isPaused = paused; }

void AudioListener::OnEnable()
{
    if (AudioSystem* system = AudioSystem::Find())
        system->AddListener(*this);
}

void AudioListener::OnDisable()
{
    if (AudioSystem* system = AudioSystem::Find())
        system->RemoveListener(*this);
}

}  // namespace kb
