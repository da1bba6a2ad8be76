/*
 * Checks how the asset folder is located: a path set in code comes before KB_ASSETS_DIR, which
 * comes before a folder worked out from where the program lies. The set path and the environment
 * are shared by the whole process, so the order test clears the first and scopes the second.
 * Folder layouts are built in temporary folders, while the last fallback and the executable lookup
 * use the real build.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/storage/AssetDirectory.h"
#include "platform/storage/ScopedEnv.h"
#include "platform/storage/TempFolder.h"

namespace kb {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempFolder;

TEST(AssetDirectory, InstalledDataFolderIsShareKerbsideBesideTheBinaryFolder)
{
    TempFolder root;
    fs::create_directories(root.path() / "usr/bin");
    fs::create_directories(root.path() / "usr/share/kerbside");
    fs::create_directories(root.path() / "opt/game/bin");
    struct Case { const char* name; fs::path binaryFolder; fs::path expected; };
    // Only usr has a share/kerbside folder, so opt/game/bin must give an empty path instead of a
    // guess. The trailing slash matters because parent_path() of "usr/bin/" is "usr/bin", one
    // level too low.
    const Case cases[] = {
        {"unpacked tree", root.path() / "usr/bin", root.path() / "usr/share/kerbside"},
        {"binary folder given with a trailing slash", root.path() / "usr/bin/", root.path() / "usr/share/kerbside"},
        {"tree without data", root.path() / "opt/game/bin", {}},
        {"unknown binary folder", {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AssetDirectory::InstalledDataFolderBeside(c.binaryFolder), c.expected);
    }
}

TEST(AssetDirectory, OverrideThenEnvironmentThenTheTreeOfThisBuild)
{
    TempFolder chosen;
    ScopedEnv env("KB_ASSETS_DIR", chosen.path().c_str());
    AssetDirectory::SetPath("/somewhere/else");
    EXPECT_EQ(AssetDirectory::Path(), fs::path("/somewhere/else"));
    // An empty path removes the override. Until then the environment variable would stay hidden
    // behind it.
    AssetDirectory::SetPath({});
    EXPECT_EQ(AssetDirectory::Path(), chosen.path());
    {
        ScopedEnv unset("KB_ASSETS_DIR", nullptr);
        // A test binary has no share/kerbside beside it: the source tree's assets/ serve.
        EXPECT_TRUE(fs::is_directory(AssetDirectory::Path() / "cars")) << AssetDirectory::Path();
    }
}

TEST(AssetDirectory, ExecutableFolderHoldsThisTestProgram)
{
    const fs::path folder = AssetDirectory::ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    // This is the file name of the test executable itself, so renaming the build target means
    // changing it here too.
    EXPECT_TRUE(fs::exists(folder / "test_platform_storage"));
}

}  // namespace
}  // namespace kb
