/*
 * Shares a fixed pool of VOICE_COUNT voices among all sources and keeps its own playback clock
 * instead of asking the backend. Starting a clip only fills in a Voice; EndOfFrame hands it to the
 * backend, and from then on PollInput advances its time and frees it at its end. A voice points at
 * its owner, and the owner's m_voice and one-shot count mirror the pool, so a running system must
 * release voices through FreeVoice to keep both sides in step.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioListenerState.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace kb {
namespace {
constexpr float MAX_PITCH = 3.0f;
// The device needs a positive rate; a source at pitch 0 holds still in our own clock.
constexpr float MIN_DEVICE_PITCH = 0.001f;
// Motion faster than half the speed of sound is taken as a jump; speeds scaled by a doppler
// level are clamped there too, so the shift stays finite and positive.
constexpr float MAX_DOPPLER_SPEED = 0.5f * AudioSystem::SPEED_OF_SOUND;

/// Metres per second from a frame's displacement; a jump faster than the doppler limit is a
/// teleport (a reset car, a cut of the camera), not a motion, and counts as standing still.
Vector3 VelocityOf(const Vector3& displacement, float dt)
{
    // A frame of no length gives no speed; dividing by it would give infinity or NaN.
    if (dt <= 0.0f)
        return Vector3(0.0f);
    const Vector3 velocity = displacement / dt;
    return glm::length(velocity) > MAX_DOPPLER_SPEED ? Vector3(0.0f) : velocity;
}

float Sanitized(float value, float fallback, float lo, float hi)
{
    // Non-finite values take the fallback, not a bound. For a pitch with bounds 0 and 3 and
    // fallback 1, 5 gives 3 and NaN gives 1.
    return std::isfinite(value) ? std::clamp(value, lo, hi) : fallback;
}
}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : m_backend(std::move(backend))
{
    m_voices.resize(VOICE_COUNT);
    m_listeners.reserve(8);
    AudioListenerState::Get() = AudioListenerState{};
    // Set after the pool is sized, since OnClipReleased indexes all VOICE_COUNT entries.
    AudioClip::SetReleaseHook(&AudioSystem::OnClipReleased, this);
}

AudioSystem::~AudioSystem()
{
    // Unhooked first, so a clip freed later does not call into a destroyed system.
    AudioClip::SetReleaseHook(nullptr, nullptr);
    for (Voice& v : m_voices)
        if (v.isActive && v.owner != nullptr && !v.isOneShot)
            v.owner->m_voice = -1;
    for (int i = 0; i < VOICE_COUNT; ++i)
        if (m_voices[std::size_t(i)].isStarted)
            m_backend->StopVoice(i);
}

AudioSystem* AudioSystem::Find()
{
    return Engine::HasCurrent() ? Engine::Current().GetSystem<AudioSystem>() : nullptr;
}

int AudioSystem::activeVoiceCount() const
{
    return int(std::count_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.isActive; }));
}

AudioListener* AudioSystem::currentListener() const
{
    for (AudioListener* l : m_listeners)
        if (l->isActiveAndEnabled())
            return l;
    return nullptr;
}

bool AudioSystem::isPaused() const { return AudioListenerState::Get().isPaused || m_isApplicationPaused; }

int AudioSystem::AcquireVoice()
{
    for (int i = 0; i < VOICE_COUNT; ++i)
        if (!m_voices[std::size_t(i)].isActive)
            return i;
    // Full: the oldest one-shot is nearly over or buried under newer sounds; a new main clip
    // (a loop the game expects to hear) may take its voice too.
    int oldest = -1;
    for (int i = 0; i < VOICE_COUNT; ++i)
    {
        const Voice& v = m_voices[std::size_t(i)];
        if (v.isOneShot && (oldest < 0 || v.startOrder < m_voices[std::size_t(oldest)].startOrder))
            oldest = i;
    }
    // This also lowers the one-shot count of the voice's owner, which may be another source than
    // the one asking. With no one-shot to take, the result stays -1: main clips hold every voice.
    if (oldest >= 0)
        FreeVoice(oldest);
    return oldest;
}

void AudioSystem::FreeVoice(int index)
{
    Voice& v = m_voices[std::size_t(index)];
    if (!v.isActive)
        return;
    // A voice still waiting for EndOfFrame or for a resume was not given to the backend, so there
    // is nothing to stop there.
    if (v.isStarted)
        m_backend->StopVoice(index);
    if (v.owner != nullptr)
    {
        if (v.isOneShot)
            --v.owner->m_oneShotCount;
        else if (v.owner->m_voice == index)
            v.owner->m_voice = -1;
    }
    // The reset comes last because the lines above need the owner. StartMain and StartOneShot rely
    // on it for the fields they do not set, such as time and isStarted.
    v = Voice{};
}

int AudioSystem::StartMain(AudioSource& source, const AudioClip& clip)
{
    int index = source.m_voice;
    // Freeing the source's own voice before seeking one means a restart cannot fail for lack of a
    // voice, nor take one from another source.
    if (index >= 0)
        FreeVoice(index);
    index = AcquireVoice();
    if (index < 0)
    {
        Log::Warning("audio", "all " + std::to_string(VOICE_COUNT) + " voices hold main clips; '" +
                                  source.gameObject().name + "' cannot play '" + clip.name() + "'");
        return -1;
    }
    Voice& v = m_voices[std::size_t(index)];
    v.owner = &source;
    v.clip = &clip;
    // Kept beside the pointer so that OnClipReleased can match voices by id while the clip is
    // being destroyed.
    v.clipId = clip.id();
    v.startOrder = m_nextStartOrder++;
    v.isActive = true;
    source.m_voice = index;
    return index;
}

void AudioSystem::StartOneShot(AudioSource& source, const AudioClip& clip, float volumeScale)
{
    int index = AcquireVoice();
    // Unlike a main clip, a one-shot that finds no voice is dropped without a message.
    if (index < 0)
        return;
    Voice& v = m_voices[std::size_t(index)];
    v.owner = &source;
    v.clip = &clip;
    v.clipId = clip.id();
    v.startOrder = m_nextStartOrder++;
    // Fixed for the life of the one-shot, whereas the source's volume is read again each frame. A
    // NaN scale gives silence.
    v.volumeScale = Sanitized(volumeScale, 0.0f, 0.0f, 1.0f);
    v.isActive = true;
    v.isOneShot = true;
    ++source.m_oneShotCount;
}

void AudioSystem::StopSource(AudioSource& source)
{
    // The whole pool is searched because a source knows the index of its main voice only; for
    // one-shots it has just a count.
    for (int i = 0; i < VOICE_COUNT; ++i)
        if (m_voices[std::size_t(i)].isActive && m_voices[std::size_t(i)].owner == &source)
            FreeVoice(i);
}

float AudioSystem::VoiceTime(int voice) const { return m_voices[std::size_t(voice)].time; }

void AudioSystem::AddListener(AudioListener& listener)
{
    if (std::find(m_listeners.begin(), m_listeners.end(), &listener) == m_listeners.end())
        m_listeners.push_back(&listener);
}

void AudioSystem::RemoveListener(AudioListener& listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), &listener), m_listeners.end());
}

void AudioSystem::OnClipReleased(std::uint64_t clipId, void* context)
{
    auto* self = static_cast<AudioSystem*>(context);
    // Voices go before the buffer, so the backend is not asked to drop a clip that one of them
    // still plays.
    for (int i = 0; i < VOICE_COUNT; ++i)
        if (self->m_voices[std::size_t(i)].isActive && self->m_voices[std::size_t(i)].clipId == clipId)
            self->FreeVoice(i);
    self->m_backend->ReleaseClip(clipId);
}

void AudioSystem::OnApplicationPause(bool paused) { m_isApplicationPaused = paused; }

void AudioSystem::PollInput()
{
    // Advance what the device played during the last frame (only voices it was given).
    if (isPaused())
        return;
    const float dt = Time::unscaledDeltaTime();
    for (int i = 0; i < VOICE_COUNT; ++i)
    {
        Voice& v = m_voices[std::size_t(i)];
        if (!v.isActive || !v.isStarted)
            continue;
        // The clock follows the source's pitch without the doppler shift: at pitch 2, a frame of
        // 0.02 s advances the clip by 0.04 s.
        const float pitch = Sanitized(v.owner->pitch, 1.0f, 0.0f, MAX_PITCH);
        const float length = v.clip->length();
        v.time += dt * pitch;
        if (v.time < length)
            continue;
        // fmod keeps the overshoot: 2.03 s into a 2 s clip becomes 0.03 s. The length test avoids
        // fmod by zero, which is NaN. As loop is read here, clearing it lets the current pass play
        // out.
        if (!v.isOneShot && v.owner->loop && length > 0.0f)
            v.time = std::fmod(v.time, length);
        else
            FreeVoice(i);
    }
}

VoiceParams AudioSystem::ParamsFor(const Voice& v) const
{
    const AudioSource& s = *v.owner;
    VoiceParams p;
    const float blend = Sanitized(s.spatialBlend, 0.0f, 0.0f, 1.0f);
    const Vector3 worldPosition = s.transform().position();
    const Vector3 offset = worldPosition - m_listenerPosition;
    // The inverse rotation turns the offset into the listener's own axes. Scaling by blend draws
    // the sound in without changing its direction: 10 m away is heard from 5 m at blend 0.5, and
    // from the listener itself at 0.
    p.position = blend * (glm::inverse(m_listenerRotation) * offset);

    float pitch = Sanitized(s.pitch, 1.0f, 0.0f, MAX_PITCH);
    const float doppler = Sanitized(s.dopplerLevel, 0.0f, 0.0f, 5.0f) * blend;
    const float distance = glm::length(offset);
    // With the source at the listener there is no direction to measure along, and the division
    // below could give NaN.
    if (doppler > 0.0f && distance > 1e-4f)
    {
        const Vector3 towardsSource = offset / distance;
        // Positive when the listener moves towards the source; sourceRecede is positive when the
        // source moves away. At full blend and doppler level 1, a listener closing at a tenth of
        // the speed of sound multiplies the pitch by 1.1. The clamps hold the factor between
        // 0.5/1.5 and 1.5/0.5, so between 1/3 and 3.
        const float listenerApproach =
            std::clamp(doppler * glm::dot(m_listenerVelocity, towardsSource), -MAX_DOPPLER_SPEED, MAX_DOPPLER_SPEED);
        const float sourceRecede =
            std::clamp(doppler * glm::dot(s.m_velocity, towardsSource), -MAX_DOPPLER_SPEED, MAX_DOPPLER_SPEED);
        pitch *= (SPEED_OF_SOUND + listenerApproach) / (SPEED_OF_SOUND + sourceRecede);
    }
    p.pitch = std::max(pitch, MIN_DEVICE_PITCH);
    p.gain = s.mute ? 0.0f : Sanitized(s.volume, 0.0f, 0.0f, 1.0f) * v.volumeScale;
    p.minDistance = Sanitized(s.minDistance, 1.0f, 0.01f, 1e6f);
    // Raised to minDistance where needed so the range is not inverted: a minimum of 10 with a
    // maximum of 5 gives 10 and 10.
    p.maxDistance = std::max(p.minDistance, Sanitized(s.maxDistance, 500.0f, 0.01f, 1e6f));
    p.loop = !v.isOneShot && s.loop;
    return p;
}

void AudioSystem::EndOfFrame()
{
    const float dt = Time::unscaledDeltaTime();
    const AudioListenerState& state = AudioListenerState::Get();

    Vector3 listenerPosition(0.0f);
    Quaternion listenerRotation(1.0f, 0.0f, 0.0f, 0.0f);
    AudioListener* listener = currentListener();
    if (listener != nullptr)
    {
        listenerPosition = listener->transform().position();
        listenerRotation = listener->transform().rotation();
    }
    // A switch to another listener is a jump, not a motion.
    const bool listenerMoved = m_hasListenerPosition && listener == m_lastListener;
    // Computed before m_listenerPosition is overwritten, as it needs last frame's value. The new
    // pose must be stored before the voice loop, because ParamsFor reads it.
    m_listenerVelocity = listenerMoved ? VelocityOf(listenerPosition - m_listenerPosition, dt) : Vector3(0.0f);
    m_listenerPosition = listenerPosition;
    m_listenerRotation = listenerRotation;
    m_lastListener = listener;
    m_hasListenerPosition = true;

    if (state.volume != m_appliedGain)
    {
        m_appliedGain = state.volume;
        m_backend->SetListenerGain(state.volume);
    }

    const bool paused = isPaused();
    // The pause reaches the backend before the voice loop and the resume after it, so voices have
    // this frame's parameters before sound returns.
    if (paused && !m_appliedPause)
    {
        m_appliedPause = true;
        m_backend->SetPaused(true);
    }
    for (int i = 0; i < VOICE_COUNT; ++i)
    {
        Voice& v = m_voices[std::size_t(i)];
        if (!v.isActive)
            continue;
        AudioSource& s = *v.owner;
        // One velocity estimate per source per frame, whichever of its voices comes first;
        // only from a position seen in the frame before (a source silent for a while may
        // have moved anywhere meanwhile).
        const int frame = Time::frameCount();
        if (s.m_velocityFrame != frame)
        {
            const Vector3 position = s.transform().position();
            // A source last measured in frame 10 and playing again in frame 12 starts with zero
            // velocity; frame 13 can measure it again.
            const bool hasHistory = s.m_hasLastPosition && s.m_velocityFrame == frame - 1;
            s.m_velocity = hasHistory ? VelocityOf(position - s.m_lastPosition, dt) : Vector3(0.0f);
            s.m_lastPosition = position;
            s.m_hasLastPosition = true;
            s.m_velocityFrame = frame;
        }
        const VoiceParams params = ParamsFor(v);
        if (!v.isStarted)
        {
            // A sound started during the pause waits for the resume, like everything else.
            if (paused)
                continue;
            // PollInput skips voices that are not started, so time has not moved and a sound held
            // back by a pause loses none of its beginning.
            m_backend->StartVoice(i, *v.clip, v.time, params);
            v.isStarted = true;
        }
        else
        {
            m_backend->UpdateVoice(i, params);
        }
    }

    if (!paused && m_appliedPause)
    {
        m_appliedPause = false;
        m_backend->SetPaused(false);
    }
}

}  // namespace kb
