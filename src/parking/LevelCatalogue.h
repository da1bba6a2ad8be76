#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "parking/LayoutFile.h"
#include "parking/Levels.h"
#include "platform/core/Result.h"

namespace kb {

/// A map's catalogue file, assets/levels/<map>/catalogue.json:
///
///     { "parkedCars": ["car10", "car13", ...],          parked-car templates by index
///       "levels": [ { "name": "Tutorial", "prize": 100, "layout": "tutorial.json" },
///                   { "name": "1", "prize": 120, "layout": "level01.json" }, ... ] }
///
/// Entry k is level k. Loading checks every field and every layout file it names.
struct MapCatalogue
{
    std::filesystem::path folder;
    LevelDataNew levelData;
    LevelCarData levelCars;
    std::vector<std::string> parkedCarIds;
    std::vector<Layout> layouts;  ///< parsed layout of each entry, for checks
};

class LevelCatalogue
{
public:
    /// Folder of a map's catalogue ("Industrial" -> assets/levels/industrial).
    static std::filesystem::path FolderOf(const std::string& mapName);
    /// Loads and checks a map's catalogue; `minimumEntries` is its levels + 1.
    static Result<MapCatalogue> Load(const std::string& mapName, int minimumEntries);
    static Result<MapCatalogue> LoadFolder(const std::filesystem::path& folder, int minimumEntries);
};

}  // namespace kb
