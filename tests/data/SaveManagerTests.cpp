/*
 * Tests the progress holder against files in temp folders: what a record loads as, what a save
 * writes, and which failures move the file aside or leave it alone. Most cases put a record or raw
 * bytes at the save path, create a holder, which loads at once, and then check its fields, the
 * captured warnings and the files left behind. The instance, the folders, the log switch and the
 * fault hook are static state, so the fixture sets up folders before a holder exists and resets
 * everything afterwards. A second start must first destroy the live holder, because a later copy
 * gives way to it.
 */
#include <limits>

#include <gtest/gtest.h>

#include "data/CarCatalogue.h"
#include "data/Constants.h"
#include "data/SaveManager.h"
#include "data/SettingsKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/SaveFileStore.h"
#include "platform/storage/StoredSettings.h"
#include "platform/storage/TempFolder.h"
#include "support/EngineFixture.h"

namespace kb {
namespace {

/// `count` cars; the last two owned from the start, as in the authored catalogue.
CarData MakeCatalogue(int count)
{
    CarData data;
    for (int i = 0; i < count; ++i)
    {
        CarDataSlots slot;
        slot.carName = "car_" + std::to_string(i);
        slot.carPrice = 1000 * (i + 1);
        // For 4 cars this marks cars 2 and 3, so the ownership string is "0011".
        slot.isCarUnlocked = i >= count - 2;
        data.carDataSlots.push_back(slot);
    }
    return data;
}

// Uses the same form as the record's carStrings member, where character i is '1' when car i is
// unlocked, so tests can compare the two directly.
std::string OwnedString(const CarData& data)
{
    std::string s;
    for (const CarDataSlots& slot : data.carDataSlots)
        s += slot.isCarUnlocked ? '1' : '0';
    return s;
}

/// An engine, private data and config folders, no holder yet, and captured warnings.
class SaveManagerTest : public test::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        SaveFileStore::SetDataDirectory(m_data.path());
        StoredSettings::SetDirectory(m_config.path());
        Log::SetStderrEnabled(false);
        // Warnings reach this sink although stderr is off, which lets tests count them. Lower
        // levels are dropped, so an empty list means that nothing at warning level or above was
        // logged.
        m_sink = Log::AddSink([this](Log::Level level, std::string_view, std::string_view message) {
            if (level >= Log::Level::Warning)
                warnings.emplace_back(message);
        });
    }
    // The sink captures this fixture and must be gone before the fixture is. The fault hook is
    // cleared here as well because a fatal assertion can leave a test before its own reset. The
    // folders are reset after the base teardown, so that step still runs with the temp folders in
    // place.
    void TearDown() override
    {
        Log::RemoveSink(m_sink);
        Log::SetStderrEnabled(true);
        AtomicFile::SetFaultHook(nullptr);
        EngineFixture::TearDown();
        SaveFileStore::SetDataDirectory({});
        StoredSettings::SetDirectory({});
    }

    /// A holder as the start scene creates it: it claims the instance and loads at once.
    SaveManager& CreateHolder(int cars = 32)
    {
        return GameObject::Create("SaveManager").AddComponent<SaveManager>(MakeCatalogue(cars));
    }

    /// Simulates the next start of the game: the current holder is gone, a new one loads.
    SaveManager& Restart(int cars = 32)
    {
        // Without a live holder this is simply a first start. Otherwise references to the old
        // holder are dangling once this returns.
        if (SaveManager* live = SaveManager::instance())
        {
            Destroy(live->gameObject());
            // The frame lets the destruction take effect. If the old holder were still the
            // instance, the new one would treat itself as a copy and destroy itself.
            RunFrames(1);
        }
        return CreateHolder(cars);
    }

    // Writes an encoded file under the default password, just where the holder looks for it. A
    // failed ASSERT returns from this helper only, so the calling test carries on.
    void WriteRecord(const nlohmann::ordered_json& record)
    {
        ASSERT_TRUE(SaveFileStore::Write(Constants::GAME_DATA_FILE, record, {true, Constants::ENCODE_PASSWORD}).ok());
    }

    // Goes round the holder, so a test sees what is in the file and not the live fields. It asks
    // with the default password, and the tests call it where the save was made with that one.
    nlohmann::ordered_json ReadRecord()
    {
        return SaveFileStore::Read(Constants::GAME_DATA_FILE, {true, Constants::ENCODE_PASSWORD}).record;
    }

