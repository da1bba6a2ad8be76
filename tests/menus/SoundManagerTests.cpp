/*
 * Runs the sound service on a null audio backend and steps the engine's clock by hand, so that
 * what sounds and when can be read from the audio sources themselves. The fixture creates the
 * service once per test and keeps its two channels: one-shots and the looping signal share the
 * effects channel, while menu music and its fade use the other. Tests call the service, advance
 * frames or seconds, then check clip, loop flag, volume and one-shot count. The last test builds
 * its own engine instead, to have a service with neither clips nor channels.
 */
#include <gtest/gtest.h>

#include "menus/SoundManager.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "support/EngineFixture.h"

namespace kb {
namespace {

/// The service as the start scene makes it, on the null backend, with the real sound set.
class SoundManagerTest : public test::EngineFixture
{
protected:
    // The asserts guard the dereferences below them: a fatal failure in SetUp makes GoogleTest
    // skip the test body. The empty "Other" scene is there for the scene-change test to load.
    void SetUp() override
    {
        EngineFixture::SetUp();
        engine->AddScene("Other", nullptr);
        engine->AddSystem<AudioSystem>(std::make_unique<NullAudioBackend>());
        SoundManager::CreateObject();
        manager = SoundManager::instance();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(manager->menuMusic, nullptr) << "the build generated the sound set";
        sfx = manager->sfxAudioSource;
        music = manager->musicSource;
    }

