/*
 * Checks how audio sources play, stop, pause and share a limited pool of voices, and which gain,
 * pitch and position reach the device. Tests drive a source, step simulated frames, then compare
 * up to three views of the same sound: the source's own state, the audio system's count of active
 * voices, and what the test backend recorded. Starting and stopping show on the source at once,
 * whereas tests that read gain, pitch or position from the backend run at least one frame first.
 * Expected play positions lie a frame behind the elapsed time, so tolerances are given in frames.
 */
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"

namespace kb {
namespace {

using test::AudioFixture;

class AudioSourceTest : public AudioFixture
{
protected:
    AudioSource& MakeSource(const char* name = "Source")
    {
        return GameObject::Create(name).AddComponent<AudioSource>();
    }
};

struct PlayTimeCase
{
    const char* name;
    float clipSeconds;
    float pitch;
    float expectedSeconds;  // length / pitch
};
// Pitch is capped in the last row: 1.5 s at pitch 6 takes 1.5 / 3 = 0.5 s, not 0.25 s.
const PlayTimeCase PLAY_TIME_CASES[] = {
    {"one second at pitch 1", 1.0f, 1.0f, 1.0f},
    {"one second at pitch 2 lasts half", 1.0f, 2.0f, 0.5f},
    {"half a second at pitch 0.25 lasts two", 0.5f, 0.25f, 2.0f},
    {"pitch above 3 plays at 3", 1.5f, 6.0f, 0.5f},
};

TEST_F(AudioSourceTest, NonLoopingClipStopsAfterLengthOverPitch)
{
    for (const PlayTimeCase& c : PLAY_TIME_CASES)
    {
        SCOPED_TRACE(c.name);
        AudioSource& source = MakeSource();
        source.clip = MakeClip(c.clipSeconds);
        source.pitch = c.pitch;
        source.Play();
        // Two frames of margin each side: the play position advances a whole frame at a time.
        RunSeconds(c.expectedSeconds - 2.0f * FRAME_DT);
        EXPECT_TRUE(source.isPlaying());
        // The time run so far is the expected length less two frames, and the reported position
        // trails it by one more. Multiplying by the capped pitch turns elapsed seconds into clip
        // seconds: at pitch 2 the source has covered twice the time that has passed.
        EXPECT_NEAR(source.time(), (c.expectedSeconds - 3.0f * FRAME_DT) * std::min(c.pitch, 3.0f),
                    1.5f * FRAME_DT * c.pitch);
        // Four frames lead from two before the expected end to two after it.
        RunFrames(4);
        EXPECT_FALSE(source.isPlaying());
        EXPECT_EQ(audio->activeVoiceCount(), 0);
        EXPECT_EQ(backend->playingCount(), 0) << "the device voice is stopped with the clip";
        // Removes this row's source and runs a frame, so the next row's voice counts start from
        // zero.
        Destroy(source.gameObject());
        RunFrames(1);
    }
}

TEST_F(AudioSourceTest, PlayPositionIgnoresTimeScaleButLoopWraps)
{
    AudioSource& source = MakeSource();
    source.clip = MakeClip(0.5f);
    source.loop = true;
    source.Play();
    Time::SetTimeScale(0.0f);  // slow motion and a frozen game clock do not slow sound down
    RunSeconds(1.25f);
    EXPECT_TRUE(source.isPlaying());
    // 1.25 s over a 0.5 s clip is two whole loops and 0.25 s of a third, less the one frame by
    // which the position trails.
    EXPECT_NEAR(source.time(), 0.25f - FRAME_DT, 1.5f * FRAME_DT);
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheMainClip)
{
    AudioSource& source = MakeSource();
    source.clip = MakeClip(2.0f);
    source.loop = true;
    source.Play();
    AudioClip* shortShot = MakeClip(0.3f);
    AudioClip* longShot = MakeClip(0.6f);
    source.PlayOneShot(shortShot);
    RunFrames(1);
    source.PlayOneShot(longShot, 0.5f);
    source.PlayOneShot(shortShot);
    RunFrames(1);
    EXPECT_EQ(source.oneShotCount(), 3);
    EXPECT_EQ(backend->playingCount(), 4) << "main loop and three one-shots each have a device voice";
    // 0.4 s is past the end of both 0.3 s shots but short of the 0.6 s one. The further 0.3 s
    // below ends that one too, while the looping main clip goes on.
    RunSeconds(0.4f);
    EXPECT_EQ(source.oneShotCount(), 1) << "the two short one-shots ended on their own";
    EXPECT_TRUE(source.isPlaying()) << "one-shots never end the main clip";
    RunSeconds(0.3f);
    EXPECT_EQ(source.oneShotCount(), 0);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, StopEndsMainClipAndOneShots)
{
    AudioSource& source = MakeSource();
    source.clip = MakeClip(1.0f);
    source.loop = true;
    source.Play();
    source.PlayOneShot(MakeClip(1.0f));
    RunFrames(2);
    // Only two frames have run, so neither the loop nor the 1 s one-shot could have ended by
    // itself. No frame runs before the checks either: Stop has to silence the device voices
    // immediately.
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.oneShotCount(), 0);
    EXPECT_EQ(backend->playingCount(), 0);
    source.Stop();  // stopping a silent source is harmless
    EXPECT_EQ(audio->activeVoiceCount(), 0);
}

TEST_F(AudioSourceTest, InactiveSourcesPlayNothingAndDeactivationStops)
{
    AudioSource& source = MakeSource();
    source.clip = MakeClip(1.0f);
    // Disabling the component and, further down, deactivating its object are separate ways to
    // silence a source, and both are covered. While disabled, Play and PlayOneShot are ignored and
    // take no voice.
    source.SetEnabled(false);
    source.Play();
    source.PlayOneShot(source.clip);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.oneShotCount(), 0);

