/*
 * Turns the car's physics state into sound. Update drives the looping sources for engine, turbo,
 * transmission, drag, wind and skid, easing several values over time; FixedUpdate listens for
 * jumps in wheel load, and the controller's onImpact event triggers crash sounds. Bumps, scratches
 * and impacts share a small pool of one-shot voices, which OnEnable creates before any of them can
 * play. Loop sources are optional: the helpers skip a null one.
 */
#include "vehicle/RaveltAudio.h"

#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Session.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/RaveltController.h"

namespace kb::RaveltPhysics {
namespace {

float Clamp01(float a) { return a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a); }
float ClampTo(float a, float lo, float hi) { return a < lo ? lo : (a > hi ? hi : a); }

/// (value - lo) / (hi - lo) clamped to [0, 1]; 0 when the two ends are equal.
float Ratio(float value, float lo, float hi) { return hi == lo ? 0.0f : Clamp01((value - lo) / (hi - lo)); }

// Radians to degrees, then degrees per second to turns per minute (360 / 60 = 6): 10 rad/s is
// about 95.5 rpm.
constexpr float RAD_PER_S_TO_RPM = 57.29578f / 6.0f;
// Time the engine loop stays muted after Start, leaving room for the start sound.
constexpr float START_SOUND_SECONDS = 2.0f;
// Shortest gap in seconds between two bump sounds of the same wheel.
constexpr float BUMP_MIN_INTERVAL = 0.03f;

// Called every frame for a running loop, so it plays only a stopped source; calling Play each time
// would keep restarting the clip.
void StartLooping(AudioSource& source)
{
    source.loop = true;
    if (!source.isPlaying() && source.isActiveAndEnabled())
        source.Play();
}

// Maps the ratio linearly onto pitch and volume. A source at volume 0 goes on looping and so can
// fade in again without a restart.
void ContinuousSound(AudioSource* source, float ratio, float minPitch, float maxPitch, float minVolume,
                     float maxVolume)
{
    if (source == nullptr)
        return;
    ratio = Clamp01(ratio);
    source->pitch = minPitch + (maxPitch - minPitch) * ratio;
    source->volume = minVolume + (maxVolume - minVolume) * ratio;
    StartLooping(*source);
}

// Leaves the volume alone, because the engine loop eases its volume separately through
// SmoothedVolume.
void ContinuousPitch(AudioSource* source, float ratio, float minPitch, float maxPitch)
{
    if (source == nullptr)
        return;
    ratio = Clamp01(ratio);
    source->pitch = minPitch + (maxPitch - minPitch) * ratio;
    StartLooping(*source);
}

void SmoothedVolume(AudioSource* source, float target, float rateUp, float rateDown, float dt)
{
    if (source == nullptr)
        return;
    const float rate = source->volume < target ? rateUp : rateDown;
    // Moves a share of the remaining distance: from 0.2 towards 1.0 with rate 5 and dt 0.02 the
    // step is 0.8 * 0.1 = 0.08. The clamp prevents overshooting on a long frame.
    source->volume += (target - source->volume) * Clamp01(dt * rate);
}

// Works in three zones: silent and stopped below cutoutSpeed, fading in up to minSpeed, then
// rising to the maximum at maxSpeed. Both formulas give minPitch and minVolume at minSpeed, so
// there is no jump between them.
void SpeedBasedSound(AudioSource* source, float speed, float cutoutSpeed, float minSpeed, float maxSpeed,
                     float cutoutPitch, float minPitch, float maxPitch, float minVolume, float maxVolume)
{
    if (source == nullptr)
        return;
    if (speed < cutoutSpeed)
    {
        if (source->isPlaying())
            source->Stop();
        return;
    }
    if (speed < minSpeed)
    {
        const float a = Ratio(speed, cutoutSpeed, minSpeed);
        source->pitch = cutoutPitch + (minPitch - cutoutPitch) * a;
        source->volume = a * minVolume;
    }
    else
    {
        const float b = Ratio(speed, minSpeed, maxSpeed);
        source->pitch = minPitch + (maxPitch - minPitch) * b;
        source->volume = minVolume + (maxVolume - minVolume) * b;
    }
    StartLooping(*source);
}

void StopIfPlaying(AudioSource* source)
{
    if (source != nullptr && source->isPlaying())
        source->Stop();
}

}  // namespace

