// kb_soundgen RECIPES.json OUT_DIR [--report]: writes every clip of the recipe file as a
// 16-bit WAV file into OUT_DIR, and manifest.txt listing them, last (the build's stamp).
// --report prints the level and spectrum figures of each clip as written.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <sndfile.h>

#include "Analysis.h"
#include "SoundSet.h"

namespace {
namespace fs = std::filesystem;
using kb::soundgen::GeneratedClip;

// Converts to 16 bits with rounding: 1.0 becomes 32767, -1.0 becomes -32767 and 0.5 becomes 16384.
std::vector<std::int16_t> ToPcm(const std::vector<float>& samples)
{
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        // Clamping comes before scaling, because a value beyond full scale would not fit in
        // int16_t and could flip sign.
        float v = std::fmax(-1.0f, std::fmin(1.0f, samples[i]));
        pcm[i] = std::int16_t(std::lround(v * 32767.0f));
    }
    return pcm;
}

// Returns false after printing the reason. The target is only touched by the final rename, so a
// failed write leaves any earlier file there as it was.
bool WriteWav(const fs::path& path, const GeneratedClip& clip, const std::vector<std::int16_t>& pcm)
{
    // Written beside the target and renamed, so an interrupted build never leaves half a file.
    fs::path temp = path;
    temp += ".tmp";
    SF_INFO info{};
    info.samplerate = clip.frequency;
    info.channels = clip.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(temp.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
    {
        std::fprintf(stderr, "soundgen: cannot write %s: %s\n", temp.c_str(), sf_strerror(nullptr));
        return false;
    }
    // libsndfile counts frames here, not single samples: 88200 stereo values are 44100 frames. A
    // smaller count returned means a short write.
    sf_count_t frames = sf_count_t(pcm.size()) / clip.channels;
    bool ok = sf_writef_short(file, pcm.data(), frames) == frames;
    // Closing completes the WAV header, so it has to happen before the rename.
    sf_close(file);
    std::error_code ec;
    if (ok)
        fs::rename(temp, path, ec);
    if (!ok || ec)
    {
        std::fprintf(stderr, "soundgen: writing %s failed\n", path.c_str());
        return false;
    }
    return true;
}

// Amplitude ratio to decibels: 1.0 gives 0 and 0.5 about -6. Silence gets a fixed floor, since
// log10(0) is minus infinity.
double Db(double v) { return v > 0.0 ? 20.0 * std::log10(v) : -999.0; }
}  // namespace

// Exit code 2 means bad usage and 1 a failed step. Recipes are loaded and all clips synthesised
// before the output directory is created, so a bad recipe file writes nothing.
int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: kb_soundgen RECIPES.json OUT_DIR [--report]\n");
        return 2;
    }
    const fs::path out = argv[2];
    const bool report = argc > 3 && std::string(argv[3]) == "--report";
    kb::Result<kb::soundgen::SoundSetRecipe> recipe = kb::soundgen::LoadSoundSetRecipe(argv[1]);
    std::vector<GeneratedClip> clips;
    std::string error = recipe.error();
    // The order matters: value() is read only once loading has succeeded. error already holds the
    // load message, and synthesis replaces it with its own on failure.
    if (!recipe || !kb::soundgen::SynthesiseSoundSet(recipe.value(), clips, error))
    {
        std::fprintf(stderr, "soundgen: %s\n", error.c_str());
        return 1;
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec)
    {
        std::fprintf(stderr, "soundgen: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    std::string manifest;
    if (report)
        std::printf("%-20s %5s %6s %7s %7s %9s %9s %9s %8s %8s\n", "clip", "ch", "sec", "peakdB", "rmsdB", "dc",
                    "seam", "maxstep", "centroid", "dominant");
    for (const GeneratedClip& clip : clips)
    {
        std::vector<std::int16_t> pcm = ToPcm(clip.samples);
        // The first failure ends the run before the manifest is written, so a manifest from an
        // earlier run keeps its old contents.
        if (!WriteWav(out / (clip.name + ".wav"), clip, pcm))
            return 1;
        manifest += clip.name + ".wav\n";
        if (report)
            for (int c = 0; c < clip.channels; ++c)
            {
                // Analyses the rounded 16-bit data, one channel at a time, so the figures include
                // clamping and a stereo clip prints two rows.
                kb::soundgen::ClipStats s = kb::soundgen::Analyse(pcm, clip.channels, c, clip.frequency);
                std::printf("%-20s %5d %6.2f %7.1f %7.1f %9.6f %9.5f %9.5f %8.0f %8.0f\n", clip.name.c_str(), c,
                            double(pcm.size()) / clip.channels / clip.frequency, Db(s.peak), Db(s.rms), double(s.dc),
                            double(s.seamStep), double(s.maxStep), double(s.centroidHz), double(s.dominantHz));
            }
    }
    // Reached only when every clip has been written; names are listed in recipe order, one per
    // line.
    std::ofstream(out / "manifest.txt") << manifest;
    return 0;
}
