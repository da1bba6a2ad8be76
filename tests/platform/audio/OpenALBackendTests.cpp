/*
 * Listens to what the OpenAL backend really renders, and checks which backend InstallAudio picks.
 * LoopbackTest puts a loopback device behind the engine's AudioSystem; a test changes a source or
 * the listener, runs a frame so the change reaches the device, then calls Render to pull samples
 * and measure level and pitch. Running frames and rendering are separate steps, so each test
 * decides how far the engine and the device move. InstallAudioTest looks at the backend's name and
 * at the play state the engine reports.
 */
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/backend/openal/InstallAudio.h"
#include "platform/backend/openal/OpenALBackend.h"
#include "platform/core/GameObject.h"

namespace kb {
namespace {

constexpr int RATE = 44100;
// 16-bit steps; the device dithers, so silence measures about one step (about -90 dBFS).
constexpr double SILENCE_RMS = 4.0;

struct Rendered
{
    double leftRms = 0.0;
    double rightRms = 0.0;
    double hz = 0.0;  // from zero crossings of the mid signal
};

/// Renders through OpenAL Soft's loopback device: deterministic, no sound card needed.
class LoopbackTest : public test::EngineFixture
{
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so tests can use `device` without
    // checking it; TearDown still runs and copes with a null clip.
    void SetUp() override
    {
        EngineFixture::SetUp();
        std::string error;
        auto opened = OpenALBackend::OpenLoopback(AudioSystem::VOICE_COUNT, RATE, error);
        ASSERT_NE(opened, nullptr) << error;
        device = opened.get();
        engine->AddSystem<AudioSystem>(std::move(opened));
        clip = test::SineClip("sine441", 2.0f, 441.0f, RATE);
    }
    void TearDown() override
    {
        EngineFixture::TearDown();
        clip.reset();
    }

    /// Renders `seconds`, dropping the first 50 ms (the mixer ramps gains in), and measures.
    Rendered Render(float seconds)
    {
        // 2205 frames at 44100 Hz. They are rendered as well as the requested time, so
        // Render(0.05f) moves the device on by 100 ms.
        const int skip = RATE / 20;
        const int frames = int(seconds * RATE);
        std::vector<std::int16_t> pcm(std::size_t(frames + skip) * 2);
        device->RenderStereo(pcm.data(), frames + skip);
        Rendered r;
        int crossings = 0;
        double prevMid = 0.0;
        for (int i = skip; i < skip + frames; ++i)
        {
            double l = pcm[std::size_t(2 * i)], rr = pcm[std::size_t(2 * i + 1)];
            r.leftRms += l * l;
            r.rightRms += rr * rr;
            double mid = l + rr;
            // The first measured sample has no predecessor. Without the i > skip check, a negative
            // start would count as a crossing from the initial 0.
            if (i > skip && ((prevMid < 0.0) != (mid < 0.0)))
                ++crossings;
            prevMid = mid;
        }
        r.leftRms = std::sqrt(r.leftRms / frames);
        r.rightRms = std::sqrt(r.rightRms / frames);
        // A sine crosses zero twice per cycle: 661.5 Hz over 0.5 s gives about 661 crossings, and
        // 661 / 2 / 0.5 = 661 Hz. One crossing more or less shifts the result by 1 Hz there, but
        // by 2.5 Hz over 0.2 s.
        r.hz = crossings / 2.0 / seconds;
        return r;
    }

