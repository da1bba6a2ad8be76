/*
 * Loads level catalogues and checks the entries or the error that comes back. Most cases use a
 * temporary folder that the fixture fills with a valid catalogue and two layouts. The failing ones
 * damage the JSON or a file, load again and compare the start of the message: the catalogue's
 * path, then the field. The second argument of LoadFolder is the number of levels the map needs.
 * The last test loads the game's own Industrial map.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/ParkingMaps.h"
#include "parking/LevelCatalogue.h"
#include "platform/storage/TempFolder.h"

namespace kb {
namespace {

using nlohmann::json;

// The second entry has no name on purpose, to show the default. Its two entries match the 2 passed
// to LoadFolder, and both car ids must have a template, or the load would fail as it does for
// "car99".
constexpr const char* SMALL_CATALOGUE = R"({
    "parkedCars": ["car10", "car13"],
    "levels": [ { "name": "Tutorial", "prize": 100, "layout": "first.json" },
                { "prize": 120, "layout": "second.json" } ] })";
constexpr const char* SMALL_LAYOUT = R"({"objects": [{"type": "start"}, {"type": "bay", "pos": [0, 0, 20]}]})";

/// A map folder with a two-entry catalogue and its layouts that a case may damage.
class MapFolder : public ::testing::Test
{
protected:
    // GoogleTest makes a new fixture object for each test, so each one starts from undamaged
    // files. The catalogue goes through parse and dump like the damaged ones, so those differ from
    // it by their damage alone.
    MapFolder()
    {
        test::WriteBytes(m_folder.path() / "first.json", SMALL_LAYOUT);
        test::WriteBytes(m_folder.path() / "second.json", SMALL_LAYOUT);
        WriteCatalogue(json::parse(SMALL_CATALOGUE).dump());
    }
    void WriteCatalogue(const std::string& text) const { test::WriteBytes(m_folder.path() / "catalogue.json", text); }
    std::string CatalogueFile() const { return (m_folder.path() / "catalogue.json").string(); }

    test::TempFolder m_folder;
};

TEST_F(MapFolder, EntriesLoadAsWrittenAndAnAbsentNameKeepsItsDefault)
{
    Result<MapCatalogue> catalogue = LevelCatalogue::LoadFolder(m_folder.path(), 2);
    ASSERT_TRUE(catalogue.ok()) << catalogue.error();
    const std::vector<Levels>& levels = catalogue.value().levelData.levels;
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].levelName, "Tutorial");
    EXPECT_EQ(levels[0].levelPrize, 100);
    EXPECT_EQ(levels[1].levelName, Levels().levelName);
    EXPECT_EQ(levels[1].levelPrize, 120);
    // The prefab's name is made from the layout's file name: "second.json" gives "Layout_second".
    EXPECT_EQ(levels[1].levelPrefab.name, "Layout_second");
    EXPECT_EQ(catalogue.value().parkedCarIds, (std::vector<std::string>{"car10", "car13"}));
    ASSERT_EQ(catalogue.value().layouts.size(), 2u);
    EXPECT_EQ(catalogue.value().layouts[1].objects.size(), 2u);
}

// `damage` edits the parsed catalogue in place, and a row may even replace the whole document.
struct BadCatalogueCase
{
    const char* name;
    std::function<void(json&)> damage;
    const char* message;  ///< what follows "<catalogue file>: "
};

const BadCatalogueCase BAD_CATALOGUE_CASES[] = {
    {"no parked cars", [](json& c) { c.erase("parkedCars"); }, "parkedCars: missing"},
    {"parked cars not a list", [](json& c) { c["parkedCars"] = "car10"; }, "parkedCars: is string, expected a list"},
    {"parked car as a number", [](json& c) { c["parkedCars"][1] = 13; }, "parkedCars[1]: is number, expected text"},
    {"parked car without a template", [](json& c) { c["parkedCars"][1] = "car99"; }, "parkedCars[1]: "},
    {"fewer entries than the map's levels", [](json& c) { c["levels"].erase(1); },
     "levels: 1 entries, the map needs 2 (entry k is level k)"},
    {"entry not an object", [](json& c) { c["levels"][1] = 7; }, "levels[1]: is number, expected an object"},
    {"name as a number", [](json& c) { c["levels"][0]["name"] = 1; }, "levels[0].name: is number, expected text"},
    {"negative prize", [](json& c) { c["levels"][1]["prize"] = -1; }, "levels[1].prize: -1 is outside 0..1000000"},
    {"prize as text", [](json& c) { c["levels"][1]["prize"] = "lots"; }, "levels[1].prize: is string, expected a whole number"},
    {"missing prize", [](json& c) { c["levels"][0].erase("prize"); }, "levels[0].prize: missing"},
    {"missing layout", [](json& c) { c["levels"][1].erase("layout"); }, "levels[1].layout: missing"},
    {"document not an object", [](json& c) { c = json::array(); }, "is array, expected an object"},
};

TEST_F(MapFolder, ABadCatalogueIsNamedByFileAndField)
{
    for (const BadCatalogueCase& c : BAD_CATALOGUE_CASES)
    {
        SCOPED_TRACE(c.name);
        // Parsed again for each row so that damages do not add up.
        json damaged = json::parse(SMALL_CATALOGUE);
        c.damage(damaged);
        WriteCatalogue(damaged.dump());
        // If loading threw, this text would remain and fail the comparison below.
        Result<MapCatalogue> catalogue = Result<MapCatalogue>::Fail("not loaded");
        EXPECT_NO_THROW(catalogue = LevelCatalogue::LoadFolder(m_folder.path(), 2));
        ASSERT_FALSE(catalogue.ok());
        const std::string expected = CatalogueFile() + ": " + c.message;
        // Just the start is compared, so a row may leave the rest of a message open. An error
        // shorter than expected fails the comparison without throwing, as substr stops at the end.
        EXPECT_EQ(catalogue.error().substr(0, expected.size()), expected);
    }
}

TEST_F(MapFolder, DamagedFilesAreNamed)
{
    struct Case
    {
        const char* name;
        std::function<void()> damage;
        std::string message;  ///< the start of the message
    };
    // A layout's error is wrapped in the catalogue's: catalogue file, field, layout file, then the
    // layout's own message, such as "objects[0].width: 40 is outside 2.5..12". The texts hold the
    // folder's path, so they are built here and not in a constant table.
    const Case cases[] = {
        {"truncated catalogue", [this] { WriteCatalogue(R"({"parkedCars": ["car10")"); },
         CatalogueFile() + ": not valid JSON: "},
        {"layout file that is not there", [this] { std::filesystem::remove(m_folder.path() / "second.json"); },
         CatalogueFile() + ": levels[1].layout: " + (m_folder.path() / "second.json").string() +
             ": cannot open for reading"},
        {"layout with a bad field",
         [this] { test::WriteBytes(m_folder.path() / "second.json", R"({"objects": [{"type": "gate", "width": 40}]})"); },
         CatalogueFile() + ": levels[1].layout: " + (m_folder.path() / "second.json").string() +
             ": objects[0].width: 40 is outside 2.5..12"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.damage();
        Result<MapCatalogue> catalogue = LevelCatalogue::LoadFolder(m_folder.path(), 2);
        ASSERT_FALSE(catalogue.ok());
        EXPECT_EQ(catalogue.error().substr(0, c.message.size()), c.message);
        // The rows share one folder, so both files are put back after each. A catalogue left
        // truncated would hide the layout errors of the later rows.
        WriteCatalogue(json::parse(SMALL_CATALOGUE).dump());
        test::WriteBytes(m_folder.path() / "second.json", SMALL_LAYOUT);
    }
}

TEST(LevelCatalogue, IndustrialLoadsEveryEntry)
{
    Result<MapCatalogue> catalogue = LevelCatalogue::Load(ParkingMaps::Of(Enums::GameModes::Industrial));
    ASSERT_TRUE(catalogue.ok()) << catalogue.error();
    const std::vector<Levels>& levels = catalogue.value().levelData.levels;
    ASSERT_EQ(levels.size(), 26u);
    EXPECT_EQ(levels[0].levelName, "Tutorial");
    EXPECT_EQ(levels[1].levelPrize, 100);
    // Each parked car id must have produced one template.
    EXPECT_EQ(catalogue.value().levelCars.levelCars.size(), catalogue.value().parkedCarIds.size());
}

}  // namespace
}  // namespace kb
