#pragma once

#include <cstdint>
#include <string>

namespace kb {

/// Everything the command line sets.
struct AppOptions
{
    bool headless = false;
    std::string sceneName;       ///< empty: the start scene
    int level = -1;              ///< parking level; -1 = saved choice
    double seconds = -1.0;       ///< stop after this much time (game frames x dt when headless)
    long long frames = -1;       ///< stop after this many frames
    double frameDt = -1.0;       ///< fixed frame delta; headless default 1/60
    std::uint64_t seed = 0;
    bool hasSeed = false;
    std::string dataDir;
    std::string configDir;
    std::string logLevel = "info";
    std::string inputScript;     ///< --input FILE
    std::string stateJson;       ///< --state-json FILE or "-" for stdout
    std::string screenshot;      ///< --screenshot FILE (windowed runs)
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string quality;         ///< low, mid, high; empty = stored setting
    bool openGlEs = false;       ///< --gles: draw through OpenGL ES 3.0, as on phones
};

}  // namespace kb
