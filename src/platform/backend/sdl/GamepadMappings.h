#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kb {

/// What loading a gamepad mapping file did.
struct GamepadMappingReport
{
    int added = 0;                       ///< mappings for pads SDL had none for
    int replaced = 0;                    ///< mappings that replaced SDL's built-in one
    int otherPlatforms = 0;              ///< lines for another system, skipped quietly
    std::vector<std::string> problems;   ///< one message per bad line: "file:line: reason"
};

/// Adds the gamepad mappings of a text file to SDL's built-in database, one mapping a line in
/// SDL's format ("GUID,name,a:b0,b:b1,...,platform:Linux"); blank lines and lines starting
/// with '#' are ignored. A bad line is skipped with one warning naming the file and the line,
/// and the other lines still count. A missing file is not a problem (the player made none).
/// Needs SDL's game controller subsystem to be initialised.
GamepadMappingReport LoadGamepadMappings(const std::filesystem::path& file);

}  // namespace kb