    // Has to agree with Constants::GAME_DATA_FILE, otherwise the checks that no file exists would
    // pass for the wrong reason.
    std::filesystem::path GdPath() const { return m_data.path() / "gd"; }

    test::TempFolder m_data;
    test::TempFolder m_config;
    std::vector<std::string> warnings;

private:
    int m_sink = 0;
};

// The state of a player without a usable save. The 4000 coins tell it apart from a readable record
// that lacks playerMoney, which loads as 0. With 32 cars the driven car is 30, with 5 cars it is
// 3.
void ExpectNewPlayer(const SaveManager& holder, int cars)
{
    EXPECT_EQ(holder.PlayerMoney(), 4000);
    EXPECT_EQ(holder.unlockedIndustrial(), 1);
    EXPECT_EQ(holder.unlockedNightCity(), 1);
    EXPECT_EQ(holder.unlockedBackStreet(), 1);
    EXPECT_FALSE(holder.isUnlockedNightCity());
    EXPECT_FALSE(holder.isUnlockedBackStreet());
    // The test catalogue gives everyone its last two cars: a new player drives the first of them.
    EXPECT_EQ(holder.OwnedCarIndex(), cars - 2);
    EXPECT_EQ(OwnedString(holder.carData), OwnedString(MakeCatalogue(cars))) << "only the catalogue's own flags";
}

TEST_F(SaveManagerTest, FirstStartIsANewPlayerAndWritesNothingUntilTheFirstSave)
{
    SaveManager& holder = CreateHolder();
    ExpectNewPlayer(holder, 32);
    EXPECT_FALSE(std::filesystem::exists(GdPath()));
    EXPECT_TRUE(warnings.empty());

    ASSERT_TRUE(holder.Save());
    EXPECT_TRUE(std::filesystem::exists(GdPath()));
    // The same values now have to come back from the file that was just written.
    ExpectNewPlayer(Restart(), 32);
}

TEST_F(SaveManagerTest, SaveWritesEveryFieldByNameAndTheNextStartReadsThemBack)
{
    SaveManager& holder = CreateHolder();
    holder.SetPlayerMoney(12345);
    holder.unlockedIndustrial() = 9;
    holder.unlockedNightCity() = 3;
    holder.unlockedBackStreet() = 2;
    holder.isUnlockedNightCity() = true;
    holder.SetOwnedCarIndex(5);
    holder.carData.carDataSlots[5].isCarUnlocked = true;
    ASSERT_TRUE(holder.Save());

    // In carStrings, character 5 is the car bought above, and the last two are the cars the
    // catalogue gives everyone.
    nlohmann::ordered_json expected = {
        {"carStrings", "00000100000000000000000000000011"},
        {"ownedCarIndex", 5},
        {"playerMoney", 12345},
        {"unlockedIndustrial", 9},
        {"unlockedNightCity", 3},
        {"unlockedBackStreet", 2},
        {"isUnlockedNightCity", true},
        {"isUnlockedBackStreet", false},
    };
    // Comparing the dumped text makes the order of the members count as well as their values.
    EXPECT_EQ(ReadRecord().dump(), expected.dump()) << "members named as the fields, in field order";

    SaveManager& next = Restart();
    EXPECT_EQ(next.PlayerMoney(), 12345);
    EXPECT_EQ(next.unlockedIndustrial(), 9);
    EXPECT_EQ(next.unlockedNightCity(), 3);
    EXPECT_EQ(next.unlockedBackStreet(), 2);
    EXPECT_TRUE(next.isUnlockedNightCity());
    EXPECT_FALSE(next.isUnlockedBackStreet());
    EXPECT_EQ(next.OwnedCarIndex(), 5);
    EXPECT_TRUE(next.carData.carDataSlots[5].isCarUnlocked);
    // Compares the whole structure, which also covers fields that the checks above do not name.
    EXPECT_EQ(next.gameData, GameData::FromJson(expected).value());
}

// A saved record, followed by the values the holder must show after loading it.
struct LoadCase
{
    const char* name;
    nlohmann::ordered_json record;
    int industrial, nightCity, backStreet;
    bool nightCityOpen, backStreetOpen;
    int money, carIndex;
};

