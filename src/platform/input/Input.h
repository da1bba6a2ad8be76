#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace kb {

/// Keys the game reads. Names (for input scripts and the README) come from KeyName().
enum class Key : std::uint8_t
{
    Unknown = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Up, Down, Left, Right,
    Space, Enter, Escape, Backspace, Tab, LeftShift, RightShift, LeftControl, RightControl,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

/// "W", "Escape", "Up", "1" ... ; Unknown for a name we do not know (case-insensitive).
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

/// One finger (or the mouse as finger 0). Positions in screen pixels, origin at the
/// bottom-left corner, y up; deltaPosition is the move since the previous frame.
struct Touch
{
    int fingerId = 0;
    Vector2 position{0.0f};
    Vector2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

enum class GamepadButton : std::uint8_t
{
    South, East, West, North, Back, Start, LeftShoulder, RightShoulder, LeftStick, RightStick,
    DpadUp, DpadDown, DpadLeft, DpadRight, Count
};

enum class GamepadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

/// Device input as the game reads it, filled each frame by the platform backend (SDL) or by
/// tests and input scripts through the Inject* calls. Frame semantics: "down this frame"
/// flags and touch phases describe what happened since the previous frame's BeginFrame().
class Input
{
public:
    // Touches.
    static int touchCount();
    static const Touch& GetTouch(int index);
    static bool touchSupported();

    // Mouse as pointer: finger 0 while the left button is held; axes are the pointer's move
    // this frame in pixels (x right, y up).
    static Vector2 mousePosition();
    static float GetAxisMouseX();
    static float GetAxisMouseY();

    // Keyboard.
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);

    // Back key (Escape, gamepad B / Back): true in the frame it was pressed.
    static bool backPressed();

    // Gamepad (the first connected one).
    static bool gamepadConnected();
    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);
    /// Sticks -1..1 (y up positive), triggers 0..1.
    static float GetGamepadAxis(GamepadAxis axis);

    /// Device acceleration in g (x right, y up, z out of the screen), as a phone reports it.
    static Vector3 acceleration();

    // --- Backend and test side ---------------------------------------------------------
    /// Starts a new frame: ends released touches, clears per-frame flags and deltas.
    static void BeginFrame();
    /// A finger goes down, moves or lifts (fingerId: 0 = mouse/first finger).
    static void InjectTouchDown(int fingerId, Vector2 position);
    static void InjectTouchMove(int fingerId, Vector2 position);
    static void InjectTouchUp(int fingerId, Vector2 position);
    static void InjectMouseMove(Vector2 position, Vector2 delta);
    static void InjectKey(Key key, bool isDown);
    static void InjectBack();
    static void InjectGamepadConnected(bool connected);
    static void InjectGamepadButton(GamepadButton button, bool isDown);
    static void InjectGamepadAxis(GamepadAxis axis, float value);
    static void InjectAcceleration(Vector3 acceleration);
    static void SetTouchSupported(bool supported);
    /// Window size in pixels (for input scripts and pointer clamping).
    static void SetScreenSize(int width, int height);
    static Vector2 screenSize();
    /// All released, no touches (a new engine or a test).
    static void Reset();
};

}  // namespace kb
