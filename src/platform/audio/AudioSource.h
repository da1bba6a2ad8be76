#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class AudioClip;
class AudioSystem;

/// Plays clips at its object's position. One main clip (Play/Stop, optionally looping) and
/// any number of overlapping one-shots (PlayOneShot). Fields are read every frame, so a
/// change of pitch or volume applies to what is already playing. A source that is not active
/// and enabled plays nothing; disabling it stops everything it plays. Needs an AudioSystem
/// in the engine (InstallAudio).
class AudioSource : public Component
{
public:
    /// Clip of the next Play(); changing it does not affect a clip already playing. Not owned.
    AudioClip* clip = nullptr;
    /// Main clip repeats until stopped.
    bool loop = false;
    /// Playback rate, 0..3 (1 = as recorded; 2 = an octave up, twice as fast).
    float pitch = 1.0f;
    /// 0..1, applies to the main clip and the one-shots.
    float volume = 1.0f;
    /// 0 = 2D (heard at the listener, no panning or distance), 1 = fully 3D.
    float spatialBlend = 0.0f;
    /// 0..5: how strongly relative motion shifts the pitch (0 = off). 3D part only.
    float dopplerLevel = 1.0f;
    /// Silences the source; it keeps playing (and advancing) unheard.
    bool mute = false;
    /// Plays `clip` each time the source becomes active and enabled.
    bool playOnAwake = false;
    /// metres: full volume inside this distance (3D part).
    float minDistance = 1.0f;
    /// metres: no further attenuation beyond this distance (3D part).
    float maxDistance = 500.0f;

    /// (Re)starts `clip` from its beginning. Nothing without a clip or when inactive.
    void Play();
    /// Stops the main clip and every one-shot of this source.
    void Stop();
    /// Plays `oneShotClip` once, overlapping the main clip and other one-shots; the volume is
    /// `volume` × volumeScale and the pitch follows `pitch`. Nothing without a clip or inactive.
    void PlayOneShot(AudioClip* oneShotClip, float volumeScale = 1.0f);

    /// True while the main clip plays (paused audio counts as playing); one-shots do not count.
    bool isPlaying() const;
    /// Seconds into the main clip (clip time at pitch 1); 0 when not playing.
    float time() const;
    /// One-shots of this source still sounding.
    int oneShotCount() const { return m_oneShotCount; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    AudioSystem* System();
    void WarnInactive(const char* operation);

    AudioSystem* m_system = nullptr;
    int m_voice = -1;               // main clip's voice, -1 when not playing
    int m_oneShotCount = 0;
    Vector3 m_lastPosition{0.0f};
    Vector3 m_velocity{0.0f};       // metres per second, from the position change per frame
    bool m_hasLastPosition = false;
    int m_velocityFrame = -1;
    bool m_hasWarned = false;
};

}  // namespace kb
