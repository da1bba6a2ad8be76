/*
 * Opens the SDL window with its OpenGL context, feeds SDL's events to the game's input and hands
 * the renderer a device that draws to that window. Everything shared lives in g_platform, which
 * stays null until both the window and the context exist and is null again after shutdown.
 * InstallDesktopPlatform fills it once, then adds the input system and the renderer to the engine;
 * a later call keeps the window and adds new systems to the engine it is given. Each poll turns
 * SDL events into InputEvents for the translator, with positions in drawable pixels. The
 * fullscreen, placement and screenshot functions act on the same g_platform and do nothing, fail
 * or return empty values without it.
 */
#include "platform/backend/sdl/DesktopPlatform.h"

#include <SDL.h>
#include <stb/stb_image_write.h>

#include <memory>
#include <vector>

#include "platform/backend/gl/GlDevice.h"
#include "platform/backend/sdl/GamepadMappings.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/InputEventTranslator.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"

namespace kb {
namespace {

// The three ranges are mapped by offset, so Key must list A..Z, Num1..Num9 and F1..F12 without
// gaps and in SDL's order: SDL_SCANCODE_C is A + 2 and becomes Key::A + 2. Scancodes name the
// key's place on the keyboard, not the letter that the player's layout prints there.
Key KeyFromScancode(SDL_Scancode code)
{
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return Key(int(Key::A) + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return Key(int(Key::Num1) + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return Key(int(Key::F1) + (code - SDL_SCANCODE_F1));
    switch (code)
    {
    // SDL numbers 0 after 9, not before 1, so it falls outside the digit range above.
    case SDL_SCANCODE_0: return Key::Num0;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Enter;
    case SDL_SCANCODE_ESCAPE:
    // The back button of Android devices arrives as AC_BACK and acts as Escape.
    case SDL_SCANCODE_AC_BACK: return Key::Escape;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    // PollInput drops events of Unknown keys, so a new key needs a line here before the game can
    // see it.
    default: return Key::Unknown;
    }
}

// Face buttons are named by their place on the pad: SDL's A is the bottom one, whatever is printed
// on it. On false `out` is left untouched and the caller drops the event.
bool ButtonFromSdl(Uint8 b, GamepadButton& out)
{
    switch (b)
    {
    case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::South; return true;
    case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::East; return true;
    case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::West; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::North; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamepadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamepadButton::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = GamepadButton::LeftStick; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = GamepadButton::RightStick; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = GamepadButton::DpadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = GamepadButton::DpadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = GamepadButton::DpadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = GamepadButton::DpadRight; return true;
    default: return false;
    }
}

// Sticks and triggers share one path; PollInput scales the raw value in the same way for both. On
// false `out` is left untouched.
bool AxisFromSdl(Uint8 a, GamepadAxis& out)
{
    switch (a)
    {
    case SDL_CONTROLLER_AXIS_LEFTX: out = GamepadAxis::LeftX; return true;
    case SDL_CONTROLLER_AXIS_LEFTY: out = GamepadAxis::LeftY; return true;
    case SDL_CONTROLLER_AXIS_RIGHTX: out = GamepadAxis::RightX; return true;
    case SDL_CONTROLLER_AXIS_RIGHTY: out = GamepadAxis::RightY; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = GamepadAxis::LeftTrigger; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = GamepadAxis::RightTrigger; return true;
    default: return false;
    }
}

// SDL reports accelerations in m/s^2 as the reaction to gravity (+9.8 on y when upright);
// the game reads gravity's direction in g, (0, -1, 0) upright.
Vector3 AccelerationFromSdl(const float* data)
{
    constexpr float G = 9.80665f;
    // Dividing by G turns m/s^2 into g, and the minus turns the reaction into the pull itself: a
    // reading of 4.903 on x becomes -0.5.
    return Vector3(-data[0] / G, -data[1] / G, -data[2] / G);
}

// The one window and what hangs on it. The SDL handles are raw pointers with no destructor to
// close them, so each way out must close them by hand, as ShutdownDesktopPlatform does. The
// device's callbacks keep a pointer to this struct, so it must stay at one address while the
// device lives.
struct Platform
{
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<GlDevice> device;
    SDL_GameController* gamepad = nullptr;
    SDL_Sensor* sensor = nullptr;
    // Borrowed from the engine that the last install added it to; not freed here.
    RenderSystem* renderSystem = nullptr;
    bool fullscreen = false;
    DesktopWindowPlacement windowed;   // the size and place to come back to from fullscreen

    Vector2 DrawableSize() const
    {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        // At least 1 by 1, so that code dividing by the size never meets a zero, even if SDL
        // reports an empty drawable.
        return Vector2(float(std::max(w, 1)), float(std::max(h, 1)));
    }
    // Window points to drawable pixels (high-DPI screens have more pixels than points).
    Vector2 PointScale() const
    {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        Vector2 d = DrawableSize();
        // A 1280x720 window with a 2560x1440 drawable gives (2, 2), so a mouse at (100, 50) lands
        // on pixel (200, 100).
        return Vector2(d.x / float(std::max(ww, 1)), d.y / float(std::max(wh, 1)));
    }
};

// The gamepad helpers and SdlInputSystem use this without a null check, so they may run only
// between a successful install and the shutdown.
std::unique_ptr<Platform> g_platform;

// Meaningful only while the window is not fullscreen, since SDL reports the size it has now. The
// `fullscreen` member keeps its default, false.
DesktopWindowPlacement WindowedPlacementOf(SDL_Window* window)
{
    DesktopWindowPlacement placement;
    SDL_GetWindowSize(window, &placement.width, &placement.height);
    SDL_GetWindowPosition(window, &placement.x, &placement.y);
    return placement;
}

// Enough of the window to grab it by its title bar must lie on some display.
bool IsOnADisplay(int x, int y, int width, int height)
{
    constexpr int GRIP = 48;   // screen points
    const SDL_Rect window{x, y, width, height};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i)
    {
        SDL_Rect display{}, overlap{};
        // The overlap must reach 48 points both ways on a single display; parts on two displays
        // are not added up. On a display whose usable area is 1920 wide from 0, a wide window at x
        // = 1872 still overlaps by 48 and passes, while x = 1880 leaves 40 and fails.
        if (SDL_GetDisplayUsableBounds(i, &display) == 0 && SDL_IntersectRect(&window, &display, &overlap) == SDL_TRUE &&
            overlap.w >= GRIP && overlap.h >= GRIP)
            return true;
    }
    return false;
}

// The game reads one pad: the first one plugged in. Returns true when this call opened it.
bool OpenGamepad(int deviceIndex)
{
    Platform& p = *g_platform;
    // While a pad is open every other one is refused, which is what keeps the first one in charge.
    // `deviceIndex` is a position in SDL's current device list, not the instance id that
    // IsOpenGamepad compares.
    if (p.gamepad != nullptr || !SDL_IsGameController(deviceIndex))
        return false;
    p.gamepad = SDL_GameControllerOpen(deviceIndex);
    if (p.gamepad == nullptr)
        return false;
    // SDL sends no sensor events for a pad until its sensor is switched on.
    if (SDL_GameControllerHasSensor(p.gamepad, SDL_SENSOR_ACCEL))
        SDL_GameControllerSetSensorEnabled(p.gamepad, SDL_SENSOR_ACCEL, SDL_TRUE);
    // SDL may return null here, and a std::string must not be built from null.
    const char* name = SDL_GameControllerName(p.gamepad);
    Log::Info("input", std::string("gamepad: ") + (name != nullptr ? name : "unnamed"));
    return true;
}

// Tries the devices in SDL's order, passing over joysticks that SDL has no gamepad mapping for.
// Meant for when no pad is open: with one open it returns false.
bool OpenFirstGamepad()
{
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (OpenGamepad(i))
            return true;
    return false;
}

// Button, axis, sensor and removal events carry an instance id, which stays with a pad as long as
// it is connected, while device indices shift as others come and go.
bool IsOpenGamepad(SDL_JoystickID instance)
{
    const Platform& p = *g_platform;
    return p.gamepad != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p.gamepad)) == instance;
}

/// Reads SDL events each frame (PollInput) and feeds them through the translator.
class SdlInputSystem : public EngineSystem
{
public:
    explicit SdlInputSystem(Engine& engine) : m_translator(&engine)
    {
        // Remembering the size given to the translator here keeps the first PollInput from
        // reporting a resize that did not happen.
        m_drawable = g_platform->DrawableSize();
        m_translator.SetScreenSize(int(m_drawable.x), int(m_drawable.y));
        Input::SetTouchSupported(SDL_GetNumTouchDevices() > 0);
        // The install has already opened this pad, so its SDL "added" event will be ignored in
        // PollInput; without this line the translator would never hear of it.
        if (g_platform->gamepad != nullptr)
            m_translator.Handle(InputEvent{InputEvent::Type::GamepadAdded});
    }

