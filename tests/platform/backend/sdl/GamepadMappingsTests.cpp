// The player's gamepad mapping file: good lines reach SDL's database, bad ones are reported
// with file and line and do not stop the rest.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/backend/sdl/GamepadMappings.h"
#include "platform/storage/TempFolder.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

// Each test starts SDL's game controller support and has its own folder, so a mapping file written
// by one test is not found by another.
class GamepadMappingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here keeps the test body from running, so no mapping is looked up
        // without the controller subsystem.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }
    fs::path Write(const std::string& text)
    {
        fs::path file = folder.path() / "gamecontrollerdb.txt";
        // The stream is a temporary that is destroyed at the end of this statement, which flushes
        // and closes the file before the loader opens it.
        std::ofstream(file) << text;
        return file;
    }
    // Asks SDL's own database what it holds for a GUID, so the tests see what was really applied
    // and not only what the report claims. SDL hands over a string that the caller must free. It
    // returns null for an unknown GUID, which becomes an empty string here.
    static std::string MappingFor(const char* guid)
    {
        char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
        std::string text = mapping != nullptr ? mapping : "";
        SDL_free(mapping);
        return text;
    }

    test::TempFolder folder;
};

TEST_F(GamepadMappingsTest, GoodLinesAreAddedAndEachBadLineIsNamed)
{
    fs::path file = Write("# pads of my own\n"
                          "\n"
                          "03000000aaaa00000101000000000000,Garage Pad,a:b3,b:b2,x:b1,y:b0,leftx:a0,lefty:a1,platform:Linux,\n"
                          "not a mapping at all\n"
                          "0300zz00aaaa00000202000000000000,Bad Guid,a:b0,platform:Linux,\n"
                          "03000000aaaa00000303000000000000,,a:b0,platform:Linux,\n"
                          "03000000aaaa00000404000000000000,No Bindings,\n"
                          "03000000aaaa00000505000000000000,Other System Pad,a:b0,platform:Windows,\n"
                          "  03000000aaaa00000606000000000000,Indented Pad,a:b0,b:b1,platform:Linux,  \n");
    GamepadMappingReport report = LoadGamepadMappings(file);
    // Garage Pad and Indented Pad make 2. The sum is checked because a GUID that SDL already knows
    // would count as replaced instead of added.
    EXPECT_EQ(report.added + report.replaced, 2);
    EXPECT_EQ(report.otherPlatforms, 1);

    struct Problem { const char* name; int line; const char* says; };
    const Problem problems[] = {
        {"plain text", 4, "not a mapping"},
        {"GUID with non-hex digits", 5, "is not 32 hexadecimal digits"},
        {"empty name", 6, "no name"},
        {"no bindings", 7, "binds no buttons or axes"},
    };
    // The loop below indexes report.problems by the table's positions, so a different count has to
    // end the test first. The same pairing requires the problems to be in file order.
    ASSERT_EQ(report.problems.size(), std::size(problems));
    for (std::size_t i = 0; i < std::size(problems); ++i)
    {
        SCOPED_TRACE(problems[i].name);
        const std::string expectedStart = file.string() + ":" + std::to_string(problems[i].line) + ": ";
        // Searching backwards from position 0 can only match at the very start, so the message
        // must begin with the file, the line and a colon, not merely contain them.
        EXPECT_EQ(report.problems[i].rfind(expectedStart, 0), 0u) << report.problems[i];
        EXPECT_NE(report.problems[i].find(problems[i].says), std::string::npos) << report.problems[i];
    }

    EXPECT_NE(MappingFor("03000000aaaa00000101000000000000").find("Garage Pad,a:b3"), std::string::npos);
    EXPECT_NE(MappingFor("03000000aaaa00000606000000000000").find("Indented Pad"), std::string::npos);
    EXPECT_EQ(MappingFor("03000000aaaa00000505000000000000"), "") << "another system's line is not applied";
}

TEST_F(GamepadMappingsTest, MissingFileIsQuietAndAFolderIsReported)
{
    GamepadMappingReport missing = LoadGamepadMappings(folder.path() / "none.txt");
    EXPECT_TRUE(missing.problems.empty());
    EXPECT_EQ(missing.added, 0);

    // A folder takes the mapping file's name, so the path exists but cannot be read as a file.
    fs::create_directories(folder.path() / "gamecontrollerdb.txt");
    GamepadMappingReport folderInstead = LoadGamepadMappings(folder.path() / "gamecontrollerdb.txt");
    ASSERT_EQ(folderInstead.problems.size(), 1u);
    EXPECT_NE(folderInstead.problems[0].find("gamecontrollerdb.txt"), std::string::npos);
}

}  // namespace
}  // namespace kb
