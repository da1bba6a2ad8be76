/*
 * Checks the loader of the three car assets from two sides: the authored files must load without a
 * problem and keep their expected shape, and damaged copies must give a precise message plus a
 * usable replacement. The damage cases are table rows that change one thing in a parsed asset,
 * write it to a temp folder and load the whole catalogue from there. The original is written back
 * after each row, so a row sees only its own damage. Failures are read from the returned
 * catalogue's list of problems, since loading is expected not to throw.
 */
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/CarCatalogue.h"
#include "data/SettingsKeys.h"
#include "platform/core/Log.h"
#include "platform/storage/AssetDirectory.h"
#include "platform/storage/TempFolder.h"

namespace kb {
namespace {

TEST(CarCatalogue, TheAuthoredAssetsLoadCleanly)
{
    CarCatalogue catalogue = CarCatalogue::Load(AssetDirectory::Path());
    // The streamed message is evaluated only when the assertion fails, so problems[0] is not
    // touched on an empty list.
    ASSERT_TRUE(catalogue.problems.empty()) << catalogue.problems[0];
    const std::vector<CarDataSlots>& slots = catalogue.carData.carDataSlots;
    // These size checks are fatal because the loop below indexes all three lists with the same i.
    ASSERT_EQ(slots.size(), 32u);
    ASSERT_EQ(catalogue.playerCars.cars.size(), 32u);
    ASSERT_EQ(catalogue.carVideoData.carInfos.size(), 32u);
    for (std::size_t i = 0; i < slots.size(); ++i)
    {
        SCOPED_TRACE(slots[i].carName);
        EXPECT_EQ(slots[i].isCarUnlocked, i >= 30) << "cars 30 and 31 are everyone's from the start";
        // Pads to two digits: index 7 gives "car07" and index 12 gives "car12".
        EXPECT_EQ(catalogue.playerCars.cars[i], (i < 10 ? "car0" : "car") + std::to_string(i));
        EXPECT_GE(catalogue.carVideoData.carInfos[i].carVideoCount, 3);
        EXPECT_LE(catalogue.carVideoData.carInfos[i].carVideoCount, 10);
        // Starts at 1 because each price is compared with the one before it, and stops before the
        // two cars that are owned from the start.
        if (i > 0 && i < 30)
        {
            EXPECT_GT(slots[i].carPrice, slots[i - 1].carPrice) << "the garage's price ladder rises";
        }
    }
}

/// A copy of the authored assets in a temp folder that a case may damage.
class BrokenCatalogue : public ::testing::Test
{
protected:
    BrokenCatalogue()
    {
        // copy_file does not create parent folders, so the subfolder has to exist before the
        // assets are copied.
        std::filesystem::create_directories(m_folder.path() / "catalogue");
        for (const char* asset : {CarData::ASSET, PlayerCars::ASSET, CarVideoData::ASSET})
            std::filesystem::copy_file(AssetDirectory::Path() / asset, m_folder.path() / asset);
        // A static switch that outlives the fixture, so the destructor has to turn it back on for
        // later tests.
        Log::SetStderrEnabled(false);
    }
    ~BrokenCatalogue() override { Log::SetStderrEnabled(true); }

    nlohmann::json Read(const char* asset) const
    {
        return nlohmann::json::parse(test::ReadBytes(m_folder.path() / asset));
    }
    void Write(const char* asset, const nlohmann::json& json) const
    {
        test::WriteBytes(m_folder.path() / asset, json.dump(1));
    }

