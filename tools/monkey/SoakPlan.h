#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace kb::monkey {

/// One scene the soak visits: a name of the build list and, for a parking map, its level.
struct SoakScene
{
    std::string name;
    int level = -1;  ///< -1: the scene takes no level
};

/// Reads the scene list (tools/monkey/scenes.txt): one scene a line, "Name" or "Name LEVEL";
/// '#' starts a comment. The message of a bad line names the file and the line.
Result<std::vector<SoakScene>> ReadSoakScenes(const std::filesystem::path& file);
/// The same for text already read from `file`.
Result<std::vector<SoakScene>> ParseSoakScenes(const std::string& text, const std::string& file);

}  // namespace kb::monkey
