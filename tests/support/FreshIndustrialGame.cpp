/*
 * Prepares boot options for a game on an emptied folder and builds the paths of recorded routes.
 * The Industrial functions only pass their fixed scene and folder names to the general ones.
 */
#include "support/FreshIndustrialGame.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace kb::test {

HeadlessGame::Options FreshMapOptions(const std::filesystem::path& folder, std::string_view scene, int level,
                                      bool tutorialSeen)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "config");
    // Must be on disk before a HeadlessGame is built from these options.
    if (tutorialSeen)
        std::ofstream(folder / "config" / "settings.json") << R"({"tutorial_game": 1, "tutorial_menu": 1})";
    HeadlessGame::Options options;
    options.scene = std::string(scene);
    options.level = level;
    // Since both folders are named, HeadlessGame leaves them in place when it ends.
    options.configDir = (folder / "config").string();
    options.dataDir = (folder / "data").string();
    return options;
}

HeadlessGame::Options FreshIndustrialOptions(const std::filesystem::path& folder, int level, bool tutorialSeen)
{
    return FreshMapOptions(folder, "Industrial", level, tutorialSeen);
}

std::filesystem::path MapRouteFile(const std::filesystem::path& sourceDir, std::string_view mapFolder, int level)
{
    // Level 3 gives "_level03.txt". The longest int takes 11 characters, so 22 bytes suffice.
    char file[24];
    std::snprintf(file, sizeof file, "_level%02d.txt", level);
    return sourceDir / "tests" / "e2e" / "routes" / (std::string(mapFolder) + file);
}

std::filesystem::path IndustrialRouteFile(const std::filesystem::path& sourceDir, int level)
{
    return MapRouteFile(sourceDir, "industrial", level);
}

}  // namespace kb::test
