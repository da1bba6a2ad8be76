#pragma once

#include <array>

#include "platform/core/Component.h"

namespace kb {

class AudioClip;
class AudioSource;
class GameObject;

/// The game's long-lived sound service: the menu music on the music channel (with its fade
/// when a level loads), and the shared interface sounds and the looping indicator tick on one
/// effects channel. Created once in the start scene and kept across scene changes; a copy met
/// when that scene is entered again destroys itself. The car's own sounds are not played here.
class SoundManager : public Component
{
public:
    /// The live service, or null before it was created / after it was destroyed.
    static SoundManager* instance();

    /// Indices into `sounds`.
    enum Sound { BUTTON = 0, PURCHASE = 1, GENERAL_EFFECT = 2, COIN = 3, PUNCH = 4, SOUND_COUNT = 5 };

    /// The one channel for interface sounds and the indicator tick.
    AudioSource* sfxAudioSource = nullptr;
    /// The music channel.
    AudioSource* musicSource = nullptr;
    /// [0] button, [1] purchase, [2] general effect, [3] coin, [4] punch. Not owned.
    std::array<AudioClip*, SOUND_COUNT> sounds{};
    AudioClip* menuMusic = nullptr;
    /// The indicator (turn signal) tick, played in a loop.
    AudioClip* signalSound = nullptr;
    /// The engine start.
    AudioClip* carStart = nullptr;
    /// Interface sounds started since the service was created, by `Sound` index, then the
    /// engine start and the indicator loop: the "sounds" state section, so a control that
    /// sounds twice or not at all shows.
    static constexpr int PLAY_COUNT_SLOTS = SOUND_COUNT + 2;
    std::array<int, PLAY_COUNT_SLOTS> playCounts{};

    /// Seconds between two steps of the music fade (scaled game clock).
    static constexpr float FADE_STEP_SECONDS = 0.2f;
    /// Music volume taken off per fade step.
    static constexpr float FADE_STEP_VOLUME = 0.1f;

    /// Builds the service's object as the start scene places it: "SoundManager" with a music
    /// and an effects channel (2D) and the clips of the game's sound set.
    static GameObject& CreateObject();

    /// Music channel: loop on, clip = menuMusic, play. Stops a fade still running, so the
    /// volume the settings panel applies next is not faded away.
    void MenuMusic();
    /// Starts the music fade: every 0.2 s the music volume drops by 0.1 until it is 0 (from
    /// 0.5: silent after five steps, 1 s). A fade already running is replaced.
    void FadeMusic();
    void PlayButtonSound();
    void PlayPurchaseSound();
    void PlaySoundEffect();
    void PlayCoinSound();
    void PlayPunchSound();
    void PlayCarStartSound();
    /// Effects channel: clip = signalSound, loop on, play (a loop, not a one-shot).
    void PlaySignal();
    /// Effects channel: loop off, stop (one-shots still sounding are cut too).
    void StopSignal();

    /// True while a music fade runs.
    bool isFading() const { return m_fade.valid(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void PlayOnce(AudioClip* clip, int countSlot);
    Sequence FadeOut();

    SequenceHandle m_fade;
};

}  // namespace kb
