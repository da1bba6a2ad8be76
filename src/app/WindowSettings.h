#pragma once

#include "app/AppOptions.h"
#include "platform/backend/sdl/DesktopPlatform.h"

namespace kb {

/// The window's size, place and fullscreen state between runs of the desktop game, kept in
/// the stored settings. What the command line gives (--width, --height, --fullscreen) wins
/// over what is stored. A stored value of the wrong type or out of range is ignored with one
/// warning naming settings.json and the key.
class WindowSettings
{
public:
    static constexpr const char* WIDTH = "windowWidth";             ///< int, screen points
    static constexpr const char* HEIGHT = "windowHeight";           ///< int, screen points
    static constexpr const char* X = "windowX";                     ///< int, screen points; absent: centred
    static constexpr const char* Y = "windowY";                     ///< int, screen points; absent: centred
    static constexpr const char* FULLSCREEN = "windowFullscreen";   ///< int, 1 = fullscreen

    /// Farthest a stored corner may lie from the origin, in screen points (larger is damage).
    static constexpr int POSITION_LIMIT = 32000;

    /// The size, place and fullscreen state to open the window with.
    static void Apply(const AppOptions& options, DesktopOptions& desktop);
    /// Stores where the window is now (at the end of a run with a window).
    static void Save(const DesktopWindowPlacement& placement);
};

}  // namespace kb