    source.SetEnabled(true);
    source.Play();
    source.PlayOneShot(source.clip);
    RunFrames(1);
    // The checks follow without a frame in between, so deactivation itself must release the main
    // clip and the one-shot, not a later update.
    source.gameObject().SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.oneShotCount(), 0);
    EXPECT_EQ(backend->playingCount(), 0);

    // Set long after the source was created, and still honoured when the object is next activated;
    // no call to Play is needed.
    source.playOnAwake = true;
    source.gameObject().SetActive(true);
    EXPECT_TRUE(source.isPlaying()) << "playOnAwake plays on each activation";
}

TEST_F(AudioSourceTest, ClipFreedWhilePlayingReleasesItsVoices)
{
    AudioSource& source = MakeSource();
    // The test owns this clip itself so that it can free it in the middle of playback. At 5 s and
    // looping, it cannot end on its own before that.
    auto owned = test::SineClip("temporary", 5.0f);
    source.clip = owned.get();
    source.loop = true;
    source.Play();
    source.PlayOneShot(owned.get());
    RunFrames(1);
    // Destroying the clip must detach the main voice and the one-shot right away, as the source is
    // queried before another frame runs.
    owned.reset();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.oneShotCount(), 0);
    RunFrames(2);  // nothing may touch the freed clip
    EXPECT_EQ(audio->activeVoiceCount(), 0);
}

TEST_F(AudioSourceTest, FullPoolReplacesTheOldestOneShot)
{
    AudioSource& first = MakeSource("First");
    AudioSource& second = MakeSource("Second");
    AudioClip* shot = MakeClip(2.0f);
    first.PlayOneShot(shot);
    // Counts from 1 because the first source already holds a voice. The pool ends up exactly full,
    // with the oldest one-shot on a source of its own, so the counts below show whose voice was
    // taken.
    for (int i = 1; i < AudioSystem::VOICE_COUNT; ++i)
        second.PlayOneShot(shot);
    EXPECT_EQ(audio->activeVoiceCount(), AudioSystem::VOICE_COUNT);

    AudioSource& music = MakeSource("Music");
    music.clip = MakeClip(3.0f);
    music.Play();
    EXPECT_TRUE(music.isPlaying()) << "a main clip still gets a voice";
    EXPECT_EQ(first.oneShotCount(), 0) << "the oldest one-shot gave its voice up";
    EXPECT_EQ(second.oneShotCount(), AudioSystem::VOICE_COUNT - 1);
    RunFrames(1);
    EXPECT_EQ(backend->playingCount(), AudioSystem::VOICE_COUNT);
}

