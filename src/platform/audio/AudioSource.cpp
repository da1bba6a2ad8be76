/*
 * Checks each play request and hands it to AudioSystem, which owns the voices and writes the main
 * voice's index and the one-shot count back into the source. Disabling or destroying the source
 * stops its voices.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace kb {

AudioSystem* AudioSource::System()
{
    // Looked up again only while null, so a source enabled before the system existed can still
    // find it.
    if (m_system == nullptr)
        m_system = AudioSystem::Find();
    return m_system;
}

void AudioSource::WarnInactive(const char* operation)
{
    // One warning per source, whatever the operation, so a Play repeated every frame does not
    // flood the log.
    if (m_hasWarned)
        return;
    m_hasWarned = true;
    if (System() == nullptr)
        Log::Warning("audio", std::string(operation) + " on '" + gameObject().name +
                                  "': no audio system is installed; the source stays silent");
    else
        Log::Warning("audio", std::string(operation) + " on '" + gameObject().name +
                                  "', which is not active and enabled; nothing plays");
}

void AudioSource::Play()
{
    if (clip == nullptr)
        return;
    if (!isActiveAndEnabled() || System() == nullptr)
    {
        WarnInactive("Play");
        return;
    }
    m_system->StartMain(*this, *clip);
}

void AudioSource::Stop()
{
    if (m_system != nullptr)
        m_system->StopSource(*this);
}

void AudioSource::PlayOneShot(AudioClip* oneShotClip, float volumeScale)
{
    if (oneShotClip == nullptr)
        return;
    if (!isActiveAndEnabled() || System() == nullptr)
    {
        WarnInactive("PlayOneShot");
        return;
    }
    m_system->StartOneShot(*this, *oneShotClip, volumeScale);
}

bool AudioSource::isPlaying() const { return m_voice >= 0; }

float AudioSource::time() const { return m_voice >= 0 && m_system != nullptr ? m_system->VoiceTime(m_voice) : 0.0f; }

void AudioSource::OnEnable()
{
    m_system = AudioSystem::Find();
    // Forgets the old position before anything plays, so a move made while disabled is not
    // measured as speed.
    m_hasLastPosition = false;
    m_velocity = Vector3(0.0f);
    if (playOnAwake)
        Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace kb
