#pragma once

#include <filesystem>

namespace kb {

/// The folder of data assets read at run time (cars, catalogues, levels, text tables).
/// Chosen, first match wins: SetPath(), the KB_ASSETS_DIR environment variable, then the
/// assets/ folder of the source tree the program was built from.
class AssetDirectory
{
public:
    static std::filesystem::path Path();
    /// Overrides the folder; an empty path removes the override.
    static void SetPath(std::filesystem::path folder);
};

}  // namespace kb