TEST_F(AudioSourceTest, PoolFullOfMainClipsRefusesOneMore)
{
    AudioClip* clip = MakeClip(2.0f);
    std::vector<AudioSource*> sources;
    // The inclusive bound makes one source more than there are voices, so the last Play finds the
    // pool full of main clips.
    for (int i = 0; i <= AudioSystem::VOICE_COUNT; ++i)
    {
        sources.push_back(&MakeSource());
        sources.back()->clip = clip;
        sources.back()->Play();
    }
    EXPECT_TRUE(sources.front()->isPlaying()) << "a playing loop is never cut for another";
    EXPECT_FALSE(sources.back()->isPlaying());
    // A one-shot is refused as well: with main clips on all voices there is no older one-shot to
    // replace.
    sources.back()->PlayOneShot(clip);
    EXPECT_EQ(sources.back()->oneShotCount(), 0);
    sources.front()->Stop();
    sources.back()->Play();
    EXPECT_TRUE(sources.back()->isPlaying()) << "a freed voice is taken again";
}

// Adds nothing to the fixture, but gives the pause tests a suite name of their own that a test
// filter can pick.
class ListenerPauseTest : public AudioSourceTest
{
};

TEST_F(ListenerPauseTest, PauseFreezesAndResumeContinuesWhereItWas)
{
    AudioSource& loop = MakeSource("Loop");
    loop.clip = MakeClip(1.0f);
    loop.loop = true;
    loop.Play();
    AudioSource& once = MakeSource("Once");
    once.clip = MakeClip(0.5f);
    once.Play();
    RunSeconds(0.3f);
    const float loopAt = loop.time();
    const float onceAt = once.time();

    AudioListener::SetPause(true);
    // The pause is longer than the 0.2 s that the non-looping clip has left, so a clip that kept
    // advancing would show up as ended.
    RunSeconds(2.0f);
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_TRUE(once.isPlaying()) << "a paused clip is still playing, just not advancing";
    EXPECT_FLOAT_EQ(loop.time(), loopAt);
    EXPECT_FLOAT_EQ(once.time(), onceAt);
    EXPECT_TRUE(backend->isPaused);

    // A sound started during the pause waits too.
    AudioSource& late = MakeSource("Late");
    late.clip = MakeClip(0.2f);
    late.Play();
    RunSeconds(1.0f);
    EXPECT_TRUE(late.isPlaying());
    EXPECT_FLOAT_EQ(late.time(), 0.0f);

    AudioListener::SetPause(false);
    RunSeconds(0.3f);
    EXPECT_FALSE(backend->isPaused);
    // 0.3 s before the pause and 0.3 s after it stay below the 1 s clip length, so the loop has
    // not wrapped and the sum can be compared directly.
    EXPECT_NEAR(loop.time(), loopAt + 0.3f, 1.5f * FRAME_DT);
    EXPECT_FALSE(late.isPlaying()) << "the late clip played its 0.2 s after the resume";
    RunSeconds(0.2f);
    EXPECT_FALSE(once.isPlaying()) << "the clip ended 0.5 s of play after it started, pause apart";
    EXPECT_TRUE(loop.isPlaying());
    // The device is paused and resumed exactly once, and the sound started during the pause adds
    // no calls of its own.
    EXPECT_EQ(backend->pauseCalls, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(ListenerPauseTest, ApplicationPauseFreezesToo)
{
    AudioSource& loop = MakeSource();
    loop.clip = MakeClip(1.0f);
    loop.loop = true;
    loop.Play();
    RunSeconds(0.2f);
    const float at = loop.time();
    engine->SetApplicationPaused(true);
    RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(loop.time(), at);
    engine->SetApplicationPaused(false);
    // About 0.2 s plus 0.5 s stays within the 1 s clip, so the position cannot wrap and fall below
    // the saved one.
    RunSeconds(0.5f);
    EXPECT_GT(loop.time(), at);
}

TEST_F(AudioSourceTest, MasterVolumeReachesTheDeviceClamped)
{
    AudioListener::SetVolume(0.3f);
    RunFrames(1);
    EXPECT_FLOAT_EQ(backend->listenerGain, 0.3f);
    AudioListener::SetVolume(4.0f);
    RunFrames(1);
    EXPECT_FLOAT_EQ(backend->listenerGain, 1.0f);
    // Comparisons with NaN are false, so a plain clamp would let it through to the device; it
    // needs handling of its own.
    AudioListener::SetVolume(std::nanf(""));
    RunFrames(1);
    EXPECT_FLOAT_EQ(backend->listenerGain, 1.0f) << "a non-number falls back to full volume";
}

struct PlacementCase
{
    const char* name;
    Vector3 listenerEuler;   // degrees
    Vector3 sourcePosition;  // world, listener at (0, 0, 0)
    float spatialBlend;
    Vector3 expected;        // listener-local, as handed to the device
};
// A yaw of 90 degrees turns the listener's forward axis from +z to +x, so a source at x = 4 lies 4
// ahead. Blend scales the whole offset: (4, 0, 2) at 0.5 becomes (2, 0, 1).
const PlacementCase PLACEMENT_CASES[] = {
    {"3D source to the right", {0, 0, 0}, {4, 0, 0}, 1.0f, {4, 0, 0}},
    {"listener turned right sees it ahead", {0, 90, 0}, {4, 0, 0}, 1.0f, {0, 0, 4}},
    {"listener turned round sees it left", {0, 180, 0}, {4, 0, 0}, 1.0f, {-4, 0, 0}},
    {"2D source sits at the listener", {0, 0, 0}, {4, 0, 3}, 0.0f, {0, 0, 0}},
    {"half blend halves the offset", {0, 0, 0}, {4, 0, 2}, 0.5f, {2, 0, 1}},
};

TEST_F(AudioSourceTest, PositionIsListenerRelativeWithSpatialBlend)
{
    GameObject& camera = GameObject::Create("Camera");
    camera.AddComponent<AudioListener>();
    AudioClip* clip = MakeClip(5.0f);
    for (const PlacementCase& c : PLACEMENT_CASES)
    {
        SCOPED_TRACE(c.name);
        camera.transform().SetEulerAngles(c.listenerEuler);
        AudioSource& source = MakeSource();
        source.transform().SetPosition(c.sourcePosition);
        source.spatialBlend = c.spatialBlend;
        // Leaves the Doppler shift out, as only the position is under test.
        source.dopplerLevel = 0.0f;
        source.clip = clip;
        source.Play();
        RunFrames(2);
        const VoiceParams* p = backend->OnlyPlaying();
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(p->position.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(p->position.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(p->position.z, c.expected.z, 1e-3f);
        // The check above reads the single playing voice, so this source must be gone before the
        // next row starts another.
        Destroy(source.gameObject());
        RunFrames(1);
    }
}

TEST_F(AudioSourceTest, VolumeMuteAndDopplerShapeTheVoice)
{
    AudioSource& source = MakeSource();
    source.clip = MakeClip(5.0f);
    source.loop = true;
    source.volume = 0.6f;
    source.spatialBlend = 1.0f;
    source.transform().SetPosition({0, 0, 100});
    source.Play();
    source.PlayOneShot(MakeClip(5.0f), 0.5f);
    RunFrames(2);
    // The order of the backend's voices is not assumed. Both gains are collected and told apart by
    // size: 0.6 for the main clip and 0.6 * 0.5 = 0.3 for the one-shot. Neither is reduced by the
    // distance of 100 m.
    float gains[2] = {0, 0};
    int n = 0;
    for (const auto& v : backend->voices)
        if (v.isPlaying && n < 2)
            gains[n++] = v.params.gain;
    EXPECT_FLOAT_EQ(std::max(gains[0], gains[1]), 0.6f);
    EXPECT_FLOAT_EQ(std::min(gains[0], gains[1]), 0.3f) << "one-shot volume scales the source volume";

    // Stop also ends the one-shot, which leaves one voice for the checks that follow.
    source.Stop();
    source.Play();
    source.mute = true;
    RunFrames(1);
    // A muted source keeps its device voice and plays on at zero gain.
    ASSERT_NE(backend->OnlyPlaying(), nullptr);
    EXPECT_FLOAT_EQ(backend->OnlyPlaying()->gain, 0.0f);
    source.mute = false;

    // Approaching at 34.3 m/s (a tenth of the speed of sound) raises the pitch by 1/0.9.
    for (int i = 0; i < 10; ++i)
    {
        source.transform().SetPosition(source.transform().position() - Vector3(0, 0, 34.3f * FRAME_DT));
        RunFrames(1);
    }
    EXPECT_NEAR(backend->OnlyPlaying()->pitch, 1.0f / 0.9f, 2e-3f);
    // The same step towards the listener with a Doppler level of 0 must leave the pitch at exactly
    // 1.
    source.dopplerLevel = 0.0f;
    source.transform().SetPosition(source.transform().position() - Vector3(0, 0, 34.3f * FRAME_DT));
    RunFrames(1);
    EXPECT_FLOAT_EQ(backend->OnlyPlaying()->pitch, 1.0f);
}

TEST_F(AudioSourceTest, JumpsAreNoMotionForTheDopplerShift)
{
    AudioSource& source = MakeSource();
    source.clip = MakeClip(5.0f);
    source.loop = true;
    source.spatialBlend = 1.0f;
    source.transform().SetPosition({0, 0, 50});
    source.Play();
    RunFrames(2);
    // A reset car jumps 40 m in one frame.
    source.transform().SetPosition({0, 0, 10});
    // Taken as motion, 40 m in one frame would be 2400 m/s, far beyond the speed of sound, where
    // the Doppler formula gives no usable pitch.
    RunFrames(1);
    EXPECT_FLOAT_EQ(backend->OnlyPlaying()->pitch, 1.0f);

    // Silent for a second while carried 2 m (120 m/s if taken as one frame's motion), then
    // played again: no motion from the gap.
    source.Stop();
    RunFrames(2);
    source.transform().SetPosition({0, 0, 12});
    RunSeconds(1.0f);
    source.Play();
    // Had the 2 m counted as one frame's motion away from the listener, the pitch would drop to
    // about 343 / (343 + 120) = 0.74.
    RunFrames(1);
    EXPECT_FLOAT_EQ(backend->OnlyPlaying()->pitch, 1.0f);

    // Switching to another listener far away is no motion of the listener either.
    GameObject& a = GameObject::Create("CameraA");
    a.AddComponent<AudioListener>();
    RunFrames(2);
    a.SetActive(false);
    GameObject& b = GameObject::Create("CameraB");
    // Placed before the listener is added, so the new listener is at z = 30 from its first frame.
    // The source at z = 12 is then heard at 12 - 30 = -18.
    b.transform().SetPosition({0, 0, 30});
    b.AddComponent<AudioListener>();
    RunFrames(1);
    EXPECT_FLOAT_EQ(backend->OnlyPlaying()->pitch, 1.0f);
    EXPECT_NEAR(backend->OnlyPlaying()->position.z, -18.0f, 1e-4f) << "heard from the new listener";
}

}  // namespace
}  // namespace kb