    // Each SDL event fills at most one InputEvent: `break` leads to the Handle call below the
    // switch, `continue` drops the event. The size check and the translator's Update follow once
    // the queue is empty.
    void PollInput() override
    {
        Platform& p = *g_platform;
        Vector2 scale = p.PointScale();
        Vector2 size = p.DrawableSize();
        SDL_Event ev;
        while (SDL_PollEvent(&ev) != 0)
        {
            InputEvent e;
            switch (ev.type)
            {
            case SDL_QUIT:
                e.type = InputEvent::Type::Quit;
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event)
                {
                case SDL_WINDOWEVENT_FOCUS_LOST: e.type = InputEvent::Type::FocusLost; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: e.type = InputEvent::Type::FocusGained; break;
                case SDL_WINDOWEVENT_MINIMIZED: e.type = InputEvent::Type::Minimized; break;
                case SDL_WINDOWEVENT_RESTORED: e.type = InputEvent::Type::Restored; break;
                default: continue;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // A mouse event that SDL made up from a touch; the finger events already report
                // it, so it would count twice.
                if (ev.button.which == SDL_TOUCH_MOUSEID)
                    continue;
                e.type = InputEvent::Type::MouseButton;
                // Left becomes 1 and the others move up by one: SDL's middle (2) gives 3 and right
                // (3) gives 4.
                e.button = ev.button.button == SDL_BUTTON_LEFT ? 1 : int(ev.button.button) + 1;
                e.isDown = ev.type == SDL_MOUSEBUTTONDOWN;
                e.position = Vector2(float(ev.button.x), float(ev.button.y)) * scale;
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID)
                    continue;
                e.type = InputEvent::Type::MouseMove;
                e.position = Vector2(float(ev.motion.x), float(ev.motion.y)) * scale;
                e.delta = Vector2(float(ev.motion.xrel), float(ev.motion.yrel)) * scale;
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                e.type = ev.type == SDL_FINGERDOWN   ? InputEvent::Type::FingerDown
                         : ev.type == SDL_FINGERUP ? InputEvent::Type::FingerUp
                                                   : InputEvent::Type::FingerMove;
                e.deviceFinger = std::int64_t(ev.tfinger.fingerId);
                // SDL gives finger positions as fractions of the window, so they are multiplied by
                // the drawable size and not by the point scale: x = 0.5 on a 2560 pixel drawable
                // is 1280.
                e.position = Vector2(ev.tfinger.x * size.x, ev.tfinger.y * size.y);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Only the first press toggles; the repeats of a held key would flip the window
                // back and forth. The event then goes on as an ordinary key, so the game sees F11
                // too.
                if (ev.type == SDL_KEYDOWN && ev.key.keysym.scancode == SDL_SCANCODE_F11 && ev.key.repeat == 0)
                    SetDesktopFullscreen(!p.fullscreen);
                e.type = InputEvent::Type::Key;
                e.key = KeyFromScancode(ev.key.keysym.scancode);
                e.isDown = ev.type == SDL_KEYDOWN;
                e.isRepeat = ev.key.repeat != 0;
                if (e.key == Key::Unknown)
                    continue;
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // Pads present at start arrive here too; they are open already.
                if (!OpenGamepad(ev.cdevice.which))
                    continue;
                e.type = InputEvent::Type::GamepadAdded;
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // `which` is an instance id here, but a device index in the "added" event above.
                if (!IsOpenGamepad(ev.cdevice.which))
                    continue;
                SDL_GameControllerClose(p.gamepad);
                p.gamepad = nullptr;
                Log::Info("input", "gamepad unplugged");
                // Sent at once because `e` can carry only one event: the translator must see the
                // old pad go before it sees the next one come.
                m_translator.Handle(InputEvent{InputEvent::Type::GamepadRemoved});
                // Another pad still plugged in takes over.
                if (!OpenFirstGamepad())
                    continue;
                e.type = InputEvent::Type::GamepadAdded;
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (!IsOpenGamepad(ev.cbutton.which))
                    continue;
                if (!ButtonFromSdl(ev.cbutton.button, e.gamepadButton))
                    continue;
                e.type = InputEvent::Type::GamepadButton;
                e.isDown = ev.type == SDL_CONTROLLERBUTTONDOWN;
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (!IsOpenGamepad(ev.caxis.which))
                    continue;
                if (!AxisFromSdl(ev.caxis.axis, e.axis))
                    continue;
                e.type = InputEvent::Type::GamepadAxis;
                // SDL's range is -32768..32767. Dividing by 32767 makes the positive end exactly
                // 1, but takes -32768 slightly below -1, hence the clamp on the next line.
                e.value = float(ev.caxis.value) / 32767.0f;
                e.value = e.value < -1.0f ? -1.0f : e.value;
                break;
            case SDL_CONTROLLERSENSORUPDATE:
                if (ev.csensor.sensor != SDL_SENSOR_ACCEL || !IsOpenGamepad(ev.csensor.which))
                    continue;
                e.type = InputEvent::Type::Acceleration;
                // The source tells the translator whether a reading comes from the pad or from the
                // device's own sensor, as both use the same event type.
                e.source = InputEvent::Source::GamepadSensor;
                e.vector = AccelerationFromSdl(ev.csensor.data);
                break;
            case SDL_SENSORUPDATE:
                if (p.sensor == nullptr || ev.sensor.which != SDL_SensorGetInstanceID(p.sensor))
                    continue;
                e.type = InputEvent::Type::Acceleration;
                e.source = InputEvent::Source::DeviceSensor;
                e.vector = AccelerationFromSdl(ev.sensor.data);
                break;
            default:
                continue;
            }
            m_translator.Handle(e);
        }
        // The drawable is watched rather than the window's size events: on HiDPI screens it
        // also changes when the window moves to a screen of another scale, and the events
        // carry points, not pixels.
        if (Vector2 drawable = p.DrawableSize(); drawable != m_drawable)
        {
            m_drawable = drawable;
            InputEvent resized{InputEvent::Type::Resized};
            resized.width = int(drawable.x);
            resized.height = int(drawable.y);
            m_translator.Handle(resized);
        }
        // Runs once per poll, after all of its events, and also when none came.
        m_translator.Update(Time::unscaledDeltaTime());
    }

private:
    InputEventTranslator m_translator;
    Vector2 m_drawable{0.0f};
};

}  // namespace

