#include "parking/LevelCatalogue.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "parking/FinishMarker.h"
#include "parking/ParkedCars.h"
#include "platform/core/JsonFieldReader.h"
#include "platform/storage/AssetDirectory.h"

namespace kb {

std::filesystem::path LevelCatalogue::FolderOf(const std::string& mapName)
{
    std::string lower = mapName;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return AssetDirectory::Path() / "levels" / lower;
}

Result<MapCatalogue> LevelCatalogue::Load(const std::string& mapName, int minimumEntries)
{
    return LoadFolder(FolderOf(mapName), minimumEntries);
}

Result<MapCatalogue> LevelCatalogue::LoadFolder(const std::filesystem::path& folder, int minimumEntries)
{
    const std::filesystem::path file = folder / "catalogue.json";
    Result<nlohmann::json> document = JsonFieldReader::Load(file);
    if (!document)
        return Result<MapCatalogue>::Fail(document.error());
    const JsonFieldReader root(document.value(), file.string());

    MapCatalogue catalogue;
    catalogue.folder = folder;
    catalogue.levelData.finishObject = FinishMarker::Template();

    const JsonFieldReader cars = root.Field("parkedCars");
    cars.List();
    for (std::size_t i = 0; i < cars.size(); ++i)
    {
        const JsonFieldReader element = cars.Element(i);
        std::string id;
        if (!element.Text(id))
            break;
        Result<ObjectTemplate> parked = ParkedCars::FromCar(id);
        if (!parked)
        {
            element.Fail(parked.error());
            break;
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
        if (!entry.Field("layout").Text(layoutName))
            break;
        // A layout's own message names the layout file and its field.
        Result<Layout> layout = LayoutFile::Load(folder / layoutName);
        if (!layout)
            return Result<MapCatalogue>::Fail(layout.error());
        catalogue.layouts.push_back(layout.value());
        std::string stem = std::filesystem::path(layoutName).stem().string();
        level.levelPrefab = LayoutFile::MakeTemplate(std::move(layout).value(), "Layout_" + stem);
        catalogue.levelData.levels.push_back(std::move(level));
    }
    if (!root.ok())
        return Result<MapCatalogue>::Fail(root.error());
    return Result<MapCatalogue>::Ok(std::move(catalogue));
}

}  // namespace kb