    test::TempFolder m_folder;
};

struct BrokenCase
{
    const char* name;
    const char* asset;
    // Edits the parsed document in place and may replace it whole, as the "document not an object"
    // row does. Broken JSON syntax cannot be expressed this way and has its own test.
    std::function<void(nlohmann::json&)> damage;
    const char* message;  ///< expected start of the message after the file name
};

// Each row must cause exactly one problem, so emptying the car list must not also raise count
// mismatches for the other two lists. A message may stop early: "-1 is outside" leaves the upper
// bound open. Some rows depend on the authored data: erasing cars[31] leaves 31 of 32 entries, and
// the shared counter row quotes the name stored in carInfos[1].
const BrokenCase BROKEN_CASES[] = {
    {"rating above 100", CarData::ASSET, [](nlohmann::json& j) { j["carDataSlots"][3]["carPower"] = 140; },
     "carDataSlots[3].carPower: 140 is outside 0..100"},
    {"negative price", CarData::ASSET, [](nlohmann::json& j) { j["carDataSlots"][0]["carPrice"] = -1; },
     "carDataSlots[0].carPrice: -1 is outside"},
    {"missing field", CarData::ASSET, [](nlohmann::json& j) { j["carDataSlots"][7].erase("carBraking"); },
     "carDataSlots[7].carBraking: missing"},
    {"owned flag as text", CarData::ASSET, [](nlohmann::json& j) { j["carDataSlots"][30]["isCarUnlocked"] = "yes"; },
     "carDataSlots[30].isCarUnlocked: is string, expected true or false"},
    {"empty name", CarData::ASSET, [](nlohmann::json& j) { j["carDataSlots"][1]["carName"] = ""; },
     "carDataSlots[1].carName: is empty"},
    {"no slots", CarData::ASSET, [](nlohmann::json& j) { j["carDataSlots"] = nlohmann::json::array(); },
     "carDataSlots: is empty"},
    {"slot not an object", CarData::ASSET, [](nlohmann::json& j) { j["carDataSlots"][2] = 5; },
     "carDataSlots[2]: is number, expected an object"},
    {"template id that leaves its folder", PlayerCars::ASSET, [](nlohmann::json& j) { j["cars"][4] = "../car04"; },
     "cars[4]: \"../car04\" is not a valid id"},
    {"template listed twice", PlayerCars::ASSET, [](nlohmann::json& j) { j["cars"][5] = "car04"; },
     "cars[5]: \"car04\" appears twice"},
    {"fewer templates than cars", PlayerCars::ASSET, [](nlohmann::json& j) { j["cars"].erase(31); },
     "cars: has 31 entries, the car catalogue has 32"},
    {"video key that is a settings key", CarVideoData::ASSET,
     [](nlohmann::json& j) { j["carInfos"][9]["carName"] = SettingsKeys::RATE; },
     "carInfos[9].carName: \"rate\" is a reserved settings key"},
    {"two cars sharing a video counter", CarVideoData::ASSET,
     [](nlohmann::json& j) { j["carInfos"][2]["carName"] = j["carInfos"][1]["carName"]; },
     "carInfos[2].carName: \"carVideos_Dormo\" appears twice"},
    {"zero videos", CarVideoData::ASSET, [](nlohmann::json& j) { j["carInfos"][0]["carVideoCount"] = 0; },
     "carInfos[0].carVideoCount: 0 is outside 1..100"},
    {"video count as text", CarVideoData::ASSET, [](nlohmann::json& j) { j["carInfos"][4]["carVideoCount"] = "ten"; },
     "carInfos[4].carVideoCount: is string, expected a whole number"},
    {"price as a fraction", CarData::ASSET, [](nlohmann::json& j) { j["carDataSlots"][5]["carPrice"] = 99.5; },
     "carDataSlots[5].carPrice: 99.5 is not a whole number"},
    {"no slot list", CarData::ASSET, [](nlohmann::json& j) { j.erase("carDataSlots"); }, "carDataSlots: missing"},
    {"document not an object", CarData::ASSET, [](nlohmann::json& j) { j = nlohmann::json::array(); },
     "is array, expected an object"},
    {"template id as a number", PlayerCars::ASSET, [](nlohmann::json& j) { j["cars"][2] = 2; },
     "cars[2]: is number, expected text"},
    {"templates not a list", PlayerCars::ASSET, [](nlohmann::json& j) { j["cars"] = "car00"; },
     "cars: is string, expected a list"},
};

TEST_F(BrokenCatalogue, ABadAssetIsNamedByFileAndFieldAndReplaced)
{
    for (const BrokenCase& c : BROKEN_CASES)
    {
        SCOPED_TRACE(c.name);
        nlohmann::json original = Read(c.asset);
        nlohmann::json damaged = original;
        c.damage(damaged);
        Write(c.asset, damaged);

        // Declared outside the macro so that the result can still be inspected after it.
        CarCatalogue catalogue;
        EXPECT_NO_THROW(catalogue = CarCatalogue::Load(m_folder.path()));
        ASSERT_EQ(catalogue.problems.size(), 1u);
        // Only the start of the message is compared. If the real message is shorter, substr
        // returns what there is and the comparison fails.
        std::string expected = (m_folder.path() / c.asset).string() + ": " + c.message;
        EXPECT_EQ(catalogue.problems[0].substr(0, expected.size()), expected);
        // The stand-ins keep the three lists aligned, so every catalogue index stays valid.
        EXPECT_EQ(catalogue.playerCars.cars.size(), catalogue.carData.carDataSlots.size());
        EXPECT_EQ(catalogue.carVideoData.carInfos.size(), catalogue.carData.carDataSlots.size());
        Write(c.asset, original);
    }
}

// Two assets fail in different ways during one load, and the problems are expected with the car
// data first and the video data second.
TEST_F(BrokenCatalogue, UnparsableOrMissingFilesAreNamed)
{
    test::WriteBytes(m_folder.path() / CarData::ASSET, "{\"carDataSlots\": [");
    std::filesystem::remove(m_folder.path() / CarVideoData::ASSET);
    CarCatalogue catalogue = CarCatalogue::Load(m_folder.path());
    ASSERT_EQ(catalogue.problems.size(), 2u);
    EXPECT_NE(catalogue.problems[0].find("CarData.json: not valid JSON"), std::string::npos) << catalogue.problems[0];
    EXPECT_NE(catalogue.problems[1].find("CarVideoData.json: cannot open"), std::string::npos) << catalogue.problems[1];

    // The stand-in catalogue: 32 cars, none for sale at a real price, the last two owned.
    const std::vector<CarDataSlots>& slots = catalogue.carData.carDataSlots;
    ASSERT_EQ(slots.size(), 32u);
    EXPECT_TRUE(slots[30].isCarUnlocked && slots[31].isCarUnlocked && !slots[0].isCarUnlocked);
    EXPECT_EQ(slots[0].carPrice, CarData::MAX_PRICE);
    EXPECT_EQ(catalogue.playerCars.cars.size(), 32u) << "the templates asset was fine and is kept";
}

}  // namespace
}  // namespace kb