// A counter of 25 or more opens the next map, and counters are cut to 26: NightCity at 30 loads as
// 26 and opens BackStreet even though its saved flag is false. Missing coins and a missing car
// index load as 0. In the last row "0001" marks car 3 as bought, so index 40 falls back to 3 and
// not to 30, which shows that ownership is applied before the index is repaired.
const LoadCase LOAD_CASES[] = {
    {"Industrial 25 opens NightCity", {{"unlockedIndustrial", 25}, {"unlockedNightCity", 1}, {"unlockedBackStreet", 1}},
     25, 1, 1, true, false, 0, 0},
    {"Industrial 24 does not", {{"unlockedIndustrial", 24}, {"unlockedNightCity", 1}, {"unlockedBackStreet", 1}},
     24, 1, 1, false, false, 0, 0},
    {"NightCity past its last level opens BackStreet",
     {{"unlockedIndustrial", 26}, {"unlockedNightCity", 30}, {"unlockedBackStreet", 1}, {"isUnlockedBackStreet", false}},
     26, 26, 1, true, true, 0, 0},
    {"a saved open flag stays open below the threshold",
     {{"unlockedIndustrial", 3}, {"unlockedNightCity", 1}, {"unlockedBackStreet", 1}, {"isUnlockedNightCity", true}},
     3, 1, 1, true, false, 0, 0},
    {"counters of 0 load as 1", {{"unlockedIndustrial", 0}, {"unlockedNightCity", 0}, {"unlockedBackStreet", 0}},
     1, 1, 1, false, false, 0, 0},
    {"negative counters load as 1", {{"unlockedIndustrial", -5}, {"unlockedNightCity", -1}, {"unlockedBackStreet", -9}},
     1, 1, 1, false, false, 0, 0},
    {"missing members take the record's defaults", nlohmann::ordered_json::object(), 1, 1, 1, false, false, 0, 0},
    {"coins and car as saved", {{"playerMoney", 777}, {"ownedCarIndex", 31}, {"unlockedIndustrial", 2}}, 2, 1, 1,
     false, false, 777, 31},
    // Cars 30 and 31 are everyone's; car 0 is for sale.
    {"a car index past the catalogue drives the first car the player owns", {{"ownedCarIndex", 32}, {"playerMoney", 5}},
     1, 1, 1, false, false, 5, 30},
    {"a negative car index drives the first car the player owns", {{"ownedCarIndex", -1}}, 1, 1, 1, false, false, 0, 30},
    {"a bought car counts as owned for the fallback", {{"ownedCarIndex", 40}, {"carStrings", "0001"}}, 1, 1, 1, false,
     false, 0, 3},
};

TEST_F(SaveManagerTest, LoadRepairsCountersAndAppliesTheMapUnlockRule)
{
    for (const LoadCase& c : LOAD_CASES)
    {
        SCOPED_TRACE(c.name);
        WriteRecord(c.record);
        SaveManager& holder = Restart();
        EXPECT_EQ(holder.unlockedIndustrial(), c.industrial);
        EXPECT_EQ(holder.unlockedNightCity(), c.nightCity);
        EXPECT_EQ(holder.unlockedBackStreet(), c.backStreet);
        EXPECT_EQ(holder.isUnlockedNightCity(), c.nightCityOpen);
        EXPECT_EQ(holder.isUnlockedBackStreet(), c.backStreetOpen);
        EXPECT_EQ(holder.PlayerMoney(), c.money);
        EXPECT_EQ(holder.OwnedCarIndex(), c.carIndex);
        EXPECT_TRUE(std::filesystem::exists(GdPath())) << "a readable file is never moved";
    }
}

// NightCity is left out of the expected values because no row sets its counter.
struct ClampCase
{
    const char* name;
    nlohmann::ordered_json record;
    int money, industrial, backStreet;
    const char* warningPart;  ///< null: no warning
};

