/*
 * Checks that UserFolders takes its config and data folders from the XDG variables, and from HOME
 * when those are unset or relative.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/storage/ScopedEnv.h"
#include "platform/storage/UserFolders.h"

namespace kb {
namespace {

using test::ScopedEnv;

// One setting of both variables and the folders expected from it; nullptr unsets the variable.
struct FolderCase
{
    const char* name;
    const char* xdgConfig;
    const char* xdgData;
    const char* expectedConfig;
    const char* expectedData;
};

const FolderCase FOLDER_CASES[] = {
    {"XDG variables set", "/x/cfg", "/x/data", "/x/cfg/kerbside", "/x/data/kerbside"},
    {"unset: below HOME", nullptr, nullptr, "/home/tester/.config/kerbside", "/home/tester/.local/share/kerbside"},
    {"relative values are ignored", "cfg", "data", "/home/tester/.config/kerbside",
     "/home/tester/.local/share/kerbside"},
};

TEST(UserFolders, FollowTheBaseDirectoryRules)
{
    // A fixed HOME gives the same expected paths on any machine.
    ScopedEnv home("HOME", "/home/tester");
    for (const FolderCase& c : FOLDER_CASES)
    {
        SCOPED_TRACE(c.name);
        // Restored at the end of each pass, before the next case sets its own values.
        ScopedEnv config("XDG_CONFIG_HOME", c.xdgConfig);
        ScopedEnv data("XDG_DATA_HOME", c.xdgData);
        EXPECT_EQ(UserFolders::ConfigFolder(), c.expectedConfig);
        EXPECT_EQ(UserFolders::DataFolder(), c.expectedData);
    }
}

}  // namespace
}  // namespace kb
