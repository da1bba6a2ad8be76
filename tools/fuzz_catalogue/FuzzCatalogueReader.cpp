// libFuzzer target for the level catalogue reader: any bytes as catalogue.json. The files it
// names are stood in for: car ids "car00".."car31" are templates and any other id is refused,
// a layout name "bad…" is refused, any other is an empty layout; either refusal must come back
// under the catalogue field that named it.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "parking/CatalogueReader.h"
#include "platform/core/JsonFieldReader.h"

namespace {

kb::Result<kb::ObjectTemplate> ParkedCar(const std::string& carId)
{
    if (carId.size() == 5 && carId.rfind("car", 0) == 0 && std::isdigit((unsigned char)carId[3]) &&
        std::isdigit((unsigned char)carId[4]) && std::stoi(carId.substr(3)) < 32)
        return kb::Result<kb::ObjectTemplate>::Ok(kb::ObjectTemplate{carId, {}});
    return kb::Result<kb::ObjectTemplate>::Fail("no car '" + carId + "'");
}

kb::Result<kb::Layout> LayoutOf(const std::string& layoutFile)
{
    if (layoutFile.rfind("bad", 0) == 0)
        return kb::Result<kb::Layout>::Fail(layoutFile + ": objects: missing");
    return kb::Result<kb::Layout>::Ok(kb::Layout{layoutFile, {}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const kb::CatalogueSources sources{ParkedCar, LayoutOf};
    kb::Result<kb::MapCatalogue> read = kb::JsonFieldReader::ReadText<kb::MapCatalogue>(
        text, "catalogue.json", [&](const kb::JsonFieldReader& root, kb::MapCatalogue& catalogue) {
            kb::CatalogueReader::Read(root, 3, sources, catalogue);
        });
    if (!read)
    {
        if (read.error().rfind("catalogue.json: ", 0) != 0)
            std::abort();  // every problem names the file
        return 0;
    }
    const kb::MapCatalogue& catalogue = read.value();
    // Every entry has its layout and a prize in range; every parked car its id.
    if (catalogue.levelData.levels.size() < 3 || catalogue.layouts.size() != catalogue.levelData.levels.size() ||
        catalogue.parkedCarIds.size() != catalogue.levelCars.levelCars.size())
        std::abort();
    for (const kb::Levels& level : catalogue.levelData.levels)
        if (level.levelPrize < 0 || level.levelPrize > 1000000)
            std::abort();
    return 0;
}
