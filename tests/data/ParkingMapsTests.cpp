// The parking-map table: how a map code, a scene name and the unlock chain find their row, and
// the names other programs and stored files know the maps by.
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "data/ParkingMaps.h"

namespace kb {
namespace {

TEST(ParkingMaps, ACodeFindsItsMapAndAnUnknownCodeTheLastMap)
{
    struct Case
    {
        const char* name;
        int code;
        const char* scene;
    };
    // The continue-offer timer and the spawn manager treat every other code as BackStreet.
    const Case cases[] = {
        {"0", 0, "Industrial"},
        {"1", 1, "NightCity"},
        {"2", 2, "BackStreet"},
        {"past the table", 3, "BackStreet"},
        {"negative", -1, "BackStreet"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(ParkingMaps::Of(Enums::GameModes(c.code)).sceneName, c.scene);
    }
}

TEST(ParkingMaps, SceneNamesFindOnlyParkingMaps)
{
    for (const ParkingMap& map : ParkingMaps::ALL)
    {
        SCOPED_TRACE(map.sceneName);
        EXPECT_EQ(ParkingMaps::ForScene(map.sceneName), &map);
    }
    EXPECT_EQ(ParkingMaps::ForScene("Start"), nullptr);
    EXPECT_EQ(ParkingMaps::ForScene("Free"), nullptr);
    EXPECT_EQ(ParkingMaps::ForScene("industrial"), nullptr) << "scene names are matched exactly";
}

TEST(ParkingMaps, EachMapIsOpenedByTheOneBeforeItAndTheFirstIsAlwaysOpen)
{
    const ParkingMap& industrial = ParkingMaps::Of(Enums::GameModes::Industrial);
    const ParkingMap& nightCity = ParkingMaps::Of(Enums::GameModes::NightCity);
    const ParkingMap& backStreet = ParkingMaps::Of(Enums::GameModes::BackStreet);
    EXPECT_EQ(ParkingMaps::OpenedBy(industrial), nullptr);
    EXPECT_EQ(industrial.isUnlockedField, nullptr) << "the first map keeps no open flag";
    EXPECT_EQ(ParkingMaps::OpenedBy(nightCity), &industrial);
    EXPECT_EQ(ParkingMaps::OpenedBy(backStreet), &nightCity);
}

TEST(ParkingMaps, TheMapsKeepTheNamesAndSizesOthersRelyOn)
{
    struct Case
    {
        Enums::GameModes code;
        const char* scene;
        int levels;
        const char* counterField;
        const char* flagField;
        const char* area;
    };
    // Save files written by earlier versions, the analytics reports and the catalogues rely on these.
    const Case cases[] = {
        {Enums::GameModes::Industrial, "Industrial", 25, "unlockedIndustrial", "", "mode_industrial"},
        {Enums::GameModes::NightCity, "NightCity", 25, "unlockedNightCity", "isUnlockedNightCity", "mode_night"},
        {Enums::GameModes::BackStreet, "BackStreet", 20, "unlockedBackStreet", "isUnlockedBackStreet", "mode_backstreet"},
    };
    ASSERT_EQ(ParkingMaps::COUNT, std::size(cases));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scene);
        const ParkingMap& map = ParkingMaps::Of(c.code);
        EXPECT_STREQ(map.sceneName, c.scene);
        EXPECT_EQ(map.levelCount, c.levels);
        EXPECT_STREQ(map.unlockedField, c.counterField);
        EXPECT_EQ(std::string(map.isUnlockedField != nullptr ? map.isUnlockedField : ""), c.flagField);
        EXPECT_STREQ(map.progressionArea, c.area);
    }
}

}  // namespace
}  // namespace kb
