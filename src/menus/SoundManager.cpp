/*
 * Plays the menu music on one audio source and the short sounds and indicator loop on another,
 * counting the effects it starts. CreateObject wires sources and clips, and Awake claims the
 * single-instance slot that instance() reads. The music fade is a coroutine whose handle, m_fade,
 * is shared by MenuMusic, FadeMusic and FadeOut: it is valid only while a fade is pending.
 */
#include "menus/SoundManager.h"

#include <nlohmann/json.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/GameObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/StateReport.h"

namespace kb {
namespace {
// Below this a fade step counts as silence: 0.5 - 5 × 0.1 is not exactly 0 in floats.
constexpr float SILENT_VOLUME = 1e-4f;

// The play counts' slots after the shared sounds.
constexpr int CAR_START_SLOT = SoundManager::SOUND_COUNT;
// With five shared sounds the engine start takes slot 5 and the indicator slot 6, filling the
// seven slots. The names below must keep that same order.
constexpr int SIGNAL_SLOT = SoundManager::SOUND_COUNT + 1;
constexpr const char* PLAY_COUNT_NAMES[SoundManager::PLAY_COUNT_SLOTS] = {"button", "purchase", "effect", "coin",
                                                                          "punch",  "carStart", "signal"};
}  // namespace

GameObject& SoundManager::CreateObject()
{
    GameObject& object = GameObject::Create("SoundManager");
    AudioSource& music = object.AddComponent<AudioSource>();
    AudioSource& sfx = object.AddComponent<AudioSource>();
    SoundManager& manager = object.AddComponent<SoundManager>();
    manager.musicSource = &music;
    manager.sfxAudioSource = &sfx;
    // Listed in the order of the Sound enum, because the play methods use its values as indices.
    manager.sounds = {SoundLibrary::Get("button_click"), SoundLibrary::Get("purchase"),
                      SoundLibrary::Get("general_effect"), SoundLibrary::Get("coin"), SoundLibrary::Get("punch")};
    manager.menuMusic = SoundLibrary::Get("menu_music");
    manager.signalSound = SoundLibrary::Get("indicator_tick");
    manager.carStart = SoundLibrary::Get("engine_start");
    return object;
}

SoundManager* SoundManager::instance() { return SingleInstanceSlot<SoundManager>(); }

void SoundManager::Awake()
{
    // A copy met again in the start scene destroys itself: only the live service reports.
    if (!ClaimSingleInstance(SingleInstanceSlot<SoundManager>(), *this, true))
        return;
    StateReport::AddSection(this, "sounds", [this](nlohmann::json& out) {
        nlohmann::json played = nlohmann::json::object();
        for (int slot = 0; slot < PLAY_COUNT_SLOTS; ++slot)
            played[PLAY_COUNT_NAMES[slot]] = playCounts[slot];
        out["played"] = played;
        out["musicPlaying"] = musicSource != nullptr && musicSource->isPlaying();
    });
}

// Undoes Awake: the report callback captures this object and must not outlive it, and the slot is
// given up for a later instance.
void SoundManager::OnDestroy()
{
    StateReport::RemoveSections(this);
    ReleaseSingleInstance(SingleInstanceSlot<SoundManager>(), *this);
}

// The fade is stopped even if there is no music source. The volume is left where the fade had
// brought it, so the caller has to set it again.
void SoundManager::MenuMusic()
{
    if (m_fade.valid())
    {
        StopSequence(m_fade);
        m_fade = {};
    }
    if (musicSource == nullptr)
        return;
    musicSource->loop = true;
    musicSource->clip = menuMusic;
    musicSource->Play();
}

void SoundManager::FadeMusic()
{
    if (musicSource == nullptr)
        return;
    if (m_fade.valid())
        StopSequence(m_fade);
    // Cleared before the volume check, so isFading() is false when the music is already silent and
    // no new fade starts.
    m_fade = {};
    if (musicSource->volume <= 0.0f)
        return;
    m_fade = StartSequence(FadeOut());
}

// Waits before each drop, so the first comes 0.2 s after the start. From 0.25 the volume goes to
// 0.15, 0.05 and then 0, the last step being clamped.
Sequence SoundManager::FadeOut()
{
    while (musicSource != nullptr && musicSource->volume > 0.0f)
    {
        co_await Wait(FADE_STEP_SECONDS);
        float volume = musicSource->volume - FADE_STEP_VOLUME;
        musicSource->volume = volume < SILENT_VOLUME ? 0.0f : volume;
    }
    // The sequence clears its own handle on finishing; otherwise isFading() could go on reporting
    // a fade that has ended.
    m_fade = {};
}

// A missing source or clip returns before the count, so the counters show sounds handed to the
// channel and not mere requests.
void SoundManager::PlayOnce(AudioClip* clip, int countSlot)
{
    if (sfxAudioSource == nullptr || clip == nullptr)
        return;
    ++playCounts[countSlot];
    sfxAudioSource->clip = clip;
    sfxAudioSource->PlayOneShot(clip);
}

void SoundManager::PlayButtonSound() { PlayOnce(sounds[BUTTON], BUTTON); }
void SoundManager::PlayPurchaseSound() { PlayOnce(sounds[PURCHASE], PURCHASE); }
void SoundManager::PlaySoundEffect() { PlayOnce(sounds[GENERAL_EFFECT], GENERAL_EFFECT); }
void SoundManager::PlayCoinSound() { PlayOnce(sounds[COIN], COIN); }
void SoundManager::PlayPunchSound() { PlayOnce(sounds[PUNCH], PUNCH); }
void SoundManager::PlayCarStartSound() { PlayOnce(carStart, CAR_START_SLOT); }

// Counts starts of the loop, not single ticks: an indicator left on for a minute adds one.
void SoundManager::PlaySignal()
{
    if (sfxAudioSource == nullptr)
        return;
    ++playCounts[SIGNAL_SLOT];
    sfxAudioSource->clip = signalSound;
    sfxAudioSource->loop = true;
    sfxAudioSource->Play();
}

void SoundManager::StopSignal()
{
    if (sfxAudioSource == nullptr)
        return;
    sfxAudioSource->loop = false;
    sfxAudioSource->Stop();
}

}  // namespace kb
