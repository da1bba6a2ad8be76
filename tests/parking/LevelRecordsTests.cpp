// Stars for a table of park times, the records file kept across runs, and a damaged records
// file moved aside without losing the run; par times read from their file or the default rule.
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "data/ParkingMaps.h"
#include "parking/LevelRecords.h"
#include "parking/ParTimes.h"
#include "platform/core/Log.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

// One park time against a par time. isClean is false when a continue was used in the run.
struct StarCase
{
    const char* name;
    float seconds;
    float par;
    bool isClean;
    int stars;
};
// With par 20 a clean run earns three stars up to and including 20 s, two up to and including 40 s
// and one beyond. An unclean run gets two at best, so 12 s gives 2. A par of 0 means none is known
// and gives one star however fast the run was.
const StarCase STAR_CASES[] = {
    {"well within par", 10.0f, 20.0f, true, 3},
    {"exactly par", 20.0f, 20.0f, true, 3},
    {"just over par", 20.1f, 20.0f, true, 2},
    {"exactly twice par", 40.0f, 20.0f, true, 2},
    {"over twice par", 40.5f, 20.0f, true, 1},
    {"within par but a continue was used", 12.0f, 20.0f, false, 2},
    {"not clean and slow", 60.0f, 20.0f, false, 1},
    {"no par known", 5.0f, 0.0f, true, 1},
};

TEST(LevelRecords, StarsFollowTheParTime)
{
    for (const StarCase& c : STAR_CASES)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LevelRecords::StarsFor(c.seconds, c.par, c.isClean), c.stars);
    }
}

// Gives each test a records path in a temporary folder of its own, removed afterwards.
class RecordsFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Log::SetLevel(Log::Level::Error);
        std::random_device device;
        // The random number keeps test processes running side by side out of each other's folder.
        dir = fs::temp_directory_path() / ("kerbside-records-" + std::to_string(device()));
        fs::create_directories(dir);
        path = dir / LevelRecords::FILE_NAME;
    }
    void TearDown() override
    {
        std::error_code ignored;
        // With an error code the removal does not throw, so a failed cleanup cannot fail a test.
        fs::remove_all(dir, ignored);
    }
    void WriteFile(const std::string& text)
    {
        // Binary mode puts the table's text on disk byte for byte on every platform.
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    // Counts files whose name starts with the damaged prefix; rfind with position 0 can match
    // nowhere but at the start.
    int DamagedCopies() const
    {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().rfind("records.json.damaged-", 0) == 0)
                ++count;
        return count;
    }

    fs::path dir;
    fs::path path;
};

TEST_F(RecordsFile, BestTimeAndMostStarsSurviveTheNextRun)
{
    {
        // The inner scope ends this object before the next one loads, so what is checked below can
        // only have come from the file.
        LevelRecords records;
        records.LoadFrom(path);
        records.Submit("Industrial", 3, 30.0f, 2);
        records.Submit("Industrial", 3, 24.0f, 1);  // faster, fewer stars: both bests kept
        records.Submit("Industrial", 3, 40.0f, 3);
        records.Submit("NightCity", 3, 50.0f, 1);
    }
    LevelRecords next;
    next.LoadFrom(path);
    const LevelRecords::Record industrial = next.Get("Industrial", 3);
    // The two bests come from different runs: 24 s from the second, three stars from the third,
    // which was the slowest.
    EXPECT_FLOAT_EQ(industrial.bestSeconds, 24.0f);
    EXPECT_EQ(industrial.stars, 3);
    EXPECT_FLOAT_EQ(next.Get("NightCity", 3).bestSeconds, 50.0f) << "maps keep apart";
    EXPECT_EQ(next.Get("Industrial", 4).stars, 0) << "a level never parked has no record";
}

struct DamageCase
{
    const char* name;
    const char* text;
};
// The rows fail at different depths. Some cannot be parsed at all; others are valid JSON with a
// wrong shape, a wrong type or a value out of range. All must end the same way.
const DamageCase DAMAGE_CASES[] = {
    {"cut off", "{\"levels\": {\"Industrial/1\": {\"bestSeconds\": 2"},
    {"not JSON", "\x89PNG garbage"},
    {"stars out of range", "{\"levels\": {\"Industrial/1\": {\"bestSeconds\": 20, \"stars\": 7}}}"},
    {"time is text", "{\"levels\": {\"Industrial/1\": {\"bestSeconds\": \"fast\", \"stars\": 2}}}"},
    {"a list, not an object", "[1, 2, 3]"},
};