    // Borrowed pointers, set again by SetUp for each test; the service's object holds the
    // components.
    SoundManager* manager = nullptr;
    AudioSource* sfx = nullptr;
    AudioSource* music = nullptr;
};

TEST_F(SoundManagerTest, OneShotsInQuickSuccessionOverlap)
{
    manager->PlayCoinSound();
    RunFrames(1);
    manager->PlayButtonSound();
    manager->PlayPunchSound();
    EXPECT_EQ(sfx->oneShotCount(), 3);
    EXPECT_EQ(sfx->clip, manager->sounds[SoundManager::PUNCH]) << "the channel's clip is the last sound";
    EXPECT_FALSE(sfx->isPlaying()) << "one-shots are not the channel's main clip";
    RunSeconds(0.2f);
    EXPECT_EQ(sfx->oneShotCount(), 2) << "the short click ended, coin and punch still sound";
}

TEST_F(SoundManagerTest, SignalLoopsUnderButtonSoundsUntilStopped)
{
    manager->PlaySignal();
    RunSeconds(0.5f);
    manager->PlayButtonSound();
    RunSeconds(2.0f);
    EXPECT_TRUE(sfx->isPlaying()) << "the tick loops, and a button sound does not end it";
    EXPECT_TRUE(sfx->loop);

    // The coin starts right before the stop, so a count of 0 means it was cut off, not that it had
    // run out.
    manager->PlayCoinSound();
    manager->StopSignal();
    EXPECT_FALSE(sfx->isPlaying());
    EXPECT_FALSE(sfx->loop);
    EXPECT_EQ(sfx->oneShotCount(), 0) << "stopping the channel cuts its one-shots too";
}

TEST_F(SoundManagerTest, StopSignalWithoutATickStillStopsTheChannel)
{
    manager->PlayPurchaseSound();
    manager->PlaySoundEffect();
    // The loop flag is raised by hand, with no signal started, to show that StopSignal clears it
    // whatever set it.
    sfx->loop = true;
    manager->StopSignal();
    EXPECT_FALSE(sfx->loop);
    EXPECT_EQ(sfx->oneShotCount(), 0);
    EXPECT_FALSE(sfx->isPlaying());
    manager->StopSignal();  // and again, on a silent channel
    EXPECT_FALSE(sfx->isPlaying());
}

// One fade from a given volume. A step takes 0.1 off every 0.2 s and stops at 0, so 0.25 goes to
// 0.15, 0.05 and then 0: three steps, not two and a half.
struct FadeCase
{
    const char* name;
    float startVolume;
    int steps;  // steps until silent
};
const FadeCase FADE_CASES[] = {
    {"from 0.5: five steps, 1 s", 0.5f, 5},
    {"from full volume: ten steps, 2 s", 1.0f, 10},
    {"from 0.25: the third step reaches 0", 0.25f, 3},
    {"from 0: nothing to do", 0.0f, 0},
};

TEST_F(SoundManagerTest, FadeLowersMusicByATenthEveryFifthOfASecond)
{
    for (const FadeCase& c : FADE_CASES)
    {
        SCOPED_TRACE(c.name);
        manager->MenuMusic();
        // Set after MenuMusic, because the case before has left the channel at volume 0.
        music->volume = c.startVolume;
        manager->FadeMusic();
        EXPECT_EQ(manager->isFading(), c.steps > 0);
        // Read half-way between steps, so the frame in which a step lands does not matter.
        RunSeconds(0.1f);
        for (int step = 1; step <= c.steps; ++step)
        {
            RunSeconds(SoundManager::FADE_STEP_SECONDS);
            // For 0.25 at step 3 the subtraction gives -0.05, which the clamp turns into 0.
            const float expected = std::max(0.0f, c.startVolume - SoundManager::FADE_STEP_VOLUME * float(step));
            EXPECT_NEAR(music->volume, expected < 1e-4f ? 0.0f : expected, 1e-5f) << "after step " << step;
        }
        EXPECT_EQ(music->volume, 0.0f) << "silent exactly, not a rounding error above it";
        EXPECT_FALSE(manager->isFading());
        EXPECT_TRUE(music->isPlaying()) << "the fade silences the music but does not stop it";
        RunSeconds(1.0f);
        EXPECT_EQ(music->volume, 0.0f) << "the fade never restores the volume";
    }
}

TEST_F(SoundManagerTest, FadeRunsOnTheScaledClock)
{
    manager->MenuMusic();
    music->volume = 0.5f;
    manager->FadeMusic();
    Time::SetTimeScale(0.0f);
    // Two seconds would be enough to silence 0.5 completely if the fade ran on real time; the 0.3
    // s after the pause then hold exactly one step.
    RunSeconds(2.0f);
    EXPECT_FLOAT_EQ(music->volume, 0.5f) << "a paused game does not fade";
    Time::SetTimeScale(1.0f);
    RunSeconds(0.3f);
    EXPECT_NEAR(music->volume, 0.4f, 1e-5f);
}

TEST_F(SoundManagerTest, RepeatedFadeDoesNotSpeedUpAndMenuMusicEndsIt)
{
    manager->MenuMusic();
    music->volume = 0.5f;
    manager->FadeMusic();
    RunSeconds(0.1f);
    manager->FadeMusic();
    RunSeconds(0.5f);  // 0.6 s from the first call, 0.5 s from the second: two steps
    // Two fades running side by side would have taken at least four steps by now, leaving 0.1 or
    // less.
    EXPECT_NEAR(music->volume, 0.3f, 1e-5f);

    manager->MenuMusic();
    music->volume = 0.5f;  // what the settings panel applies at menu start
    // Longer than the 1 s a fade from 0.5 needs, so a surviving one would have reached silence.
    RunSeconds(1.5f);
    EXPECT_FLOAT_EQ(music->volume, 0.5f) << "the old fade does not eat the restored volume";
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->clip, manager->menuMusic);
}

TEST_F(SoundManagerTest, OneServiceSurvivesSceneLoadsAndCopiesDestroyThemselves)
{
    manager->MenuMusic();
    RunFrames(1);
    // The reference must not be used after the next frame, since the copy destroys its own object
    // by then.
    GameObject& copy = SoundManager::CreateObject();
    EXPECT_EQ(SoundManager::instance(), manager);
    RunFrames(1);
    EXPECT_EQ(FindObjectsOfType<SoundManager>().size(), 1u) << "the copy destroyed its own object";
    (void)copy;

    engine->LoadSceneImmediate(engine->SceneIndexOf("Other"));
    RunSeconds(1.0f);
    EXPECT_EQ(SoundManager::instance(), manager);
    EXPECT_TRUE(music->isPlaying()) << "the music carries on across scene changes";
    // The tolerance is three frames long, so the test does not depend on which frame starts the
    // clip's clock.
    EXPECT_NEAR(music->time(), 1.0f + 1.0f / 60.0f, 0.05f);

    manager->PlayCarStartSound();
    EXPECT_EQ(sfx->oneShotCount(), 1);
}

TEST(SoundManagerWithoutClips, MissingClipsAndChannelsAreSilentNotFatal)
{
    Engine engine;
    engine.AddScene("Empty", nullptr);
    engine.LoadSceneImmediate(0);
    engine.AddSystem<AudioSystem>(std::make_unique<NullAudioBackend>());
    // Added by hand rather than through CreateObject, so nothing assigns its clips or channels.
    // The first calls meet no channel at all; the later ones have an effects channel but still no
    // clip to play on it.
    SoundManager& bare = GameObject::Create("Bare").AddComponent<SoundManager>();
    bare.PlayButtonSound();
    bare.PlaySignal();
    bare.StopSignal();
    bare.MenuMusic();
    bare.FadeMusic();
    EXPECT_FALSE(bare.isFading());
    AudioSource& sfx = bare.gameObject().AddComponent<AudioSource>();
    bare.sfxAudioSource = &sfx;
    bare.PlayCoinSound();
    bare.PlaySignal();
    EXPECT_EQ(sfx.oneShotCount(), 0);
    EXPECT_FALSE(sfx.isPlaying());
    engine.RunFrame(1.0f / 60.0f);
}

}  // namespace
}  // namespace kb