// Derives a gear and engine speed from wheel speed alone, with no stored state. With idle 600,
// shift points 2000 and 5000 and ratio 16, first gear lasts until c = 4400 and each later gear
// spans 3000. At c = 9000, f = 4600 / 3000 = 1.53, so the gear is 2 + 1 = 3 and the target is 2000
// + 1600 = 3600 rpm.
RaveltAudio::GearAndRpm RaveltAudio::ComputeGear(const Engine& e, float wheelsRpm)
{
    GearAndRpm r;
    const float c = wheelsRpm * e.wheelsToEngineRatio;
    // Nearly standing wheels count as neutral, whichever way they creep; the absolute value keeps
    // the target from falling below idle.
    if (std::fabs(wheelsRpm) < 1.0f)
    {
        r.gear = 0;
        r.targetRpm = std::fabs(c) + e.idleRpm;
    }
    else if (c < 0.0f)
    {
        // Reverse has a single gear, so its target rises with wheel speed without shifting.
        r.gear = -1;
        r.targetRpm = std::fabs(c) + e.idleRpm;
    }
    else if (c < e.gearUpRpm - e.idleRpm)
    {
        r.gear = 1;
        r.targetRpm = c + e.idleRpm;
    }
    else
    {
        const float start = e.gearUpRpm - e.idleRpm;
        const float span = e.gearUpRpm - e.gearDownRpm;
        // A non-positive span would divide by zero or run the gears backwards: treat the
        // engine as one that stays in first gear above the shift point.
        if (!(span > 0.0f))
        {
            r.gear = 1;
            r.targetRpm = c + e.idleRpm;
            return r;
        }
        const float f = (c - start) / span;
        const float truncated = std::trunc(f);
        // Compared as floats so a huge wheel speed cannot overflow the int conversion.
        if (2.0f + truncated > float(e.gears))
        {
            // The top gear has nothing to shift into, so its target keeps climbing past gearUpRpm;
            // UpdateEngine caps it at maxRpm.
            r.gear = e.gears;
            r.targetRpm = e.gearDownRpm + (c - start - span * float(e.gears - 2));
        }
        else
        {
            r.gear = 2 + int(truncated);
            r.targetRpm = e.gearDownRpm + ClampTo(c - start - span * std::floor(f), 0.0f, span);
        }
    }
    return r;
}

// --- Lifecycle -------------------------------------------------------------------------------------

RaveltAudio::StartSoundHook& RaveltAudio::carStartSound()
{
    struct Hook
    {
        // Null until someone assigns it through the returned reference; Start then simply plays no
        // start sound.
        StartSoundHook play = nullptr;
    };
    return Session::Get<Hook>().play;
}

void RaveltAudio::OnEnable()
{
    m_vehicle = GetComponent<RaveltController>();
    if (m_vehicle == nullptr)
    {
        Log::Warning("vehicle", gameObject().name + ": RaveltAudio needs a RaveltController on the same object; "
                                                    "component disabled");
        SetEnabled(false);
        return;
    }
    // Switches on the controller's contact processing and extended tyre data. OnDisable does not
    // switch them off again.
    m_vehicle->processContacts = true;
    m_vehicle->computeExtendedTireData = true;
    // Only while enabled, so a car that is deactivated and activated again still makes one
    // sound per impact.
    ListenWhileEnabled<&RaveltAudio::DoImpactAudio>(m_vehicle->onImpact);
    // ComputeGear subtracts gears - 2 spans in top gear, so fewer than two gears would make that
    // count negative.
    if (engine.gears <= 1)
        engine.gears = 2;
    m_engineRpmDamp = engine.gearUpRpmRate;
    m_wheelsRpm = 0.0f;
    // The voices outlive a disable, so creating them only once avoids adding another set of
    // objects on each enable.
    if (!m_hasOneShots)
        CreateOneShotVoices();
}

void RaveltAudio::Start()
{
    // Muted rather than stopped: the loop's pitch and volume go on following the car and are
    // already right when it becomes audible.
    if (engine.audioSource != nullptr)
        engine.audioSource->mute = true;
    if (StartSoundHook startSound = carStartSound())
        startSound();
    StartSequence(UnmuteEngineLater());
}

Sequence RaveltAudio::UnmuteEngineLater()
{
    co_await Wait(START_SOUND_SECONDS);
    // The source is tested again because it may have been cleared during the wait.
    if (engine.audioSource != nullptr)
        engine.audioSource->mute = false;
}

// Stops only the loops; a one-shot that has begun is left to run out.
void RaveltAudio::OnDisable()
{
    StopAllLoops();
}

void RaveltAudio::StopAllLoops()
{
    StopIfPlaying(engine.audioSource);
    StopIfPlaying(engineExtras.turboAudioSource);
    StopIfPlaying(engineExtras.transmissionAudioSource);
    StopIfPlaying(wheels.skidAudioSource);
    StopIfPlaying(drags.hardDragAudioSource);
    StopIfPlaying(drags.softDragAudioSource);
    StopIfPlaying(wind.windAudioSource);
}

