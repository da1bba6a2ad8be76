#pragma once

#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {
class AudioClip;
class AudioSource;
}  // namespace kb

namespace kb::RaveltPhysics {

class RaveltController;

/// Per-wheel state of the bump sounds.
struct WheelAudioData
{
    float lastDownforce = 0.0f;      ///< N, suspension force at the previous physics step
    float lastWheelBumpTime = 0.0f;  ///< s, fixed-step time of the last bump sound
};

/// The car's sound, made from the physics state of the RaveltController on the same object:
/// an engine note whose revolutions and simulated gear follow the driven wheels' spin, turbo
/// and transmission, tire skid from the combined slip, body scraping and scratches, impact
/// one-shots from the controller's impact event, wheel bumps from suspension force jumps and
/// wind. Looping sounds play on the sources set below; one-shots play on a small set of
/// positional sound objects made once at the first activation.
class RaveltAudio : public Component
{
public:
    /// Engine note.
    struct Engine
    {
        AudioSource* audioSource = nullptr;  ///< looping engine source; none = no engine note
        float idleRpm = 600.0f;              ///< rpm
        float idlePitch = 0.25f;             ///< pitch at idle
        float idleVolume = 0.4f;             ///< volume at idle, 0..1
        float maxRpm = 6000.0f;              ///< rpm; the engine rpm never exceeds it
        float maxPitch = 1.5f;               ///< pitch at maxRpm
        float maxVolume = 0.6f;              ///< volume at maxRpm, 0..1
        float throttleRpmBoost = 500.0f;     ///< rpm added at full throttle
        float throttleVolumeBoost = 0.4f;    ///< volume added at full throttle
        float wheelsToEngineRatio = 16.0f;   ///< engine rpm per wheel rpm
        int gears = 5;                       ///< simulated forward gears; raised to 2 when 1 or less
        float gearDownRpm = 2500.0f;         ///< rpm right after an upshift; must be below gearUpRpm
        float gearUpRpm = 5000.0f;           ///< rpm at which the next gear begins
        float gearUpRpmRate = 5.0f;          ///< 1/s, rpm smoothing after an upshift
        float gearDownRpmRate = 6.0f;        ///< 1/s, rpm smoothing after a downshift
        float volumeChangeRateUp = 48.0f;    ///< 1/s, volume smoothing when rising
        float volumeChangeRateDown = 16.0f;  ///< 1/s, volume smoothing when falling
    };

    /// Turbo whistle and transmission whine.
    struct EngineExtras
    {
        AudioSource* turboAudioSource = nullptr;  ///< looping; none = no turbo
        float turboMinRpm = 3500.0f;              ///< rpm where the whistle starts
        float turboMaxRpm = 5500.0f;              ///< rpm of the full whistle
        float turboMinPitch = 0.8f;
        float turboMaxPitch = 1.5f;
        float turboMaxVolume = 1.0f;              ///< 0..1
        bool turboRequiresThrottle = true;        ///< silent without throttle
        AudioSource* transmissionAudioSource = nullptr;  ///< looping; none = no whine
        float transmissionMaxRatio = 0.9f;        ///< share of maxRpm × gears of the full whine
        float transmissionMinPitch = 0.2f;
        float transmissionMaxPitch = 1.1f;
        float transmissionMinVolume = 0.1f;
        float transmissionMaxVolume = 0.2f;
    };

    /// Tire skid and wheel bumps.
    struct Wheels
    {
        AudioSource* skidAudioSource = nullptr;  ///< looping; none = no skid
        float skidMinSlip = 2.0f;                ///< m/s of combined slip where the skid starts
        float skidMaxSlip = 7.0f;                ///< m/s of combined slip of the full skid
        float skidMinPitch = 0.9f;
        float skidMaxPitch = 0.8f;               ///< the pitch falls as the skid grows
        float skidMaxVolume = 0.75f;
        AudioClip* bumpAudioClip = nullptr;      ///< one-shot; none = no bumps
        float bumpMinForceDelta = 2000.0f;       ///< N of suspension force rise per step for a bump
        float bumpMaxForceDelta = 18000.0f;      ///< N of rise of the loudest bump
        float bumpMinVolume = 0.2f;
        float bumpMaxVolume = 0.6f;
    };

    /// Impact one-shots.
    struct Impacts
    {
        AudioClip* hardImpactAudioClip = nullptr;
        AudioClip* softImpactAudioClip = nullptr;  ///< none: the hard clip for soft impacts too
        float minSpeed = 0.1f;                     ///< m/s; impacts at or below are silent
        float maxSpeed = 10.0f;                    ///< m/s of the loudest impact
        float minPitch = 0.3f;
        float maxPitch = 0.6f;
        float randomPitch = 0.2f;                  ///< +- random pitch
        float minVolume = 0.7f;
        float maxVolume = 1.0f;
        float randomVolume = 0.2f;                 ///< +- random volume
    };

