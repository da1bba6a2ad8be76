#include "parking/LevelCatalogue.h"

#include <algorithm>
#include <cctype>

#include "parking/FinishMarker.h"
#include "parking/ParkedCars.h"
#include "platform/core/JsonFieldReader.h"
#include "platform/storage/AssetDirectory.h"

namespace kb {

std::filesystem::path LevelCatalogue::FolderOf(const ParkingMap& map)
{
    return AssetDirectory::Path() / "levels" / map.catalogueFolder;
}

Result<MapCatalogue> LevelCatalogue::Load(const ParkingMap& map) { return LoadFolder(FolderOf(map), map.levelCount + 1); }

Result<MapCatalogue> LevelCatalogue::LoadFolder(const std::filesystem::path& folder, int minimumEntries)
{
    return JsonFieldReader::ReadFile<MapCatalogue>(folder / "catalogue.json", [&](const JsonFieldReader& root,
                                                                                 MapCatalogue& catalogue) {
        catalogue.folder = folder;
        catalogue.levelData.finishObject = FinishMarker::Template();

        const JsonFieldReader cars = root.Field("parkedCars");
        cars.List();
        for (std::size_t i = 0; i < cars.size(); ++i)
        {
            const JsonFieldReader element = cars.Element(i);
            std::string id;
            if (!element.Text(id))
                return;
            // The template's own message names its file and field.
            Result<ObjectTemplate> parked = ParkedCars::FromCar(id);
            if (!parked)
            {
                element.Fail(parked.error());
                return;
            }
            catalogue.parkedCarIds.push_back(std::move(id));
            catalogue.levelCars.levelCars.push_back(std::move(parked).value());
        }

        const JsonFieldReader levels = root.Field("levels");
        if (levels.List() && int(levels.size()) < minimumEntries)
            levels.Fail(std::to_string(levels.size()) + " entries, the map needs " + std::to_string(minimumEntries) +
                        " (entry k is level k)");
        for (std::size_t i = 0; i < levels.size(); ++i)
        {
            const JsonFieldReader entry = levels.Element(i);
            Levels level;
            std::string layoutName;
            entry.OptionalField("name").Text(level.levelName);
            entry.Field("prize").Int(level.levelPrize, 0, 1000000);
            const JsonFieldReader layoutField = entry.Field("layout");
            if (!layoutField.Text(layoutName))
                return;
            Result<Layout> layout = LayoutFile::Load(folder / layoutName);
            if (!layout)
            {
                layoutField.Fail(layout.error());
                return;
            }
            catalogue.layouts.push_back(layout.value());
            std::string stem = std::filesystem::path(layoutName).stem().string();
            level.levelPrefab = LayoutFile::MakeTemplate(std::move(layout).value(), "Layout_" + stem);
            catalogue.levelData.levels.push_back(std::move(level));
        }
    });
}

}  // namespace kb
