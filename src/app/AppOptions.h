#pragma once

#include <cstdint>
#include <string>

namespace kb {

/// Window sizes the command line and the stored settings accept, in screen points.
inline constexpr int WINDOW_WIDTH_MIN = 320;
inline constexpr int WINDOW_WIDTH_MAX = 7680;
inline constexpr int WINDOW_HEIGHT_MIN = 240;
inline constexpr int WINDOW_HEIGHT_MAX = 4320;

/// Everything the command line sets.
struct AppOptions
{
    bool headless = false;
    std::string sceneName;       ///< empty: the start scene
    int level = -1;              ///< parking level; -1 = saved choice
    double seconds = -1.0;       ///< stop after this much time (game frames x dt when headless)
    long long frames = -1;       ///< stop after this many frames
    double frameDt = -1.0;       ///< fixed frame delta; 1/60 headless, replaying or screenshotting
    std::uint64_t seed = 0;
    bool hasSeed = false;
    std::string dataDir;
    std::string configDir;
    std::string logLevel = "info";
    std::string inputScript;     ///< --input FILE
    std::string stateJson;       ///< --state-json FILE or "-" for stdout
    std::string screenshot;      ///< --screenshot FILE (windowed runs)
    int width = 1280;            ///< window size in screen points
    int height = 720;
    bool hasWidth = false;       ///< --width was given: it wins over the remembered size
    bool hasHeight = false;
    bool fullscreen = false;     ///< --fullscreen was given; else the remembered state
    std::string quality;         ///< low, mid, high; empty = stored setting
    bool openGlEs = false;       ///< --gles: draw through OpenGL ES 3.0, as on phones
};

}  // namespace kb
