#pragma once

#include <filesystem>

namespace kb {

/// Where the game's read-only data lives. An installed game keeps it in
/// <prefix>/share/kerbside beside <prefix>/bin/kerbside, found from the running binary so the
/// tree works wherever it is unpacked; a game run from its build tree reads the source tree's
/// assets/ and the build folder's generated sounds and icon atlas (compiled in).
class AssetDirectory
{
public:
    /// The installed data folder, relative to the folder of the game binary.
    static constexpr const char* INSTALLED_DATA_FOLDER = "../share/kerbside";

    /// The folder of data assets (cars, catalogues, levels, text tables). First match wins:
    /// SetPath(), the KB_ASSETS_DIR environment variable, the installed data folder, then the
    /// assets/ folder of the source tree the program was built from.
    static std::filesystem::path Path();
    /// Overrides the folder; an empty path removes the override.
    static void SetPath(std::filesystem::path folder);

    /// <binary folder>/../share/kerbside when that folder exists, else an empty path. Besides
    /// the data assets it holds the generated "sounds" and the icon atlas "ui".
    static std::filesystem::path InstalledDataFolder();
    /// <binaryFolder>/../share/kerbside, normalised, when that folder exists, else empty.
    static std::filesystem::path InstalledDataFolderBeside(const std::filesystem::path& binaryFolder);
    /// The folder of the running program (empty when the system cannot tell).
    static std::filesystem::path ExecutableFolder();
};

}  // namespace kb
