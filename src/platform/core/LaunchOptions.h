#pragma once

#include <string>

namespace kb {

/// What the command line asked of this run, for the parts of the game that honour it (the
/// parking maps start the requested level). Set once by the app before the first scene loads.
struct LaunchOptions
{
    bool headless = false;
    std::string sceneName;   ///< empty: the start scene
    int level = -1;          ///< parking level to play; -1: the saved choice
    std::string dataDir;     ///< empty: the platform's data folder
    std::string configDir;   ///< empty: the platform's config folder

    static LaunchOptions& Current();
};

}  // namespace kb