TEST_F(RecordsFile, ADamagedFileIsMovedAsideAndTheRunGoesOn)
{
    for (const DamageCase& c : DAMAGE_CASES)
    {
        SCOPED_TRACE(c.name);
        // Copies pile up in the one folder from case to case, so the check is for one more than
        // before, not for a fixed number.
        const int before = DamagedCopies();
        WriteFile(c.text);
        LevelRecords records;
        records.LoadFrom(path);
        EXPECT_EQ(records.size(), 0u);
        EXPECT_EQ(DamagedCopies(), before + 1) << "the damaged file is kept aside, not lost";
        EXPECT_FALSE(fs::exists(path));
        records.Submit("Industrial", 1, 18.0f, 3);
        // The first object is still alive here, so the record must already have been written by
        // Submit and not on destruction.
        LevelRecords next;
        next.LoadFrom(path);
        EXPECT_EQ(next.Get("Industrial", 1).stars, 3) << "a fresh file is written after the damaged one";
        fs::remove(path);
    }
}

// A par file's text, whether it parses, and the par then expected for one level with a number of
// places.
struct ParCase
{
    const char* name;
    const char* text;
    bool isOk;
    int level;
    int places;
    float par;
};
// An authored time is used as it stands. Without one the default is multiplied by the places, so
// two places give twice the default, and 0 places count as one. The rejected rows have a bad entry
// for level 3 or no levels at all, and expect the default.
const ParCase PAR_CASES[] = {
    {"authored level", "{\"levels\": {\"3\": 24.5}}", true, 3, 1, 24.5f},
    {"level absent: the rule per place", "{\"levels\": {\"3\": 24.5}}", true, 4, 2, 2.0f * ParTimes::DEFAULT_SECONDS_PER_PLACE},
    {"no places counted yet", "{\"levels\": {}}", true, 1, 0, ParTimes::DEFAULT_SECONDS_PER_PLACE},
    {"a name that is no level", "{\"levels\": {\"three\": 24.5}}", false, 3, 1, ParTimes::DEFAULT_SECONDS_PER_PLACE},
    {"a negative time", "{\"levels\": {\"3\": -4}}", false, 3, 1, ParTimes::DEFAULT_SECONDS_PER_PLACE},
    {"no levels member", "{\"about\": \"x\"}", false, 3, 1, ParTimes::DEFAULT_SECONDS_PER_PLACE},
};

TEST(ParTimes, ReadFromTheirFileOrTheDefaultRule)
{
    for (const ParCase& c : PAR_CASES)
    {
        SCOPED_TRACE(c.name);
        Result<ParTimes> parsed = ParTimes::Parse(c.text, "par_times.json");
        EXPECT_EQ(bool(parsed), c.isOk) << (parsed ? "" : parsed.error());
        // After a failed parse an empty ParTimes stands in, so every row goes through the same
        // ParFor check and the failing ones prove the fallback.
        const ParTimes times = parsed ? parsed.value() : ParTimes{};
        EXPECT_FLOAT_EQ(times.ParFor(c.level, c.places), c.par);
        if (!parsed)
        {
            EXPECT_NE(parsed.error().find("par_times.json"), std::string::npos) << "the message names the file";
        }
    }
}

TEST(ParTimes, EveryMapsFileReadsAndCoversItsLevels)
{
    for (const ParkingMap& map : ParkingMaps::ALL)
    {
        SCOPED_TRACE(map.sceneName);
        if (!fs::exists(ParTimes::PathOf(map)))
            continue;  // a map still being built follows the default rule
        const ParTimes times = ParTimes::Load(map);
        // Levels count from 1 to levelCount inclusive. Index 0 is not asked for.
        for (int level = 1; level <= map.levelCount; ++level)
            EXPECT_TRUE(times.hasAuthored(level)) << "level " << level;
    }
}

}  // namespace
}  // namespace kb