    /// Body scraping and scratches.
    struct Drags
    {
        AudioSource* hardDragAudioSource = nullptr;  ///< looping scrape on hard surfaces
        AudioSource* softDragAudioSource = nullptr;  ///< looping scrape on soft surfaces
        float minSpeed = 2.0f;                       ///< m/s of drag speed
        float maxSpeed = 20.0f;                      ///< m/s
        float minPitch = 0.6f;
        float maxPitch = 0.8f;
        float minVolume = 0.8f;
        float maxVolume = 1.0f;
        AudioClip* scratchAudioClip = nullptr;       ///< one-shot on hard scrapes; none = no scratches
        float scratchRandomThreshold = 0.02f;        ///< chance per frame, 0..1
        float scratchMinSpeed = 2.0f;                ///< m/s of drag speed
        float scratchMinInterval = 0.2f;             ///< s between scratches
        float scratchMinPitch = 0.7f;
        float scratchMaxPitch = 1.1f;
        float scratchMinVolume = 0.9f;
        float scratchMaxVolume = 1.0f;
    };

    /// Wind.
    struct Wind
    {
        AudioSource* windAudioSource = nullptr;  ///< looping; none = no wind
        float minSpeed = 3.0f;                   ///< m/s of body speed where wind starts
        float maxSpeed = 30.0f;                  ///< m/s of full wind
        float minPitch = 0.5f;
        float maxPitch = 1.0f;
        float maxVolume = 0.5f;
    };

    /// Simulated gear and the engine rpm it aims at for a wheel rpm (see ComputeGear).
    struct GearAndRpm
    {
        int gear = 0;           ///< -1 reverse, 0 neutral, 1..gears forward
        float targetRpm = 0.0f; ///< rpm before the clamp to [10, maxRpm]
    };

    /// Template of the one-shot sounds: its object is copied (with its source settings) under
    /// its parent. None: plain 3D sources named "OneShotAudio" under the car.
    AudioSource* audioClipTemplate = nullptr;
    Engine engine;
    EngineExtras engineExtras;
    Wheels wheels;
    Impacts impacts;
    Drags drags;
    Wind wind;
    float skidRatioChangeRate = 40.0f;       ///< 1/s, smoothing of the skid level
    float dragCutoutSpeed = 0.01f;           ///< m/s of drag speed below which the scrape stops
    float turboRatioChangeRate = 8.0f;       ///< 1/s, smoothing of the turbo level
    float wheelsRpmChangeRateLimit = 400.0f; ///< rpm/s, largest change of the wheel rpm

    using StartSoundHook = void (*)();
    /// Plays the game's car start sound (the sound service). Set for the run by the boot,
    /// since the vehicle package does not see the menus; none = no start sound.
    static StartSoundHook& carStartSound();

    /// One-shot sound objects per car; a new one-shot takes the one that has finished, or
    /// else the one closest to finishing.
    static constexpr int ONE_SHOT_VOICES = 12;

    int simulatedGear() const { return m_gear; }             ///< -1 reverse, 0 neutral, 1..gears
    float simulatedEngineRpm() const { return m_engineRpm; } ///< rpm
    float wheelsRpm() const { return m_wheelsRpm; }          ///< rpm, smoothed driven-wheel rpm
    float skidRatio() const { return m_skidRatio; }          ///< 0..number of wheels
    float turboRatio() const { return m_turboRatio; }        ///< 0..1
    const std::vector<WheelAudioData>& audioData() const { return m_audioData; }

    /// Gear and target rpm for a wheel rpm (gearUpRpm must exceed gearDownRpm).
    static GearAndRpm ComputeGear(const Engine& settings, float wheelsRpm);
    /// Handler of the controller's onImpact: one impact one-shot at the averaged impact.
    void DoImpactAudio();
    /// Plays `clip` once at a world position; nothing below 0.01 volume or pitch.
    void PlayOneShot(AudioClip* clip, const Vector3& position, float volume, float pitch = 1.0f);
    /// One-shots currently sounding (for tests and the state report).
    int oneShotsPlaying() const;

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;

private:
    struct OneShotVoice
    {
        AudioSource* source = nullptr;
        float busyUntil = -1.0f;  // game time the sound ends
    };

    Sequence UnmuteEngineLater();
    void StopAllLoops();
    void UpdateEngine(float dt);
    void UpdateEngineExtras(float dt);
    void UpdateDrag();
    void UpdateWind();
    void UpdateTires(float dt);
    void CreateOneShotVoices();

    RaveltController* m_vehicle = nullptr;
    float m_engineRpm = 0.0f;
    float m_engineThrottleRpm = 0.0f;
    float m_engineRpmDamp = 0.0f;
    float m_wheelsRpm = 0.0f;
    int m_gear = 0;
    int m_lastGear = 0;
    float m_skidRatio = 0.0f;
    float m_lastScratchTime = 0.0f;
    float m_turboRatio = 0.0f;
    std::vector<WheelAudioData> m_audioData;
    std::array<OneShotVoice, ONE_SHOT_VOICES> m_oneShots{};
    bool m_hasOneShots = false;
};

}  // namespace kb::RaveltPhysics