// The highest valid counter is one more than the map's level count, meaning that every level is
// won: 26 for 25 levels and 21 for BackStreet's 20. Values at a limit must load without a warning.
// The large numbers here still fit an int, so they are clamped, while a number beyond int makes
// the whole record count as damaged.
const ClampCase CLAMP_CASES[] = {
    {"coins near the int range", {{"playerMoney", 2'147'483'600}}, SaveManager::MAX_PLAYER_MONEY, 1, 1,
     "playerMoney 2147483600 is outside 0..999999999"},
    {"negative coins", {{"playerMoney", -5}}, 0, 1, 1, "playerMoney -5 is outside"},
    {"the most coins", {{"playerMoney", SaveManager::MAX_PLAYER_MONEY}}, SaveManager::MAX_PLAYER_MONEY, 1, 1, nullptr},
    {"a counter past the map's levels", {{"unlockedIndustrial", 2'000'000'000}}, 0, 26, 1,
     "unlockedIndustrial 2000000000 is outside 1..26"},
    {"every level of a map won", {{"unlockedBackStreet", 21}}, 0, 1, 21, nullptr},
    {"a counter past BackStreet's 20 levels", {{"unlockedBackStreet", 22}}, 0, 1, 21, "unlockedBackStreet 22"},
    {"a negative counter", {{"unlockedIndustrial", -7}}, 0, 1, 1, "unlockedIndustrial -7 is outside 1..26"},
};

TEST_F(SaveManagerTest, LoadClampsCoinsAndCountersOutsideTheirRangesWithAWarning)
{
    for (const ClampCase& c : CLAMP_CASES)
    {
        SCOPED_TRACE(c.name);
        WriteRecord(c.record);
        // Cleared just before the restart so that only warnings from this load are counted.
        warnings.clear();
        SaveManager& holder = Restart();
        EXPECT_EQ(holder.PlayerMoney(), c.money);
        EXPECT_EQ(holder.unlockedIndustrial(), c.industrial);
        EXPECT_EQ(holder.unlockedBackStreet(), c.backStreet);
        if (c.warningPart == nullptr)
        {
            EXPECT_TRUE(warnings.empty()) << warnings.front();
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(c.warningPart), std::string::npos) << warnings[0];
        EXPECT_TRUE(std::filesystem::exists(GdPath())) << "the rest of the progress is kept";
    }
}

// The largest case adds 2,147,483,647 to 999,999,999, a sum that does not fit an int, so the limit
// has to be applied without first adding in that type.
TEST_F(SaveManagerTest, AddedCoinsStayWithinZeroAndTheMaximum)
{
    SaveManager& holder = CreateHolder();
    const struct
    {
        const char* name;
        int before, added, after;
    } cases[] = {
        {"a prize", 4000, 250, 4250},
        {"a prize past the maximum", SaveManager::MAX_PLAYER_MONEY - 10, 1'000'000, SaveManager::MAX_PLAYER_MONEY},
        {"the largest addition onto the maximum", SaveManager::MAX_PLAYER_MONEY, std::numeric_limits<int>::max(),
         SaveManager::MAX_PLAYER_MONEY},
        {"spending", 4000, -1500, 2500},
        {"spending more than there is", 100, std::numeric_limits<int>::min(), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        holder.SetPlayerMoney(c.before);
        holder.AddPlayerMoney(c.added);
        EXPECT_EQ(holder.PlayerMoney(), c.after);
    }
}

TEST_F(SaveManagerTest, AnOutOfRangeCarIndexIsReportedAndNeverPointsAtACarForSale)
{
    WriteRecord({{"ownedCarIndex", 99}});
    SaveManager& holder = CreateHolder();
    EXPECT_EQ(holder.OwnedCarIndex(), 30);
    EXPECT_TRUE(holder.carData.carDataSlots[30].isCarUnlocked);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("ownedCarIndex 99"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("driving car 30"), std::string::npos) << warnings[0];

    // A catalogue that gives no car away and a player who bought none: car 0 is all there is.
    Destroy(holder.gameObject());
    RunFrames(1);
    CarData nothingOwned = MakeCatalogue(4);
    for (CarDataSlots& slot : nothingOwned.carDataSlots)
        slot.isCarUnlocked = false;
    // The record with index 99 is still on disk and is out of range for these 4 cars too. With no
    // owned car to fall back on, the result is index 0.
    SaveManager& bare = GameObject::Create("SaveManager").AddComponent<SaveManager>(nothingOwned);
    EXPECT_EQ(bare.OwnedCarIndex(), 0);
}

TEST_F(SaveManagerTest, AShorterOwnershipStringLeavesNewCarsAsTheCatalogueDefinesThem)
{
    // Written when the catalogue had 20 cars: cars 0 and 3 bought.
    WriteRecord({{"carStrings", "10010000000000000000"}, {"unlockedIndustrial", 1}});
    // The saved string covers cars 0 to 19 only. Cars 20 and 21 have no character in it and keep
    // their catalogue flags.
    SaveManager& holder = CreateHolder(22);
    std::string owned = OwnedString(holder.carData);
    EXPECT_EQ(owned, "1001000000000000000011") << "cars 20 and 21 as the 22-car catalogue has them";

    ASSERT_TRUE(holder.Save());
    // Saving extends the string to the current catalogue, from 20 characters to 22.
    EXPECT_EQ(ReadRecord()["carStrings"], "1001000000000000000011");
}

// A '1' in the record adds ownership, while a '0' leaves the catalogue's flag as it is, so "0000"
// over four cars still gives "0011".
TEST_F(SaveManagerTest, AZeroNeverClearsACarTheCatalogueGivesEveryone)
{
    WriteRecord({{"carStrings", "0000"}});
    SaveManager& holder = CreateHolder(4);
    EXPECT_EQ(OwnedString(holder.carData), "0011");
}

TEST_F(SaveManagerTest, ALongerOwnershipStringIsKeptWhenTheCatalogueShrinks)
{
    // Cars beyond the catalogue are ignored for play but must not be lost from the file.
    WriteRecord({{"carStrings", "1000000000000000000000011"}});
    SaveManager& holder = CreateHolder(20);
    EXPECT_EQ(OwnedString(holder.carData), "10000000000000000011");
    holder.carData.carDataSlots[2].isCarUnlocked = true;
    ASSERT_TRUE(holder.Save());
    // The first 20 characters come from the live flags, including car 2 unlocked above, and the
    // tail "00011" is carried over from the loaded file.
    EXPECT_EQ(ReadRecord()["carStrings"], "1010000000000000001100011");
}

// A record with one member of the wrong type, and the name of the member that the warning must
// mention.
struct BadRecordCase
{
    const char* name;
    nlohmann::ordered_json record;
    const char* field;
};

// One bad member rejects the whole record: in the first row the valid counter of 20 is not kept,
// and the player starts at 1. The last row holds 2 to the power of 32, which would become 0 if it
// were cut to 32 bits, so it has to be refused before any narrowing.
const BadRecordCase BAD_RECORD_CASES[] = {
    {"coins as text", {{"playerMoney", "lots"}, {"unlockedIndustrial", 20}}, "playerMoney"},
    {"flag as a number", {{"isUnlockedNightCity", 1}}, "isUnlockedNightCity"},
    {"ownership as a number", {{"carStrings", 11}}, "carStrings"},
    {"car index as a fraction", {{"ownedCarIndex", 1.5}}, "ownedCarIndex"},
    {"counter beyond int", {{"unlockedIndustrial", 4294967296LL}}, "unlockedIndustrial"},
};

TEST_F(SaveManagerTest, ARecordWithWrongTypesIsMovedAsideAndGivesANewPlayer)
{
    for (const BadRecordCase& c : BAD_RECORD_CASES)
    {
        SCOPED_TRACE(c.name);
        warnings.clear();
        WriteRecord(c.record);
        SaveManager& holder = Restart();
        ExpectNewPlayer(holder, 32);
        // The file is moved and not copied, which frees the path for the next row's record.
        EXPECT_FALSE(std::filesystem::exists(GdPath()));
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(c.field), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("gd.damaged-"), std::string::npos) << warnings[0];
    }
    // Several files are set aside in quick succession, and each needs its own name. A clash that
    // overwrote one would make this count too low.
    EXPECT_EQ(m_data.FilesStartingWith("gd.damaged-").size(), std::size(BAD_RECORD_CASES));
}

TEST_F(SaveManagerTest, ADamagedFileGivesANewPlayerAndTheNextSaveDoesNotTouchIt)
{
    // The literal is split because a hex escape takes in every hex digit that follows, and the
    // "de" of "definitely" would become part of the last one.
    test::WriteBytes(GdPath(), "\xEF\xBB\xBF" "definitely not a save");
    SaveManager& holder = CreateHolder();
    ExpectNewPlayer(holder, 32);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("bad Base64"), std::string::npos) << warnings[0];

    holder.SetPlayerMoney(50);
    ASSERT_TRUE(holder.Save());
    std::vector<std::string> aside = m_data.FilesStartingWith("gd.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    // The moved file keeps its exact bytes, even after a new save has been written at the original
    // path.
    EXPECT_EQ(test::ReadBytes(m_data.path() / aside[0]), "\xEF\xBB\xBF" "definitely not a save");
    EXPECT_EQ(Restart().PlayerMoney(), 50);
}

TEST_F(SaveManagerTest, ThePasswordComesFromTheSettings)
{
    // Without the setting the default password is used.
    SaveManager& holder = CreateHolder();
    holder.SetPlayerMoney(9);
    ASSERT_TRUE(holder.Save());
    EXPECT_EQ(ReadRecord()["playerMoney"], 9);

    StoredSettings::SetString(SettingsKeys::SAVE_PASSWORD, "otherword");
    holder.SetPlayerMoney(10);
    // The holder was created before the setting changed, so this works only if the password is
    // looked up when saving and not remembered from the load.
    ASSERT_TRUE(holder.Save());
    EXPECT_EQ(Restart().PlayerMoney(), 10) << "read with the configured password";

    // The setting gone, the file still opens with the password it was written with.
    StoredSettings::DeleteKey(SettingsKeys::SAVE_PASSWORD);
    // The setting no longer helps here, so opening the file depends on the password kept beside
    // the save.
    EXPECT_EQ(Restart().PlayerMoney(), 10);
    EXPECT_TRUE(m_data.FilesStartingWith("gd.damaged-").empty());

    // A file that no password the game knows opens is damaged: moved aside, new player.
    SaveFileOptions stranger{true, "strangers"};
    ASSERT_TRUE(SaveFileStore::Write(Constants::GAME_DATA_FILE, {{"playerMoney", 11}}, stranger).ok());
    // Removes the password stored beside the save. With it in place the file could be opened, and
    // the damaged case would not be reached.
    std::filesystem::remove(SaveFileStore::PasswordPathOf(Constants::GAME_DATA_FILE));
    ExpectNewPlayer(Restart(), 32);
    EXPECT_EQ(m_data.FilesStartingWith("gd.damaged-").size(), 1u);
}

TEST_F(SaveManagerTest, ATypoInTheSettingsDoesNotCostTheProgress)
{
    StoredSettings::SetString(SettingsKeys::SAVE_PASSWORD, "otherword");
    SaveManager& holder = CreateHolder();
    holder.SetPlayerMoney(98765);
    ASSERT_TRUE(holder.Save());

    // One character cut from the settings file: it is moved aside, and the password with it.
    std::string settings = test::ReadBytes(StoredSettings::FilePath());
    test::WriteBytes(StoredSettings::FilePath(), settings.substr(0, settings.size() - 2));
    // Makes the settings in memory follow the damaged file. The password then survives only beside
    // the save, and the load has to find it there.
    StoredSettings::Reload();
    EXPECT_EQ(Restart().PlayerMoney(), 98765);
    EXPECT_TRUE(m_data.FilesStartingWith("gd.damaged-").empty());
}

TEST_F(SaveManagerTest, ASaveFromBeforeAPasswordWasSetOpensWithTheDefault)
{
    // Written with the default password by a game that kept no password beside the save.
    SaveManager& holder = CreateHolder();
    holder.SetPlayerMoney(777);
    ASSERT_TRUE(holder.Save());
    // This leaves two candidates, the configured "otherword", which does not fit, and the default,
    // so loading must not give up when the configured one fails.
    std::filesystem::remove(SaveFileStore::PasswordPathOf(Constants::GAME_DATA_FILE));

    StoredSettings::SetString(SettingsKeys::SAVE_PASSWORD, "otherword");
    EXPECT_EQ(Restart().PlayerMoney(), 777);
    EXPECT_TRUE(m_data.FilesStartingWith("gd.damaged-").empty());
}

TEST_F(SaveManagerTest, AFailedSaveKeepsTheProgressAndThePreviousFile)
{
    SaveManager& holder = CreateHolder();
    holder.SetPlayerMoney(100);
    ASSERT_TRUE(holder.Save());
    holder.SetPlayerMoney(200);
    // Returning true makes the named stage fail. The rename is the step that puts the new file in
    // place of the old one, so failing there leaves the previous save as it was.
    AtomicFile::SetFaultHook([](std::string_view stage) { return stage == "rename"; });
    EXPECT_FALSE(holder.Save());
    AtomicFile::SetFaultHook(nullptr);
    EXPECT_EQ(holder.PlayerMoney(), 200);
    EXPECT_EQ(warnings.size(), 1u);
    // The file still holds 100 while the holder keeps 200 in memory, so a later save can still
    // store the newer amount.
    EXPECT_EQ(ReadRecord()["playerMoney"], 100);
}

TEST_F(SaveManagerTest, AFailedFirstSaveDoesNotClaimAnEarlierOne)
{
    SaveManager& holder = CreateHolder();
    AtomicFile::SetFaultHook([](std::string_view stage) { return stage == "rename"; });
    EXPECT_FALSE(holder.Save());
    AtomicFile::SetFaultHook(nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    // There was no file before this save, so the warning must not tell the player that an earlier
    // one is intact.
    EXPECT_EQ(warnings[0].find("intact"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("no earlier save"), std::string::npos) << warnings[0];
}

// A file that cannot be read is treated differently from a damaged one: it stays where it is, and
// the holder that failed to read it refuses to save.
TEST_F(SaveManagerTest, ASaveTheSystemWillNotLetUsReadIsNeverSavedOver)
{
    SaveManager& holder = CreateHolder();
    holder.SetPlayerMoney(31000);
    ASSERT_TRUE(holder.Save());
    const std::string before = test::ReadBytes(GdPath());

    AtomicFile::SetFaultHook([](std::string_view stage) { return stage == "read"; });
    SaveManager& next = Restart();
    // The hook is removed before the save below, so the refusal comes from what the holder
    // remembers about its load and not from the injected fault.
    AtomicFile::SetFaultHook(nullptr);
    EXPECT_EQ(next.PlayerMoney(), 4000) << "plays on as a new player";
    EXPECT_FALSE(next.Save());
    EXPECT_EQ(test::ReadBytes(GdPath()), before) << "the progress in the file is kept";
    // A new holder reads the file afresh and does not inherit the refusal.
    EXPECT_EQ(Restart().PlayerMoney(), 31000) << "once the file reads again";
}

/// Records what the progress holder did to the menu's coin text.
struct MoneyTextRecorder : MoneyTextHook
{
    // One list for all three calls keeps their order, and the cases expect the text to be set
    // before the animation starts.
    std::vector<std::string> calls;
    void SetMoneyText(std::string_view text) override { calls.push_back("text " + std::string(text)); }
    void MoneyTextAnimUp() override { calls.push_back("up"); }
    void MoneyTextAnimDown() override { calls.push_back("down"); }
};

// A change from one amount to another, and the exact calls it must make on the menu text.
struct MoneyCase
{
    const char* name;
    int from, to;
    std::vector<std::string> expected;
};

TEST_F(SaveManagerTest, SettingCoinsRefreshesTheMenuTextWithTheRightAnimation)
{
    const MoneyCase cases[] = {
        {"a rise animates up", 4000, 5500, {"text 5,500", "up"}},
        {"a fall animates down", 4000, 3999, {"text 3,999", "down"}},
        {"an unchanged amount animates up", 1234567, 1234567, {"text 1,234,567", "up"}},
        {"to zero", 250, 0, {"text 0", "down"}},
    };
    SaveManager& holder = CreateHolder();
    MoneyTextRecorder recorder;
    for (const MoneyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The hook is detached while the starting amount is set, so only the change under test is
        // recorded.
        SaveManager::SetMoneyTextHook(nullptr);
        holder.SetPlayerMoney(c.from);
        SaveManager::SetMoneyTextHook(&recorder);
        recorder.calls.clear();
        holder.SetPlayerMoney(c.to);
        EXPECT_EQ(holder.PlayerMoney(), c.to) << "stored before the text is touched";
        EXPECT_EQ(recorder.calls, c.expected);
    }
    SaveManager::SetMoneyTextHook(nullptr);
    recorder.calls.clear();
    holder.SetPlayerMoney(1);
    EXPECT_TRUE(recorder.calls.empty()) << "no menu on screen: no text touched";
    EXPECT_FALSE(std::filesystem::exists(GdPath())) << "setting coins does not save";
}

TEST_F(SaveManagerTest, ANewEngineRunForgetsTheLastRunsHolderAndCoinText)
{
    // Stays in scope for the whole test, so a hook left over from the old run would show up as
    // recorded calls.
    MoneyTextRecorder lastRunsMenu;
    CreateHolder().SetPlayerMoney(700);
    SaveManager::SetMoneyTextHook(&lastRunsMenu);

    // The old engine is destroyed before the new one is built. Assigning the new engine directly
    // would construct it while the old one was still alive.
    engine.reset();
    engine = std::make_unique<Engine>();
    engine->AddScene("Empty", nullptr);
    engine->LoadSceneImmediate(0);
    EXPECT_EQ(SaveManager::instance(), nullptr);
    // Drops anything recorded up to this point, so the last check sees only calls made by the new
    // holder.
    lastRunsMenu.calls.clear();
    SaveManager& next = CreateHolder();
    EXPECT_EQ(SaveManager::instance(), &next);
    next.SetPlayerMoney(800);
    EXPECT_TRUE(lastRunsMenu.calls.empty()) << "the last run's menu is gone: its text is not touched";
}

TEST_F(SaveManagerTest, TheFirstHolderSurvivesLoadsAndLaterCopiesDestroyThemselves)
{
    SaveManager& first = CreateHolder();
    first.SetPlayerMoney(321);
    EXPECT_EQ(SaveManager::instance(), &first);
    // Living in the persistent scene is what keeps the holder alive through the scene load at the
    // end.
    EXPECT_EQ(&first.gameObject().scene(), &engine->persistentScene());

    GameObject& copy = GameObject::Create("SaveManager copy");
    copy.AddComponent<SaveManager>(MakeCatalogue(32));
    // The copy is gone only after a frame has run, so the object count below depends on this step.
    RunFrames(1);
    EXPECT_EQ(SaveManager::instance(), &first);
    EXPECT_EQ(FindObjectsOfType<SaveManager>().size(), 1u);
    EXPECT_EQ(SaveManager::instance()->PlayerMoney(), 321) << "the copy did not reload over the live progress";

    engine->LoadSceneImmediate(0);
    EXPECT_EQ(SaveManager::instance(), &first);
}

TEST_F(SaveManagerTest, CreateServiceMakesOneHolderWithTheSharedCatalogue)
{
    // Five cars, where the other tests mostly use 32, show that the holder took its list from the
    // shared catalogue.
    CarCatalogue::SetShared(CarCatalogue{MakeCatalogue(5), PlayerCars::Fallback(5), CarVideoData::Fallback(5), {}});
    SaveManager& holder = SaveManager::CreateService();
    // A second call returns the existing holder instead of creating another.
    EXPECT_EQ(&SaveManager::CreateService(), &holder);
    EXPECT_EQ(holder.gameObject().name, "SaveManager");
    EXPECT_EQ(holder.carData.carDataSlots.size(), 5u);
    ExpectNewPlayer(holder, 5);
}

TEST_F(SaveManagerTest, StateJsonCarriesTheProgress)
{
    SaveManager& holder = CreateHolder(4);
    holder.SetPlayerMoney(4100);
    holder.unlockedIndustrial() = 25;
    holder.selectedLevel = 7;
    nlohmann::json state = holder.StateJson();
    EXPECT_EQ(state["coins"], 4100);
    EXPECT_EQ(state["ownedCarIndex"], 2);  // the first car a new player owns
    EXPECT_EQ(state["ownedCars"], nlohmann::json::parse("[false,false,true,true]"));
    EXPECT_EQ(state["unlockedIndustrial"], 25);
    EXPECT_EQ(state["unlockedNightCity"], 1);
    EXPECT_EQ(state["unlockedBackStreet"], 1);
    // NightCity is still closed although its opening counter was set to 25 above: the unlock rule
    // is applied when a record is loaded, not when a counter changes.
    EXPECT_EQ(state["isUnlockedNightCity"], false);
    EXPECT_EQ(state["isUnlockedBackStreet"], false);
    // The selected level is part of this state but not of the saved record, whose members are
    // listed in the save test above.
    EXPECT_EQ(state["selectedLevel"], 7);
}

}  // namespace
}  // namespace kb
