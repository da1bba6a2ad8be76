#pragma once

#include <functional>
#include <string>

#include "parking/LayoutFile.h"
#include "parking/LevelCatalogue.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Result.h"

namespace kb {

class JsonFieldReader;

/// How the files a catalogue names are read. LevelCatalogue passes the game's readers; a
/// problem one of them returns is reported under the catalogue field that named the file.
struct CatalogueSources
{
    /// The parked-car template of a car id ("car10").
    std::function<Result<ObjectTemplate>(const std::string& carId)> parkedCar;
    /// The layout of a file named by an entry ("level03.json").
    std::function<Result<Layout>(const std::string& layoutFile)> layout;
};

/// Reads the fields of a map's catalogue.json (its form is described with MapCatalogue) into
/// the parked cars, the entries' names and prizes and their layouts; the layouts' templates
/// and the finish marker are left to the caller.
class CatalogueReader
{
public:
    /// Reads from `root`, the document's reader; the first problem stays in the reader.
    /// `minimumEntries`: fewer entries than this is a problem.
    static void Read(const JsonFieldReader& root, int minimumEntries, const CatalogueSources& sources,
                     MapCatalogue& catalogue);
};

}  // namespace kb
