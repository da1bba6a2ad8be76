#include "parking/LevelCatalogue.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "parking/FinishMarker.h"
#include "parking/ParkedCars.h"
#include "platform/storage/AssetDirectory.h"

namespace kb {

std::filesystem::path LevelCatalogue::FolderOf(const ParkingMap& map)
{
    return AssetDirectory::Path() / "levels" / map.catalogueFolder;
}

Result<MapCatalogue> LevelCatalogue::Load(const ParkingMap& map) { return LoadFolder(FolderOf(map), map.levelCount + 1); }

Result<MapCatalogue> LevelCatalogue::LoadFolder(const std::filesystem::path& folder, int minimumEntries)
{
    using json = nlohmann::json;
    auto fail = [](const std::string& message) { return Result<MapCatalogue>::Fail(message); };
    const std::filesystem::path file = folder / "catalogue.json";
    const std::string where = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return fail(where + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    json document = json::parse(text.str(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return fail(where + ": not a JSON object");

    MapCatalogue catalogue;
    catalogue.folder = folder;
    catalogue.levelData.finishObject = FinishMarker::Template();

    const json& cars = document.value("parkedCars", json());
    if (!cars.is_array())
        return fail(where + ": parkedCars: expected a list of car template ids");
    for (std::size_t i = 0; i < cars.size(); ++i)
    {
        if (!cars[i].is_string())
            return fail(where + ": parkedCars[" + std::to_string(i) + "]: expected a car template id");
        Result<ObjectTemplate> parked = ParkedCars::FromCar(cars[i].get<std::string>());
        if (!parked)
            return fail(where + ": parkedCars[" + std::to_string(i) + "]: " + parked.error());
        catalogue.parkedCarIds.push_back(cars[i].get<std::string>());
        catalogue.levelCars.levelCars.push_back(std::move(parked).value());
    }

    const json& levels = document.value("levels", json());
    if (!levels.is_array())
        return fail(where + ": levels: expected a list");
    if (int(levels.size()) < minimumEntries)
        return fail(where + ": levels: " + std::to_string(levels.size()) + " entries, the map needs " +
                    std::to_string(minimumEntries) + " (entry k is level k)");
    for (std::size_t i = 0; i < levels.size(); ++i)
    {
        const std::string field = "levels[" + std::to_string(i) + "]";
        const json& entry = levels[i];
        if (!entry.is_object())
            return fail(where + ": " + field + ": expected an object");
        Levels level;
        level.levelName = entry.value("name", std::string("1"));
        const json& prize = entry.value("prize", json());
        if (!prize.is_number_integer() || prize.get<long long>() < 0 || prize.get<long long>() > 1000000)
            return fail(where + ": " + field + ".prize: expected coins 0..1000000");
        level.levelPrize = prize.get<int>();
        const json& layoutName = entry.value("layout", json());
        if (!layoutName.is_string())
            return fail(where + ": " + field + ".layout: expected a layout file name");
        Result<Layout> layout = LayoutFile::Load(folder / layoutName.get<std::string>());
        if (!layout)
            return fail(layout.error());
        catalogue.layouts.push_back(layout.value());
        std::string stem = std::filesystem::path(layoutName.get<std::string>()).stem().string();
        level.levelPrefab = LayoutFile::MakeTemplate(std::move(layout).value(), "Layout_" + stem);
        catalogue.levelData.levels.push_back(std::move(level));
    }
    return Result<MapCatalogue>::Ok(std::move(catalogue));
}

}  // namespace kb
