/*
 * Turns a map's catalogue folder into a complete MapCatalogue. The JSON is read first, with two
 * callbacks that resolve parked cars and layout files, and only a successful read goes on to get
 * its finish marker and one layout template per entry.
 */
#include "parking/LevelCatalogue.h"

#include "parking/CatalogueReader.h"
#include "parking/FinishMarker.h"
#include "parking/LayoutTemplate.h"
#include "parking/ParkedCars.h"
#include "platform/core/JsonFieldReader.h"
#include "platform/storage/AssetDirectory.h"

namespace kb {

std::filesystem::path LevelCatalogue::FolderOf(const ParkingMap& map)
{
    return AssetDirectory::Path() / "levels" / map.catalogueFolder;
}

// The extra entry is entry 0, so a map with 20 levels needs at least 21.
Result<MapCatalogue> LevelCatalogue::Load(const ParkingMap& map) { return LoadFolder(FolderOf(map), map.levelCount + 1); }

Result<MapCatalogue> LevelCatalogue::LoadFolder(const std::filesystem::path& folder, int minimumEntries)
{
    const CatalogueSources sources{
        [](const std::string& carId) { return ParkedCars::FromCar(carId); },
        [&](const std::string& layoutFile) { return LayoutFile::Load(folder / layoutFile); },
    };
    Result<MapCatalogue> read = JsonFieldReader::ReadFile<MapCatalogue>(
        folder / "catalogue.json", [&](const JsonFieldReader& root, MapCatalogue& catalogue) {
            CatalogueReader::Read(root, minimumEntries, sources, catalogue);
        });
    if (!read)
        return read;
    MapCatalogue catalogue = std::move(read).value();
    catalogue.folder = folder;
    catalogue.levelData.finishObject = FinishMarker::Template();
    // Layout i belongs to level i, so both lists must keep the same order and levels must be at
    // least as long as layouts.
    for (std::size_t i = 0; i < catalogue.layouts.size(); ++i)
    {
        // "level01.json" becomes the template name "Layout_level01".
        const std::string stem = std::filesystem::path(catalogue.layouts[i].sourceFile).stem().string();
        catalogue.levelData.levels[i].levelPrefab = LayoutTemplate::Make(catalogue.layouts[i], "Layout_" + stem);
    }
    return Result<MapCatalogue>::Ok(std::move(catalogue));
}

}  // namespace kb