// The first call opens everything, and each failure on the way takes down what was opened before
// it, leaving g_platform null so that a later call starts afresh. With a window already open, only
// size, fullscreen, vsync and quality are taken from `options`; the rest, such as title or
// position, has no effect.
Status InstallDesktopPlatform(Engine& engine, const DesktopOptions& options)
{
    if (!g_platform)
    {
        // Stops SDL from turning touches into mouse events and mouse events into touches, so one
        // action is not reported as two.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
            return Status::Fail(std::string("no display: ") + SDL_GetError() +
                                " (run under xvfb-run, or set SDL_VIDEODRIVER=offscreen)");
        // Missing gamepad or sensor support is not an error: input falls back.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) == 0 && !options.gamepadMappingsFile.empty())
            (void)LoadGamepadMappings(options.gamepadMappingsFile);
        const char* api = options.openGlEs ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
        // SDL uses these attributes when it creates the window and the context, so they must be
        // set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.openGlEs ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            options.openGlEs ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // The window's own framebuffer is asked for colour only; drawing that needs depth or
        // stencil cannot count on finding them there.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.resizable)
            flags |= SDL_WINDOW_RESIZABLE;
        // Covers the desktop at its current resolution instead of changing the display mode.
        if (options.fullscreen)
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (options.hidden)
            flags |= SDL_WINDOW_HIDDEN;
        // Held locally until the window and the context both exist, so an early return leaves
        // g_platform null. Dropping it closes nothing, which is why the failure paths below
        // destroy the window themselves.
        auto platform = std::make_unique<Platform>();
        // Also false when no position was asked for; both cases end in a centred window.
        const bool isReachable = options.hasPosition && IsOnADisplay(options.x, options.y, options.width, options.height);
        if (options.hasPosition && !isReachable)
            Log::Info("render", "the window's last place (" + std::to_string(options.x) + ", " + std::to_string(options.y) +
                                    ") is on no display now; centring it");
        const int x = isReachable ? options.x : int(SDL_WINDOWPOS_CENTERED);
        const int y = isReachable ? options.y : int(SDL_WINDOWPOS_CENTERED);
        platform->window = SDL_CreateWindow(options.title.c_str(), x, y, options.width, options.height, flags);
        if (platform->window == nullptr)
        {
            // Copied before the cleanup, because further SDL calls may overwrite the error text.
            std::string error = SDL_GetError();
            SDL_Quit();
            return Status::Fail(std::string("cannot open a window with ") + api + ": " + error);
        }
        platform->context = SDL_GL_CreateContext(platform->window);
        if (platform->context == nullptr)
        {
            std::string error = SDL_GetError();
            SDL_DestroyWindow(platform->window);
            SDL_Quit();
            return Status::Fail(std::string("no ") + api + " context: " + error);
        }
        SDL_GL_MakeCurrent(platform->window, platform->context);
        platform->fullscreen = options.fullscreen;
        if (options.fullscreen)
        {
            // Leaving fullscreen goes back to the asked size, where it would have opened.
            platform->windowed = DesktopWindowPlacement{options.width, options.height, options.x, options.y, false};
            SDL_Rect display{};
            if (!isReachable && SDL_GetDisplayUsableBounds(0, &display) == 0)
            {
                // The window opened fullscreen, so there is no windowed place to read back and the
                // centre is worked out: 1280x720 in a usable area of 1920x1040 at (0, 0) gives x =
                // 320 and y = 160.
                platform->windowed.x = display.x + (display.w - options.width) / 2;
                platform->windowed.y = display.y + (display.h - options.height) / 2;
            }
        }
        else
            platform->windowed = WindowedPlacementOf(platform->window);
        g_platform = std::move(platform);
        // Moving the unique_ptr leaves the struct where it is, so the callbacks may keep this
        // pointer. They stay valid until shutdown, which destroys the device before the struct.
        Platform* p = g_platform.get();
        g_platform->device = std::make_unique<GlDevice>([p] { return p->DrawableSize(); },
                                                        [p] { SDL_GL_SwapWindow(p->window); });
        Status ready = g_platform->device->Initialize();
        if (!ready)
        {
            // g_platform is set by now, so the ordinary shutdown closes the device, context and
            // window, and SDL with them.
            ShutdownDesktopPlatform();
            return ready;
        }
        Log::Info("render", g_platform->device->description());
        // Takes the first accelerometer in SDL's list. With none, `sensor` stays null and
        // PollInput skips device sensor events.
        for (int i = 0; i < SDL_NumSensors(); ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL)
            {
                g_platform->sensor = SDL_SensorOpen(i);
                break;
            }
        // Must come before the SdlInputSystem is made below, since its constructor announces a pad
        // that is already open.
        OpenFirstGamepad();
    }
    else
    {
        // Resized first, so that a switch to fullscreen on the next line records the new size as
        // the one to come back to.
        SDL_SetWindowSize(g_platform->window, options.width, options.height);
        SetDesktopFullscreen(options.fullscreen);
    }
    // Under a virtual display the swap interval may be refused; that only costs tearing.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync)
        Log::Debug("render", "vsync is not available here");
    if (options.quality >= 0)
        QualitySettings::SetQualityLevel(options.quality);

    engine.AddSystem<SdlInputSystem>(engine);
    // The renderer works on the device that g_platform owns, so the engine must be gone before the
    // platform is shut down.
    g_platform->renderSystem = &engine.AddSystem<RenderSystem>(*g_platform->device);
    return Status::Ok();
}

