/*
 * Checks the generated game sounds, the recipe files that describe them and the library that finds
 * them by name. SoundSetTest synthesises the set once and shares it between its tests, which
 * compare it with the files in the build folder and with expected ranges for length, level and
 * spectrum. The recipe tests write small files to the temp folder and put them through the same
 * load and synthesise steps. SoundLibrary's folder is state shared by the whole process, so the
 * test that redirects it must put it back before it ends.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <cstdlib>

#include <gtest/gtest.h>

#include "Analysis.h"
#include "SoundSet.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundLibrary.h"

namespace kb {
namespace {

namespace fs = std::filesystem;
using soundgen::ClipStats;
using soundgen::GeneratedClip;

/// Share of the steps between neighbouring samples inside channel `c` that are smaller than
/// the step across the loop's seam (last sample to first). A seamless loop's seam is an
/// ordinary step; a click makes it the largest of all (share 1).
double SeamRank(const std::vector<std::int16_t>& pcm, int channels, int c)
{
    // Frames per channel. At least two are needed, since the result is divided by n - 1.
    const std::size_t n = pcm.size() / std::size_t(channels);
    auto at = [&](std::size_t i) { return int(pcm[i * std::size_t(channels) + std::size_t(c)]); };
    // For 0, 3, 5, 4 the seam is 4 and the steps 3, 2, 1 are all smaller, giving 1. For 0, 3, 5, 2
    // the seam is 2 and no step is smaller, giving 0.
    const int seam = std::abs(at(0) - at(n - 1));
    std::size_t smaller = 0;
    for (std::size_t i = 1; i < n; ++i)
        smaller += std::abs(at(i) - at(i - 1)) < seam ? 1 : 0;
    return double(smaller) / double(n - 1);
}

// Clamps to -1..1 and scales by 32767, so the result stays within -32767..32767; 0.5 becomes
// 16384, as lround rounds halves away from zero. The comparison with the build's files is exact,
// so scale and rounding must match the way those files were written.
std::vector<std::int16_t> ToPcm(const std::vector<float>& samples)
{
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        pcm[i] = std::int16_t(std::lround(std::fmax(-1.0f, std::fmin(1.0f, samples[i])) * 32767.0f));
    return pcm;
}

/// The build's generated sound set, read once for all tests.
class SoundSetTest : public ::testing::Test
{
protected:
    // Runs once before the suite's first test, so the synthesis is paid for once. The vector is
    // allocated before anything can fail, which lets tests dereference the pointer even after a
    // reported failure.
    static void SetUpTestSuite()
    {
        s_synthesised = new std::vector<GeneratedClip>();
        Result<soundgen::SoundSetRecipe> recipe = soundgen::LoadSoundSetRecipe(KB_SOUNDSET_JSON);
        // Copied first because a failed load skips SynthesiseSoundSet, which otherwise reports
        // through this same string.
        std::string error = recipe.error();
        if (!recipe || !soundgen::SynthesiseSoundSet(recipe.value(), *s_synthesised, error))
            ADD_FAILURE() << error;
    }
    static void TearDownTestSuite()
    {
        delete s_synthesised;
        s_synthesised = nullptr;
    }
    // Static because GoogleTest builds a new fixture object for each test, while this data has to
    // outlive them. Tests must leave it unchanged.
    static std::vector<GeneratedClip>* s_synthesised;
};
std::vector<GeneratedClip>* SoundSetTest::s_synthesised = nullptr;

// Accepted ranges for one clip, checked on each of its channels. Equal minimum and maximum seconds
// pin the length, give or take 1 ms.
struct Expectation
{
    float minSeconds, maxSeconds;
    float minCentroidHz, maxCentroidHz;
    float dominantHz;  // 0: not checked
};
// Keyed by clip name. A clip added to or removed from the recipe file needs the same change here:
// one test compares the two counts and another looks up each synthesised name.
const std::map<std::string, Expectation> EXPECTATIONS = {
    {"engine_loop", {1.0f, 1.0f, 150.0f, 1500.0f, 0.0f}},
    {"turbo_whistle", {1.0f, 1.0f, 1800.0f, 4000.0f, 2400.0f}},
    {"transmission_whine", {1.0f, 1.0f, 500.0f, 1500.0f, 700.0f}},
    {"tire_skid", {2.0f, 2.0f, 900.0f, 3000.0f, 0.0f}},
    {"scrape_hard_loop", {1.5f, 1.5f, 1000.0f, 8000.0f, 0.0f}},
    {"scrape_soft_loop", {1.5f, 1.5f, 100.0f, 800.0f, 0.0f}},
    {"scratch", {0.2f, 0.5f, 2500.0f, 8000.0f, 0.0f}},
    {"impact_hard", {0.3f, 1.0f, 40.0f, 2000.0f, 0.0f}},
    {"impact_soft", {0.3f, 1.0f, 30.0f, 600.0f, 0.0f}},
    {"wheel_bump", {0.1f, 0.5f, 30.0f, 800.0f, 0.0f}},
    {"wind_loop", {3.0f, 5.0f, 150.0f, 1200.0f, 0.0f}},
    {"button_click", {0.03f, 0.15f, 800.0f, 4000.0f, 0.0f}},
    {"purchase", {0.5f, 1.2f, 900.0f, 4000.0f, 0.0f}},
    {"general_effect", {0.3f, 1.0f, 300.0f, 6000.0f, 0.0f}},
    {"coin", {0.3f, 0.8f, 900.0f, 3000.0f, 0.0f}},
    {"punch", {0.2f, 0.5f, 40.0f, 1500.0f, 0.0f}},
    {"indicator_tick", {0.8f, 0.8f, 400.0f, 3000.0f, 0.0f}},
    {"engine_start", {1.5f, 2.5f, 60.0f, 1500.0f, 0.0f}},
    {"menu_music", {30.0f, 60.0f, 150.0f, 2000.0f, 0.0f}},
    {"sensor_beep", {0.05f, 0.1f, 2000.0f, 2600.0f, 2300.0f}},
    {"sensor_tone", {0.5f, 0.5f, 2000.0f, 2600.0f, 2300.0f}},
    {"horn_small", {0.5f, 0.8f, 400.0f, 2500.0f, 500.0f}},
    {"horn_medium", {0.5f, 0.8f, 300.0f, 2000.0f, 400.0f}},
    {"horn_large", {0.5f, 0.8f, 250.0f, 1600.0f, 300.0f}},
};

TEST_F(SoundSetTest, BuildFolderHoldsEveryClipExactlyAsSynthesisedNow)
{
    ASSERT_FALSE(SoundLibrary::Directory().empty()) << "the build makes <build>/sounds before the tests";
    ASSERT_EQ(s_synthesised->size(), EXPECTATIONS.size()) << "every clip the game names is in the recipe file";
    for (const GeneratedClip& made : *s_synthesised)
    {
        SCOPED_TRACE(made.name);
        // Looked up by name as the game does, so this covers the library's search as well as the
        // file's contents.
        AudioClip* file = SoundLibrary::Get(made.name);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->channels(), made.channels);
        EXPECT_EQ(file->frequency(), made.frequency);
        // The comparison is strict: a clip of exactly LONGEST_HELD_SECONDS is held, and a longer
        // one is streamed.
        EXPECT_EQ(file->isStreamed(), file->length() > SoundLibrary::LONGEST_HELD_SECONDS);
        // A streamed clip (the music) holds no samples: read its file whole to compare (a held
        // one given to an audio device reads its file again).
        std::unique_ptr<AudioClip> wholeFile;
        if (file->isStreamed())
        {
            auto loaded = AudioClip::Load(file->streamPath());
            ASSERT_TRUE(loaded) << loaded.error();
            wholeFile = std::move(loaded).value();
        }
        const AudioClip& samples = wholeFile != nullptr ? *wholeFile : *file;
        // The build's run of the generator and this one agree sample for sample.
        EXPECT_TRUE(samples.ReadSamples() == ToPcm(made.samples)) << "the generator is not deterministic";
    }
}

TEST_F(SoundSetTest, LevelsSpectraAndLoopSeamsAreSane)
{
    for (const GeneratedClip& made : *s_synthesised)
    {
        SCOPED_TRACE(made.name);
        auto it = EXPECTATIONS.find(made.name);
        ASSERT_NE(it, EXPECTATIONS.end()) << "every clip has expectations here";
        const Expectation& e = it->second;
        const std::vector<std::int16_t> pcm = ToPcm(made.samples);
        // The vector counts samples of all channels together, so 88200 samples in stereo at 44100
        // Hz make 1 s, not 2.
        const float seconds = float(pcm.size()) / float(made.channels) / float(made.frequency);
        EXPECT_GE(seconds, e.minSeconds - 1e-3f);
        EXPECT_LE(seconds, e.maxSeconds + 1e-3f);
        for (int c = 0; c < made.channels; ++c)
        {
            // Each channel is measured alone, so a silent or offset side cannot hide behind a good
            // one.
            ClipStats s = soundgen::Analyse(pcm, made.channels, c, made.frequency);
            EXPECT_EQ(s.clippedSamples, 0);
            EXPECT_LE(s.peak, 0.95f) << "headroom below full scale";
            EXPECT_GE(s.peak, 0.5f) << "loud enough to mix";
            EXPECT_GT(s.rms, 0.01f) << "not near silence (-40 dBFS)";
            EXPECT_LT(std::fabs(s.dc), 0.002f) << "no DC offset";
            EXPECT_GE(s.centroidHz, e.minCentroidHz);
            EXPECT_LE(s.centroidHz, e.maxCentroidHz);
            if (e.dominantHz > 0.0f)
            {
                // The tolerance grows with the pitch: 3% is 72 Hz at 2400 Hz but 9 Hz at 300 Hz.
                EXPECT_NEAR(s.dominantHz, e.dominantHz, 0.03f * e.dominantHz);
            }
            if (made.isLoop)
            {
                // The seam is ranked against the clip's own steps because a loud or bright loop
                // has large steps everywhere, so no fixed limit would suit them all. In a loop of
                // 44100 frames, at least 45 steps must be as large as the seam to pass.
                EXPECT_LT(SeamRank(pcm, made.channels, c), 0.999) << "the loop's seam is an ordinary step, no click";
            }
            else
            {
                EXPECT_LT(s.seamStep, 0.01f) << "a one-shot starts and ends at rest";
            }
        }
    }
}

TEST_F(SoundSetTest, EngineLoopKeepsItsHarmonicsAcrossThePitchRange)
{
    // At pitch 0.25 the firing order sits at 30 Hz, at 1.5 at 180 Hz. The loop must carry
    // enough energy in harmonics above the firing order to stay audible on small speakers at
    // idle, without so much top that full revs turn into hiss.
    const GeneratedClip* engine = nullptr;
    for (const GeneratedClip& c : *s_synthesised)
        if (c.name == "engine_loop")
            engine = &c;
    ASSERT_NE(engine, nullptr);
    // One channel's worth of spectrum; the 32768 here must match the divisor in `band`, which
    // turns a bin number back into a frequency.
    std::vector<float> spectrum = soundgen::Spectrum(engine->samples, 0, 32768);
    auto band = [&](float lo, float hi) {
        double sum = 0.0;
        for (std::size_t k = 0; k < spectrum.size(); ++k)
        {
            // Bins are frequency / 32768 apart, about 1.35 Hz for a 44100 Hz clip, so a band 10 Hz
            // wide covers about seven of them.
            float hz = float(k) * float(engine->frequency) / 32768.0f;
            // The upper edge is left out, so neighbouring bands such as 115..125 and 125..135
            // never count a bin twice. Magnitudes are squared to add up energy.
            if (hz >= lo && hz < hi)
                sum += double(spectrum[k]) * spectrum[k];
        }
        return sum;
    };
    const double total = band(20.0f, 20000.0f);
    // Pitch scales every frequency: at 0.25 this band is heard at 100..1000 Hz.
    EXPECT_GT(band(400.0f, 4000.0f) / total, 0.15) << "harmonics that survive pitching down to 0.25";
    // At pitch 1.5 this band starts at 9000 Hz, so even a modest share of energy here would be
    // heard as hiss.
    EXPECT_LT(band(6000.0f, 20000.0f) / total, 0.02) << "little top to turn harsh at pitch 1.5";
    // Firing order and its multiples stand out: 120 Hz against its neighbourhood.
    EXPECT_GT(band(115.0f, 125.0f), 4.0 * band(125.0f, 135.0f));
}

// One broken recipe file and the text its error has to contain.
struct RecipeErrorCase
{
    const char* name;
    const char* json;
    // Matched as a substring, so a case may give just the path of the field or the wording after
    // it too.
    const char* field;  // what the message must name
};
const RecipeErrorCase RECIPE_ERROR_CASES[] = {
    {"not JSON", "{ clips: [", "not valid JSON"},
    {"no clip list", R"({"clips": 3})", "clips"},
    {"unknown recipe", R"({"clips": [{"name": "a", "recipe": "banjo", "seed": 1}]})", "clips[0].recipe"},
    {"unsafe name", R"({"clips": [{"name": "../a", "recipe": "coin", "seed": 1}]})", "clips[0].name"},
    {"name twice", R"({"clips": [{"name": "a", "recipe": "coin", "seed": 1}, {"name": "a", "recipe": "coin", "seed": 2}]})",
     "clips[1].name"},
    {"negative seed", R"({"clips": [{"name": "a", "recipe": "coin", "seed": -4}]})", "clips[0].seed"},
    {"zero length", R"({"clips": [{"name": "a", "recipe": "coin", "seed": 1, "params": {"seconds": 0}}]})",
     "clips[0].params.seconds"},
    {"text for a number", R"({"clips": [{"name": "a", "recipe": "coin", "seed": 1, "params": {"seconds": "long"}}]})",
     "clips[0].params.seconds"},
    {"misspelt parameter", R"({"clips": [{"name": "a", "recipe": "coin", "seed": 1, "params": {"secnods": 1}}]})",
     "clips[0].params.secnods: recipe 'coin' has no such parameter"},
    {"truncated file", R"({"clips": [{"name": "a", "recipe": "co)", "not valid JSON: "},
    {"clip not an object", R"({"clips": ["coin"]})", "clips[0]: is string, expected an object"},
    {"missing seed", R"({"clips": [{"name": "a", "recipe": "coin"}]})", "clips[0].seed: missing"},
    {"seed as a fraction", R"({"clips": [{"name": "a", "recipe": "coin", "seed": 1.5}]})",
     "clips[0].seed: 1.5 is not a whole number >= 0"},
    {"params not an object", R"({"clips": [{"name": "a", "recipe": "coin", "seed": 1, "params": [1]}]})",
     "clips[0].params: is array, expected an object"},
    {"length too long", R"({"clips": [{"name": "a", "recipe": "coin", "seed": 1, "params": {"seconds": 500}}]})",
     "clips[0].params.seconds: 500 is outside 0..120"},
};

TEST(SoundSetRecipe, BadRecipeFilesNameTheFileAndField)
{
    // One file serves all the cases, as opening it for writing empties it each time.
    const fs::path file = fs::temp_directory_path() / "kb_soundset_bad.json";
    for (const RecipeErrorCase& c : RECIPE_ERROR_CASES)
    {
        SCOPED_TRACE(c.name);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the loader opens the file.
        std::ofstream(file) << c.json;
        Result<soundgen::SoundSetRecipe> recipe = soundgen::LoadSoundSetRecipe(file);
        std::vector<GeneratedClip> clips;
        std::string error = recipe.error();
        // Some faults may show up while loading and others while synthesising; either stage may
        // refuse the file, and `error` then holds that stage's message.
        const bool ok = recipe && soundgen::SynthesiseSoundSet(recipe.value(), clips, error);
        EXPECT_FALSE(ok);
        // rfind with start position 0 can match only at the very beginning, so this asks for the
        // file's path as a prefix, not just somewhere in the message.
        EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
    fs::remove(file);
}

TEST(SoundSetRecipe, LoopsStaySeamlessAtAnyLength)
{
    // Tonal parts are rounded to whole cycles per loop, so a designer may pick any length.
    const fs::path file = fs::temp_directory_path() / "kb_soundset_lengths.json";
    // The lengths are awkward on purpose: 0.77 s at 97 Hz is 74.69 cycles, so without rounding the
    // loop would break off partway through a cycle and click at the seam.
    std::ofstream(file) << R"({"clips": [
        {"name": "e", "recipe": "engine_loop", "seed": 1, "params": {"seconds": 0.77, "firingHz": 97}},
        {"name": "t", "recipe": "turbo_whistle", "seed": 2, "params": {"seconds": 1.3}},
        {"name": "w", "recipe": "transmission_whine", "seed": 3, "params": {"seconds": 0.61}}]})";
    Result<soundgen::SoundSetRecipe> recipe = soundgen::LoadSoundSetRecipe(file);
    ASSERT_TRUE(recipe.ok()) << recipe.error();
    std::vector<GeneratedClip> clips;
    std::string error;
    ASSERT_TRUE(soundgen::SynthesiseSoundSet(recipe.value(), clips, error)) << error;
    for (const GeneratedClip& c : clips)
    {
        SCOPED_TRACE(c.name);
        // Read as one channel; a recipe that makes stereo would need its own channel count here,
        // or neighbouring samples would come from different sides.
        EXPECT_LT(SeamRank(ToPcm(c.samples), 1, 0), 0.999);
    }
    fs::remove(file);
}

TEST(AudioClipLoad, BadFilesFailWithTheFileNamed)
{
    const fs::path folder = fs::temp_directory_path() / "kb_audio_clip_load";
    fs::create_directories(folder);
    const fs::path damaged = folder / "damaged.wav";
    std::ofstream(damaged, std::ios::binary) << "RIFF\x10\0\0\0WAVEfmt garbage";
    const fs::path missing = folder / "missing.wav";
    // Clears a leftover from an earlier run; removing a file that does not exist is not an error.
    fs::remove(missing);
    for (const fs::path& path : {damaged, missing})
    {
        SCOPED_TRACE(path.string());
        auto loaded = AudioClip::Load(path);
        EXPECT_FALSE(loaded.ok());
        // The full path is looked for, so the message tells which file failed even where names
        // repeat between folders.
        EXPECT_NE(loaded.error().find(path.string()), std::string::npos) << loaded.error();
    }
    fs::remove_all(folder);
}

TEST(SoundLibraryLookup, UnknownOrUnsafeNamesGiveNoClip)
{
    EXPECT_EQ(SoundLibrary::Get("no_such_sound"), nullptr);
    EXPECT_EQ(SoundLibrary::Get("no_such_sound"), nullptr) << "asked again: still none (warned once)";
    // In a folder called sounds this path leads back to a clip that does exist, as the last check
    // shows, so the name itself has to be refused.
    EXPECT_EQ(SoundLibrary::Get("../sounds/engine_loop"), nullptr) << "names cannot leave the sound folder";
    EXPECT_EQ(SoundLibrary::Get(""), nullptr);
    EXPECT_NE(SoundLibrary::Get("engine_loop"), nullptr);
}

TEST(SoundLibraryLookup, EnvironmentFolderComesFirstAndABadOneFallsBack)
{
    // Remembered before the redirection, both as the source of the probe clip and as the folder
    // the fallback must return to.
    const fs::path buildFolder = SoundLibrary::Directory();
    ASSERT_FALSE(buildFolder.empty());
    const fs::path folder = fs::temp_directory_path() / "kb_sound_library_env";
    fs::create_directories(folder);
    // Copied under a name the generated set does not use, so finding it proves that the lookup
    // went to the environment's folder.
    fs::copy_file(buildFolder / "coin.wav", folder / "env_probe.wav", fs::copy_options::overwrite_existing);

    setenv("KB_SOUNDS_DIR", folder.c_str(), 1);
    // An empty path makes the library choose its folder afresh. It has to follow setenv, or the
    // new value would not be taken up.
    SoundLibrary::SetDirectory({});
    EXPECT_EQ(SoundLibrary::Directory(), folder);
    EXPECT_NE(SoundLibrary::Get("env_probe"), nullptr);

    setenv("KB_SOUNDS_DIR", (folder / "not_there").c_str(), 1);
    SoundLibrary::SetDirectory({});
    // Both sides are made canonical because one folder can be spelled in several ways, for example
    // through a symbolic link.
    EXPECT_EQ(fs::canonical(SoundLibrary::Directory()), fs::canonical(buildFolder))
        << "a KB_SOUNDS_DIR that is no folder is passed over";

    // The variable goes first and the folder is chosen again after it, so later tests in this
    // process find the build's sounds and not the folder deleted below.
    unsetenv("KB_SOUNDS_DIR");
    SoundLibrary::SetDirectory({});
    fs::remove_all(folder);
}

}  // namespace
}  // namespace kb
