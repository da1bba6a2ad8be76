#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/ParkingMaps.h"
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
    /// Folder of a map's catalogue: assets/levels/<its catalogue folder>.
    static std::filesystem::path FolderOf(const ParkingMap& map);
    /// Loads and checks a map's catalogue: at least one entry per level and entry 0.
    static Result<MapCatalogue> Load(const ParkingMap& map);
    static Result<MapCatalogue> LoadFolder(const std::filesystem::path& folder, int minimumEntries);
};

}  // namespace kb
