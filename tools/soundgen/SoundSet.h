#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace kb::soundgen {

/// One synthesised clip: float samples in [-1, 1], interleaved when stereo.
struct GeneratedClip
{
    std::string name;       ///< file stem, the name SoundLibrary::Get takes
    int channels = 1;
    int frequency = 44100;  ///< Hz
    bool isLoop = false;    ///< made to repeat seamlessly
    std::vector<float> samples;
};

/// One entry of the recipe file: which recipe makes the clip, its seed, and the parameters
/// that differ from the recipe's defaults (all positive numbers: seconds, Hz, bpm).
struct ClipRecipe
{
    std::string name;
    std::string recipe;
    std::uint64_t seed = 0;
    std::map<std::string, float> params;
    /// A parameter's value, or `defaultValue` when the file does not set it.
    float Get(const std::string& key, float defaultValue) const;
    /// Parameters the recipe asked for (a file key it never asks for is a mistake).
    mutable std::set<std::string> read;
};

/// The whole sound set as the recipe file describes it.
struct SoundSetRecipe
{
    std::string sourceFile;  ///< the file it was read from, for messages
    std::vector<ClipRecipe> clips;
};

/// Reads and checks assets/sounds/soundset.json; the message of a failure names the file and field.
Result<SoundSetRecipe> LoadSoundSetRecipe(const std::filesystem::path& path);
/// Makes every clip, in file order; false with `error` when a clip sets a parameter its recipe
/// does not have (a misspelt key would otherwise be ignored).
bool SynthesiseSoundSet(const SoundSetRecipe& recipe, std::vector<GeneratedClip>& out, std::string& error);
/// The recipe names a clip may use.
std::vector<std::string> RecipeNames();

}  // namespace kb::soundgen
