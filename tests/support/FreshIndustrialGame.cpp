#include "support/FreshIndustrialGame.h"

#include <cstdio>
#include <fstream>

namespace kb::test {

HeadlessGame::Options FreshIndustrialOptions(const std::filesystem::path& folder, int level, bool tutorialSeen)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "config");
    if (tutorialSeen)
        std::ofstream(folder / "config" / "settings.json") << R"({"tutorial_game": 1})";
    HeadlessGame::Options options;
    options.scene = "Industrial";
    options.level = level;
    options.configDir = (folder / "config").string();
    options.dataDir = (folder / "data").string();
    return options;
}

std::filesystem::path IndustrialRouteFile(const std::filesystem::path& sourceDir, int level)
{
    char file[40];
    std::snprintf(file, sizeof file, "industrial_level%02d.txt", level);
    return sourceDir / "tests" / "e2e" / "routes" / file;
}

}  // namespace kb::test