// --- Per frame -------------------------------------------------------------------------------------

void RaveltAudio::Update()
{
    if (m_vehicle == nullptr)
        return;
    if (m_vehicle->paused())
    {
        // The loops need no explicit resume: the first unpaused Update starts them again through
        // StartLooping.
        StopAllLoops();
        return;
    }
    const float dt = Time::deltaTime();
    // The engine goes first, because the extras read the wheel and engine rpm it computes.
    UpdateEngine(dt);
    UpdateEngineExtras(dt);
    UpdateDrag();
    UpdateWind();
    UpdateTires(dt);
    // Stored last, so that the next UpdateEngine can tell a shift up from a shift down.
    m_lastGear = m_gear;
}

void RaveltAudio::UpdateEngine(float dt)
{
    float sum = 0.0f;
    int driven = 0;
    for (const WheelData& wd : m_vehicle->wheelData())
        if (wd.wheel.drive)
        {
            sum += wd.angularVelocity;
            ++driven;
        }
    // Without a driven wheel there is no speed to average, and the division below would be by
    // zero.
    if (driven == 0)
    {
        StopIfPlaying(engine.audioSource);
        return;
    }

    const float target = sum / float(driven) * RAD_PER_S_TO_RPM;
    // Limits how fast the heard wheel speed may follow, so a wheel that suddenly spins or locks
    // does not make the engine note jump. A limit of 400 with dt 0.02 allows 8 rpm per frame.
    const float maxChange = wheelsRpmChangeRateLimit * dt;
    if (std::fabs(target - m_wheelsRpm) > maxChange)
        m_wheelsRpm += target > m_wheelsRpm ? maxChange : -maxChange;
    else
        m_wheelsRpm = target;

    const GearAndRpm g = ComputeGear(engine, m_wheelsRpm);
    m_gear = g.gear;
    // The rate is chosen when the gear changes and then stays until the next change, so it also
    // governs the revs between shifts.
    if (m_gear != m_lastGear)
        m_engineRpmDamp = m_gear > m_lastGear ? engine.gearUpRpmRate : engine.gearDownRpmRate;

    const float damp = Clamp01(m_engineRpmDamp * dt);
    m_engineRpm += (ClampTo(g.targetRpm, 10.0f, engine.maxRpm) - m_engineRpm) * damp;
    // The throttle boost is kept apart from m_engineRpm: it raises the engine's pitch and volume
    // but does not feed the turbo.
    m_engineThrottleRpm += (m_vehicle->throttleInput * engine.throttleRpmBoost - m_engineThrottleRpm) * damp;

    if (engine.audioSource != nullptr)
    {
        const float ratio = Ratio(m_engineRpm + m_engineThrottleRpm, engine.idleRpm, engine.maxRpm);
        ContinuousPitch(engine.audioSource, ratio, engine.idlePitch, engine.maxPitch);
        const float volume = engine.idleVolume + ratio * (engine.maxVolume - engine.idleVolume) +
                             std::fabs(m_vehicle->throttleInput) * engine.throttleVolumeBoost;
        SmoothedVolume(engine.audioSource, volume, engine.volumeChangeRateUp, engine.volumeChangeRateDown, dt);
    }
}

void RaveltAudio::UpdateEngineExtras(float dt)
{
    const EngineExtras& x = engineExtras;
    float a = Ratio(m_engineRpm, x.turboMinRpm, x.turboMaxRpm);
    // Negative throttle clamps to 0, so the turbo stays quiet when reversing under power.
    if (x.turboRequiresThrottle)
        a *= Clamp01(m_vehicle->throttleInput);
    m_turboRatio += (a - m_turboRatio) * Clamp01(turboRatioChangeRate * dt);
    ContinuousSound(x.turboAudioSource, m_turboRatio, x.turboMinPitch, x.turboMaxPitch, 0.0f, x.turboMaxVolume);

    // Wheel-side speed that counts as full transmission whine. It can be 0 through the settings,
    // hence the test before dividing.
    const float full = engine.maxRpm * float(engine.gears) * x.transmissionMaxRatio;
    const float ratio = full == 0.0f ? 0.0f : std::fabs(m_wheelsRpm * engine.wheelsToEngineRatio) / full;
    ContinuousSound(x.transmissionAudioSource, ratio, x.transmissionMinPitch, x.transmissionMaxPitch,
                    x.transmissionMinVolume, x.transmissionMaxVolume);
}