RenderSystem* DesktopRenderSystem() { return g_platform ? g_platform->renderSystem : nullptr; }

// Draws nothing itself: it takes the pixels of the last frame from the device, four bytes each,
// with rows of w * 4 bytes and no padding.
Status WriteScreenshot(const std::string& pngPath)
{
    if (!g_platform)
        return Status::Fail("no window: cannot take a screenshot");
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    Status read = g_platform->device->ReadLastFrame(pixels, w, h);
    if (!read)
        return Status::Fail(pngPath + ": " + read.error());
    // OpenGL's rows run from the bottom up, PNG's from the top down. This is a global switch in
    // stb and stays on for later writes.
    stbi_flip_vertically_on_write(1);
    if (stbi_write_png(pngPath.c_str(), w, h, 4, pixels.data(), w * 4) == 0)
        return Status::Fail(pngPath + ": cannot write the PNG file");
    return Status::Ok();
}

// Does nothing when already in the asked state; otherwise a second "on" would overwrite the
// remembered windowed placement with the fullscreen one.
void SetDesktopFullscreen(bool fullscreen)
{
    if (!g_platform || g_platform->fullscreen == fullscreen)
        return;
    // Read before the switch, because afterwards SDL reports the fullscreen size and position.
    if (fullscreen)
        g_platform->windowed = WindowedPlacementOf(g_platform->window);
    // The flag follows only a switch that succeeded, so a refused one can be tried again.
    if (SDL_SetWindowFullscreen(g_platform->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        g_platform->fullscreen = fullscreen;
}

bool isDesktopFullscreen() { return g_platform && g_platform->fullscreen; }

DesktopWindowPlacement CurrentDesktopWindowPlacement()
{
    if (!g_platform)
        return {};
    DesktopWindowPlacement placement =
        g_platform->fullscreen ? g_platform->windowed : WindowedPlacementOf(g_platform->window);
    // Set last, since both sources above carry false in this member.
    placement.fullscreen = g_platform->fullscreen;
    return placement;
}

// Takes things down in reverse: what uses the context, then the context, its window and SDL
// itself. Without a platform it returns at once, so a repeated call does nothing.
void ShutdownDesktopPlatform()
{
    if (!g_platform)
        return;
    // Must go first: its GL objects can be released only while the context still exists.
    g_platform->device.reset();
    if (g_platform->gamepad != nullptr)
        SDL_GameControllerClose(g_platform->gamepad);
    if (g_platform->sensor != nullptr)
        SDL_SensorClose(g_platform->sensor);
    SDL_GL_DeleteContext(g_platform->context);
    SDL_DestroyWindow(g_platform->window);
    g_platform.reset();
    SDL_Quit();
}

}  // namespace kb