    OpenALBackend* device = nullptr;
    std::unique_ptr<AudioClip> clip;
};

TEST_F(LoopbackTest, PlayingSourceRendersItsPitchOnTheSideItIsPlaced)
{
    AudioSource& source = GameObject::Create("Source").AddComponent<AudioSource>();
    source.clip = clip.get();
    // At pitch 1.5 the 2 s clip lasts only 1.33 s, while this test renders 1.85 s in total, so
    // without looping the last measurement would run into silence.
    source.loop = true;
    source.pitch = 1.5f;
    source.spatialBlend = 1.0f;
    source.transform().SetPosition({3, 0, 0});
    source.Play();
    RunFrames(1);

    Rendered right = Render(0.5f);
    EXPECT_GT(right.rightRms, 300.0) << "non-silent";
    EXPECT_GT(right.rightRms, 2.0 * right.leftRms) << "a source to the right is louder on the right";
    // 441 Hz × 1.5; zero crossings over 0.5 s count to within a cycle or two.
    EXPECT_NEAR(right.hz, 661.5, 6.0);

    source.transform().SetPosition({-3, 0, 0});
    // The new position reaches the device when the engine runs a frame; rendering alone would keep
    // the old pan.
    RunFrames(1);
    Render(0.05f);  // let the pan ramp settle
    Rendered left = Render(0.5f);
    EXPECT_GT(left.leftRms, 2.0 * left.rightRms);
    EXPECT_NEAR(left.leftRms, right.rightRms, 0.1 * right.rightRms) << "the two sides mirror each other";

    // Further away is quieter (inverse distance from 1 m).
    source.transform().SetPosition({-12, 0, 0});
    RunFrames(1);
    Render(0.05f);
    Rendered far = Render(0.5f);
    // Gain falls as 1 / distance, so moving from 3 m to 12 m takes it from 1/3 to 1/12, a ratio of
    // 0.25.
    EXPECT_NEAR(far.leftRms / left.leftRms, 3.0 / 12.0, 0.05);
}

TEST_F(LoopbackTest, PauseAndMasterVolumeSilenceTheDevice)
{
    AudioSource& source = GameObject::Create("Source").AddComponent<AudioSource>();
    source.clip = clip.get();
    source.loop = true;
    source.Play();
    RunFrames(1);
    Rendered playing = Render(0.2f);
    // Fatal, because the level after resuming is judged against this one and a silent start would
    // make that comparison meaningless.
    ASSERT_GT(playing.leftRms, 1000.0);
    EXPECT_NEAR(playing.leftRms, playing.rightRms, 0.05 * playing.leftRms) << "a 2D source is centred";
    EXPECT_NEAR(playing.hz, 441.0, 6.0);

    AudioListener::SetPause(true);
    RunFrames(1);
    Rendered paused = Render(0.2f);
    // The device dithers its 16-bit output: silence reads as about one step of noise.
    EXPECT_LT(paused.leftRms + paused.rightRms, SILENCE_RMS);

    AudioListener::SetPause(false);
    RunFrames(1);
    Rendered resumed = Render(0.2f);
    EXPECT_NEAR(resumed.leftRms, playing.leftRms, 0.05 * playing.leftRms);

    // The source keeps playing here, so the silence has to come from the listener's volume and not
    // from a stopped voice.
    AudioListener::SetVolume(0.0f);
    RunFrames(1);
    Render(0.05f);
    Rendered muted = Render(0.2f);
    EXPECT_LT(muted.leftRms + muted.rightRms, SILENCE_RMS);
}

TEST_F(LoopbackTest, EndedClipLeavesTheDeviceSilent)
{
    auto shortClip = test::SineClip("short", 0.1f, 441.0f, RATE);
    AudioSource& source = GameObject::Create("Source").AddComponent<AudioSource>();
    source.PlayOneShot(shortClip.get());
    RunFrames(1);
    // Render takes 50 ms + 30 ms = 80 ms from the device, which still lies inside the 100 ms clip.
    EXPECT_GT(Render(0.03f).leftRms, 100.0);
    RunSeconds(0.2f);
    EXPECT_EQ(source.oneShotCount(), 0);
    Rendered after = Render(0.2f);
    EXPECT_LT(after.leftRms, SILENCE_RMS);
}

class InstallAudioTest : public test::EngineFixture
{
};

TEST_F(InstallAudioTest, HeadlessUsesTheNullBackendAndInstallsOnce)
{
    AudioSystem& audio = InstallAudio(*engine, true);
    EXPECT_STREQ(audio.backend().name(), "null");
    // The second call asks for a real device, yet the same system must come back: the first choice
    // stands.
    EXPECT_EQ(&InstallAudio(*engine, false), &audio) << "a second call keeps the first system";
}

TEST_F(InstallAudioTest, DeviceRunUsesOpenALWhenADeviceOpens)
{
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    // The null test comes first because building a std::string from a null pointer is undefined.
    if (drivers == nullptr || std::string(drivers) != "null")
        GTEST_SKIP() << "needs ALSOFT_DRIVERS=null (the test environment sets it)";
    AudioSystem& audio = InstallAudio(*engine, false);
    EXPECT_STREQ(audio.backend().name(), "openal");
    // The observable state is the engine's own, the same as with the null backend.
    auto clip = test::SineClip("short", 0.25f);
    AudioSource& source = GameObject::Create("Source").AddComponent<AudioSource>();
    source.clip = clip.get();
    source.Play();
    // 0.2 s falls short of the 0.25 s clip and the further 0.1 s passes its end, so the two checks
    // bracket the moment it stops.
    RunSeconds(0.2f);
    EXPECT_TRUE(source.isPlaying());
    RunSeconds(0.1f);
    EXPECT_FALSE(source.isPlaying());
}

}  // namespace
}  // namespace kb