void RaveltAudio::UpdateDrag()
{
    const float s = Vec::Magnitude(m_vehicle->localDragVelocity());
    const bool soft = !m_vehicle->isHardDrag();
    // Both loops are updated every frame. The one for the other surface gets speed 0, which stops
    // it as long as dragCutoutSpeed is above 0.
    SpeedBasedSound(drags.hardDragAudioSource, soft ? 0.0f : s, dragCutoutSpeed, drags.minSpeed, drags.maxSpeed, 0.0f,
                    drags.minPitch, drags.maxPitch, drags.minVolume, drags.maxVolume);
    SpeedBasedSound(drags.softDragAudioSource, soft ? s : 0.0f, dragCutoutSpeed, drags.minSpeed, drags.maxSpeed, 0.0f,
                    drags.minPitch, drags.maxPitch, drags.minVolume, drags.maxVolume);

    if (drags.scratchAudioClip != nullptr && s > drags.scratchMinSpeed && !soft)
    {
        const float now = Time::time();
        // Chance spreads the scratches out irregularly, while the minimum interval caps how often
        // they can come.
        if (Random::value() < drags.scratchRandomThreshold && now - m_lastScratchTime > drags.scratchMinInterval)
        {
            const Vector3 position = m_vehicle->transform().TransformPoint(m_vehicle->localDragPosition());
            const float volume = Random::Range(drags.scratchMinVolume, drags.scratchMaxVolume);
            const float pitch = Random::Range(drags.scratchMinPitch, drags.scratchMaxPitch);
            PlayOneShot(drags.scratchAudioClip, position, volume, pitch);
            m_lastScratchTime = now;
        }
    }
}

void RaveltAudio::UpdateWind()
{
    Rigidbody* body = m_vehicle->cachedRigidbody();
    const float speed = body != nullptr ? Vec::Magnitude(body->velocity()) : 0.0f;
    ContinuousSound(wind.windAudioSource, Ratio(speed, wind.minSpeed, wind.maxSpeed), wind.minPitch, wind.maxPitch,
                    0.0f, wind.maxVolume);
}

void RaveltAudio::UpdateTires(float dt)
{
    float sum = 0.0f;
    for (const WheelData& wd : m_vehicle->wheelData())
    {
        // Soft ground makes no skid sound; a wheel without a ground material is treated like one
        // on hard ground.
        if (wd.groundMaterial != nullptr && wd.groundMaterial->surfaceType == GroundMaterial::SurfaceType::Soft)
            continue;
        // Summed, not averaged, so one fully sliding wheel is enough for full volume. The sum can
        // exceed 1; ContinuousSound clamps it.
        sum += Ratio(wd.combinedTireSlip, wheels.skidMinSlip, wheels.skidMaxSlip);
    }
    m_skidRatio += (sum - m_skidRatio) * Clamp01(skidRatioChangeRate * dt);
    ContinuousSound(wheels.skidAudioSource, m_skidRatio, wheels.skidMinPitch, wheels.skidMaxPitch, 0.0f,
                    wheels.skidMaxVolume);
}

// --- Per physics step --------------------------------------------------------------------------------

void RaveltAudio::FixedUpdate()
{
    if (m_vehicle == nullptr || m_vehicle->paused())
        return;
    const std::vector<WheelData>& wheelData = m_vehicle->wheelData();
    // Records are matched to wheels by index, so a changed wheel count starts them all afresh.
    if (m_audioData.size() != wheelData.size())
        m_audioData.assign(wheelData.size(), WheelAudioData{});
    if (wheels.bumpAudioClip == nullptr)
        return;

    const float now = Time::fixedTime();
    for (std::size_t i = 0; i < wheelData.size(); ++i)
    {
        const WheelData& wd = wheelData[i];
        WheelAudioData& ad = m_audioData[i];
        const float delta = wd.downforce - ad.lastDownforce;
        // Updated before the test, so each step is compared with the one just before it, whether
        // or not a sound plays.
        ad.lastDownforce = wd.downforce;
        // Only a rise in load counts, not a wheel going light. With 0.02 s steps the interval lets
        // the same wheel sound again after two steps.
        if (delta > wheels.bumpMinForceDelta && now - ad.lastWheelBumpTime > BUMP_MIN_INTERVAL)
        {
            const float volume = wheels.bumpMinVolume + Ratio(delta, wheels.bumpMinForceDelta, wheels.bumpMaxForceDelta) *
                                                            (wheels.bumpMaxVolume - wheels.bumpMinVolume);
            const Vector3 position = wd.transform != nullptr ? wd.transform->position() : wd.origin;
            PlayOneShot(wheels.bumpAudioClip, position, volume, 1.0f);
            ad.lastWheelBumpTime = now;
        }
    }
}

