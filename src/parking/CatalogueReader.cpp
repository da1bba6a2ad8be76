/*
 * Walks the catalogue's two lists in order, parked cars and then levels, and appends what it
 * reads. Names are resolved through the callbacks in CatalogueSources, and a failure there is
 * recorded on the field that held the name. An early return leaves the entries added so far in
 * place, so the caller has to ask the reader whether a problem occurred.
 */
#include "parking/CatalogueReader.h"

#include "platform/core/JsonFieldReader.h"

namespace kb {

void CatalogueReader::Read(const JsonFieldReader& root, int minimumEntries, const CatalogueSources& sources,
                           MapCatalogue& catalogue)
{
    const JsonFieldReader cars = root.Field("parkedCars");
    cars.List();
    for (std::size_t i = 0; i < cars.size(); ++i)
    {
        const JsonFieldReader element = cars.Element(i);
        std::string id;
        if (!element.Text(id))
            return;
        // The template's own message names its file and field.
        Result<ObjectTemplate> parked = sources.parkedCar(id);
        if (!parked)
        {
            element.Fail(parked.error());
            return;
        }
        // Id and template are added together, only once both are known, so the two lists grow in
        // step.
        catalogue.parkedCarIds.push_back(std::move(id));
        catalogue.levelCars.levelCars.push_back(std::move(parked).value());
    }

    const JsonFieldReader levels = root.Field("levels");
    // A short list is reported without returning, so the entries that do exist are still read.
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
        Result<Layout> layout = sources.layout(layoutName);
        if (!layout)
        {
            layoutField.Fail(layout.error());
            return;
        }
        catalogue.layouts.push_back(std::move(layout).value());
        catalogue.levelData.levels.push_back(std::move(level));
    }
}

}  // namespace kb
