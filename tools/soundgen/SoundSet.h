#pragma once

#include <string>
#include <vector>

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

/// Every clip of the game, in a fixed order, made from the recipes in SoundSet.cpp.
std::vector<GeneratedClip> SynthesiseSoundSet();
/// The clip names, in the same order.
std::vector<std::string> SoundSetNames();

}  // namespace kb::soundgen
