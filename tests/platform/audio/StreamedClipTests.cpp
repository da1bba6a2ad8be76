#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/AudioClipStream.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/backend/openal/OpenALBackend.h"
#include "platform/core/GameObject.h"

namespace kb {
namespace {
namespace fs = std::filesystem;

constexpr int RATE = 44100;
// One game frame of sample frames at the fixture's 60 frames a second.
constexpr int FRAME_SAMPLES = RATE / 60;

/// Writes 16-bit PCM as a plain WAV file.
void WriteWav(const fs::path& path, const std::vector<std::int16_t>& pcm, int channels, int rate)
{
    auto u32 = [](std::ofstream& out, std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& out, std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t bytes = std::uint32_t(pcm.size() * 2);
    out.write("RIFF", 4);
    u32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    u16(out, 1);
    u16(out, std::uint16_t(channels));
    u32(out, std::uint32_t(rate));
    u32(out, std::uint32_t(rate * channels * 2));
    u16(out, std::uint16_t(channels * 2));
    u16(out, 16);
    out.write("data", 4);
    u32(out, bytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(bytes));
}

/// A mono sine of whole cycles, so it loops without a step.
std::vector<std::int16_t> SinePcm(float seconds, float hz)
{
    std::vector<std::int16_t> pcm(std::size_t(seconds * RATE));
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = std::int16_t(std::lround(16000.0 * std::sin(2.0 * M_PI * hz * double(i) / RATE)));
    return pcm;
}

class StreamedClipFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("kerbside-streamed-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST_F(StreamedClipFolder, StreamedClipKeepsNoSamplesButKnowsItsLength)
{
    const fs::path file = folder / "music.wav";
    WriteWav(file, SinePcm(1.5f, 441.0f), 1, RATE);
    auto clip = AudioClip::OpenStreamed(file);
    ASSERT_TRUE(clip) << clip.error();
    EXPECT_TRUE(clip.value()->isStreamed());
    EXPECT_TRUE(clip.value()->data().empty());
    EXPECT_EQ(clip.value()->samples(), int(1.5f * RATE));
    EXPECT_NEAR(clip.value()->length(), 1.5f, 1e-4f);
}

TEST_F(StreamedClipFolder, ReadGoesRoundToTheStartOnlyWhenLooping)
{
    // A ramp 0..99 shows exactly which frames each read returns.
    std::vector<std::int16_t> ramp(100);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = std::int16_t(i);
    WriteWav(folder / "ramp.wav", ramp, 1, RATE);
    auto clip = AudioClip::OpenStreamed(folder / "ramp.wav");
    ASSERT_TRUE(clip) << clip.error();
    auto stream = AudioClipStream::Open(*clip.value());
    ASSERT_TRUE(stream) << stream.error();

    std::vector<std::int16_t> chunk(30);
    stream.value()->Seek(90);
    ASSERT_EQ(stream.value()->Read(chunk.data(), 30, true), 30) << "a looping read fills the chunk";
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(chunk[std::size_t(i)], (90 + i) % 100) << "frame " << i;

    stream.value()->Seek(90);
    EXPECT_EQ(stream.value()->Read(chunk.data(), 30, false), 10) << "without loop it stops at the end";
    EXPECT_EQ(chunk[9], 99);
    EXPECT_EQ(stream.value()->Read(chunk.data(), 30, false), 0);
}

TEST_F(StreamedClipFolder, MissingOrChangedFileNamesTheFile)
{
    const fs::path file = folder / "music.wav";
    auto missing = AudioClip::OpenStreamed(file);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("music.wav"), std::string::npos) << missing.error();

    WriteWav(file, SinePcm(0.5f, 441.0f), 1, RATE);
    auto clip = AudioClip::OpenStreamed(file);
    ASSERT_TRUE(clip) << clip.error();
    // Replaced by a stereo file after its header was read.
    WriteWav(file, std::vector<std::int16_t>(2000, 0), 2, RATE);
    auto stream = AudioClipStream::Open(*clip.value());
    ASSERT_FALSE(stream);
    EXPECT_NE(stream.error().find("music.wav"), std::string::npos) << stream.error();
}

TEST_F(StreamedClipFolder, LibraryStreamsOnlyLongClips)
{
    WriteWav(folder / "long_tune.wav", SinePcm(SoundLibrary::LONGEST_HELD_SECONDS + 1.0f, 441.0f), 1, RATE);
    WriteWav(folder / "short_tune.wav", SinePcm(1.0f, 441.0f), 1, RATE);
    SoundLibrary::SetDirectory(folder);
    AudioClip* longClip = SoundLibrary::Get("long_tune");
    AudioClip* shortClip = SoundLibrary::Get("short_tune");
    SoundLibrary::SetDirectory({});
    ASSERT_NE(longClip, nullptr);
    ASSERT_NE(shortClip, nullptr);
    EXPECT_TRUE(longClip->isStreamed());
    EXPECT_NEAR(longClip->length(), SoundLibrary::LONGEST_HELD_SECONDS + 1.0f, 1e-3f);
    EXPECT_FALSE(shortClip->isStreamed());
    EXPECT_EQ(shortClip->data().size(), std::size_t(RATE));
}

/// Plays streamed clips through OpenAL Soft's loopback device, one game frame of samples per
/// engine frame, as a running game keeps the two in step.
class StreamedLoopbackTest : public test::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        folder = fs::temp_directory_path() /
                 ("kerbside-streamed-loopback-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(folder);
        std::string error;
        auto opened = OpenALBackend::OpenLoopback(AudioSystem::VOICE_COUNT, RATE, error);
        ASSERT_NE(opened, nullptr) << error;
        device = opened.get();
        engine->AddSystem<AudioSystem>(std::move(opened));
        // 0.5 s is 220.5 cycles of 441 Hz: use 440 Hz, 220 whole cycles, so the loop is smooth.
        WriteWav(folder / "tune.wav", SinePcm(0.5f, 440.0f), 1, RATE);
        auto openedClip = AudioClip::OpenStreamed(folder / "tune.wav");
        ASSERT_TRUE(openedClip) << openedClip.error();
        clip = std::move(openedClip).value();
        source = &GameObject::Create("Music").AddComponent<AudioSource>();
        source->clip = clip.get();
    }
    void TearDown() override
    {
        EngineFixture::TearDown();
        clip.reset();
        fs::remove_all(folder);
    }

    /// Runs `frames` engine frames, rendering one frame of samples after each; returns the
    /// quietest 5 ms window's RMS and the mean RMS.
    std::pair<double, double> Play(int frames)
    {
        std::vector<std::int16_t> pcm(std::size_t(FRAME_SAMPLES) * 2 * std::size_t(frames));
        for (int f = 0; f < frames; ++f)
        {
            RunFrames(1);
            device->RenderStereo(pcm.data() + std::size_t(f) * FRAME_SAMPLES * 2, FRAME_SAMPLES);
        }
        return Measure(pcm);
    }
    static std::pair<double, double> Measure(const std::vector<std::int16_t>& pcm)
    {
        const std::size_t window = RATE / 200 * 2;
        double quietest = 1e9, total = 0.0;
        for (std::size_t start = 0; start + window <= pcm.size(); start += window)
        {
            double sum = 0.0;
            for (std::size_t i = start; i < start + window; ++i)
                sum += double(pcm[i]) * double(pcm[i]);
            quietest = std::min(quietest, std::sqrt(sum / double(window)));
            total += sum;
        }
        return {quietest, std::sqrt(total / double(pcm.size()))};
    }

    fs::path folder;
    OpenALBackend* device = nullptr;
    std::unique_ptr<AudioClip> clip;
    AudioSource* source = nullptr;
};

// A sine of 16000 at full volume measures about 11300 RMS a side before the pan law; every
// 5 ms window of a seamless loop stays near the mean, a gap drops one to the noise floor.
constexpr double LOUD_WINDOW_RMS = 2000.0;
constexpr double SILENCE_RMS = 4.0;

TEST_F(StreamedLoopbackTest, LoopingStreamHasNoGapAcrossManyLoops)
{
    source->loop = true;
    source->Play();
    Play(6);  // the mixer ramps gains in over the first frames
    // 3 s: six passes of the clip and many refills of the queue.
    auto [quietest, mean] = Play(180);
    EXPECT_GT(mean, LOUD_WINDOW_RMS);
    EXPECT_GT(quietest, 0.8 * mean) << "a 5 ms window went quiet: the loop or a refill left a gap";
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(StreamedLoopbackTest, StreamSurvivesPauseAndVolumeChange)
{
    source->loop = true;
    source->Play();
    Play(6);
    const double playing = Play(30).second;
    ASSERT_GT(playing, LOUD_WINDOW_RMS);

    AudioListener::SetPause(true);
    Play(2);
    EXPECT_LT(Play(60).second, SILENCE_RMS) << "paused for a second: silent";
    AudioListener::SetPause(false);
    Play(2);
    auto [quietest, resumed] = Play(60);
    EXPECT_NEAR(resumed, playing, 0.05 * playing) << "plays on after the pause";
    EXPECT_GT(quietest, 0.8 * resumed);

    source->volume = 0.5f;
    Play(3);
    EXPECT_NEAR(Play(60).second, 0.5 * playing, 0.05 * playing);
}

TEST_F(StreamedLoopbackTest, StreamPlaysOnAfterAFrameLongerThanItsQueue)
{
    source->loop = true;
    source->Play();
    Play(6);
    // Two seconds with no frame: more than the queued buffers hold, so the device runs dry.
    const int queuedFrames = OpenALBackend::STREAM_BUFFERS * OpenALBackend::STREAM_CHUNK_FRAMES;
    std::vector<std::int16_t> stall(std::size_t(queuedFrames + RATE) * 2);
    device->RenderStereo(stall.data(), queuedFrames + RATE);
    Play(6);
    EXPECT_GT(Play(30).first, 0.8 * LOUD_WINDOW_RMS) << "the next frames refill and restart the voice";
}

TEST_F(StreamedLoopbackTest, StreamWithoutLoopEndsAndCanRestart)
{
    source->loop = false;
    source->Play();
    Play(6);
    EXPECT_GT(Play(12).second, LOUD_WINDOW_RMS);
    Play(30);  // past the clip's 0.5 s
    EXPECT_FALSE(source->isPlaying());
    EXPECT_LT(Play(30).second, SILENCE_RMS);

    source->Play();
    Play(6);
    EXPECT_GT(Play(12).first, LOUD_WINDOW_RMS) << "starts again from the beginning";
}

TEST_F(StreamedLoopbackTest, HeldClipGivenToTheDeviceKeepsNoSamplesYetPlaysAndRestarts)
{
    WriteWav(folder / "held_beep.wav", SinePcm(0.5f, 440.0f), 1, RATE);
    SoundLibrary::SetDirectory(folder);
    AudioClip* beep = SoundLibrary::Get("held_beep");
    SoundLibrary::SetDirectory({});
    ASSERT_NE(beep, nullptr);
    EXPECT_FALSE(beep->isStreamed());
    EXPECT_TRUE(beep->data().empty()) << "the device holds the one copy";
    EXPECT_EQ(beep->samples(), RATE / 2);

    source->clip = beep;
    source->loop = false;
    source->Play();
    Play(6);
    EXPECT_GT(Play(12).first, LOUD_WINDOW_RMS);
    Play(30);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    Play(6);
    EXPECT_GT(Play(12).first, LOUD_WINDOW_RMS) << "restarts from the device's copy";

    // Another device never had it: the clip's file gives the samples again.
    std::string error;
    auto other = OpenALBackend::OpenLoopback(4, RATE, error);
    ASSERT_NE(other, nullptr) << error;
    other->StartVoice(0, *beep, 0.0f, VoiceParams{});
    std::vector<std::int16_t> pcm(std::size_t(RATE / 4) * 2);
    other->RenderStereo(pcm.data(), RATE / 4);
    EXPECT_GT(Measure(pcm).second, LOUD_WINDOW_RMS);
}

}  // namespace
}  // namespace kb
