#pragma once

// The desktop platform: an SDL2 window with an OpenGL 3.3 core context (or OpenGL ES 3.0, as
// on phones), the renderer on it, and the device input pump. The app calls, in order:
//
//   engine.AddSystem<InputFrameSystem>();                  // clears last frame's input
//   Status s = InstallDesktopPlatform(engine, options);    // window, GL, pump, renderer
//   if (!s) { print s.error(); exit 2; }                   // "no display ..." / "OpenGL 3.3 ..."
//   ... engine.RunFrame(dt) until engine.isQuitRequested() (window closed) ...
//   WriteScreenshot("out.png");                            // optional, last rendered frame
//   (destroy the engine)  ShutdownDesktopPlatform();
//
// The pump system runs in PollInput: SDL events become kb::Input state through
// InputEventTranslator (mouse = touch 0 and pointer axes, fingers = touches 1.., keys,
// gamepad, accelerometer, back key), focus loss and minimising pause the application, closing
// the window quits the engine, F11 toggles fullscreen. One gamepad is read: the first one
// plugged in, before or during play; when it is unplugged, another plugged one takes over.
// SDL's built-in mappings name the pads' buttons, and the player's own mapping file adds to
// them (GamepadMappings.h). The accelerometer is the device's
// sensor when SDL finds one, else the first gamepad's motion sensor, else emulated: Q and E
// (or the gamepad's left stick) tilt the device left and right. The render system draws in
// Render() and swaps the window. Only this folder touches SDL.

#include <filesystem>
#include <string>

#include "platform/core/Result.h"

namespace kb {

class Engine;
class RenderSystem;

struct DesktopOptions
{
    int width = 1280;          ///< window size in screen points (HiDPI screens draw more pixels)
    int height = 720;
    bool fullscreen = false;   ///< desktop fullscreen; F11 toggles
    /// Top-left corner in screen points; centred when false, or when the window would lie on
    /// no display (a remembered place on a screen that has gone).
    bool hasPosition = false;
    int x = 0;
    int y = 0;
    bool vsync = true;
    int quality = -1;          ///< QualitySettings level 0..5 (LOW 3, MID 4, HIGH 5); -1 keeps it
    bool resizable = true;
    bool hidden = false;       ///< no visible window (benchmarks, tests)
    /// An OpenGL ES 3.0 context (the API phones offer) instead of desktop OpenGL 3.3 core.
    /// Chosen when the window opens; ShutdownDesktopPlatform() first to switch.
    bool openGlEs = false;
    /// The player's own gamepad mappings, added to SDL's built-in ones when the platform
    /// starts (gamecontrollerdb.txt in the config folder); empty: none.
    std::filesystem::path gamepadMappingsFile;
    std::string title = "Kerbside";
};

/// Opens the window and GL context (the first time; later calls reuse them, resized), adds
/// the input pump system and the render system to `engine`. Fails with one clear message
/// when there is no display or no OpenGL 3.3 core (or ES 3.0) context.
Status InstallDesktopPlatform(Engine& engine, const DesktopOptions& options);

/// The render system added by the last InstallDesktopPlatform (null before).
RenderSystem* DesktopRenderSystem();

/// Writes the last rendered frame as a PNG file.
Status WriteScreenshot(const std::string& pngPath);

/// Fullscreen on or off at run time (F11 does the same).
void SetDesktopFullscreen(bool fullscreen);
bool isDesktopFullscreen();

/// Where the window is, to open it there next time: size and position in screen points as
/// it was last windowed (kept while fullscreen), and whether it is fullscreen.
struct DesktopWindowPlacement
{
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    bool fullscreen = false;
};
/// The window's placement now; all zero when no window is open.
DesktopWindowPlacement CurrentDesktopWindowPlacement();

/// Closes the window and the GL context. Call after the engine that used them is gone.
void ShutdownDesktopPlatform();

}  // namespace kb