// --- Impacts and one-shots ---------------------------------------------------------------------------

void RaveltAudio::DoImpactAudio()
{
    if (m_vehicle == nullptr)
        return;
    if (impacts.hardImpactAudioClip == nullptr && impacts.softImpactAudioClip == nullptr)
        return;
    const float s = Vec::Magnitude(m_vehicle->localImpactVelocity());
    if (s <= impacts.minSpeed)
        return;
    const float a = Ratio(s, impacts.minSpeed, impacts.maxSpeed);

    AudioClip* clip = impacts.hardImpactAudioClip;
    // A soft impact falls back on the hard clip when there is no soft one; a hard impact without a
    // hard clip stays silent.
    if (impacts.softImpactAudioClip != nullptr && !m_vehicle->isHardImpact())
        clip = impacts.softImpactAudioClip;
    if (clip == nullptr)
        return;

    const Vector3 position = m_vehicle->transform().TransformPoint(m_vehicle->localImpactPosition());
    // The random part can push a faint impact under 0.01, in which case PlayOneShot drops it.
    const float volume = impacts.minVolume + a * (impacts.maxVolume - impacts.minVolume) +
                         Random::Range(-impacts.randomVolume, impacts.randomVolume);
    const float pitch = impacts.minPitch + a * (impacts.maxPitch - impacts.minPitch) +
                        Random::Range(-impacts.randomPitch, impacts.randomPitch);
    PlayOneShot(clip, position, volume, pitch);
}

// Builds the fixed pool that PlayOneShot draws from, so no objects are created while driving.
void RaveltAudio::CreateOneShotVoices()
{
    m_hasOneShots = true;
    Scene& scene = gameObject().scene();
    for (OneShotVoice& voice : m_oneShots)
    {
        AudioSource* source = nullptr;
        if (audioClipTemplate != nullptr)
        {
            // A copy of the template's object: a sibling of it carrying the same source settings.
            const AudioSource& t = *audioClipTemplate;
            GameObject& copy = scene.CreateObject(t.gameObject().name, t.transform().parent());
            source = &copy.AddComponent<AudioSource>();
            // Only these four settings are carried over; a further template setting has to be
            // copied here to take effect.
            source->spatialBlend = t.spatialBlend;
            source->minDistance = t.minDistance;
            source->maxDistance = t.maxDistance;
            source->mute = t.mute;
        }
        else
        {
            GameObject& object = scene.CreateObject("OneShotAudio", &transform());
            source = &object.AddComponent<AudioSource>();
            source->spatialBlend = 1.0f;
        }
        source->playOnAwake = false;
        voice.source = source;
        // Lies before any game time, so the voice counts as free from the start.
        voice.busyUntil = -1.0f;
    }
}

void RaveltAudio::PlayOneShot(AudioClip* clip, const Vector3& position, float volume, float pitch)
{
    // The lower limit on pitch also protects the division by pitch at the end.
    if (volume < 0.01f || pitch < 0.01f || clip == nullptr || !m_hasOneShots)
        return;
    const float now = Time::time();
    OneShotVoice* chosen = &m_oneShots[0];
    for (OneShotVoice& voice : m_oneShots)
    {
        // Takes the first free voice; when all are busy, the one due to finish soonest is cut off.
        // With end times 5.2, 4.9 and 6.0 at time 4.5 the second is reused.
        if (voice.busyUntil <= now)
        {
            chosen = &voice;
            break;
        }
        if (voice.busyUntil < chosen->busyUntil)
            chosen = &voice;
    }
    AudioSource& source = *chosen->source;
    source.transform().SetPositionAndRotation(position, Quat::identity);
    if (source.isActiveAndEnabled())
    {
        source.clip = clip;
        source.loop = false;
        source.volume = volume;
        source.pitch = pitch;
        source.dopplerLevel = 0.0f;
        source.Play();
    }
    // Pitch shortens playback: a 1.2 s clip at pitch 1.5 occupies its voice for 0.8 s.
    chosen->busyUntil = now + clip->length() / pitch;
}

int RaveltAudio::oneShotsPlaying() const
{
    int n = 0;
    // Asks the sources themselves instead of busyUntil, which is only an estimate; voices not yet
    // created have no source and count as silent.
    for (const OneShotVoice& voice : m_oneShots)
        n += voice.source != nullptr && voice.source->isPlaying() ? 1 : 0;
    return n;
}

}  // namespace kb::RaveltPhysics
