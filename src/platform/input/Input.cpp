/*
 * Keeps the device state in one static struct, which the Inject calls write and the getters read.
 * Held state such as keys, buttons and axes lasts until it is injected again, while edges, deltas
 * and the back flag build up within a frame and are wiped by BeginFrame. BeginFrame therefore has
 * to run before a frame's events are injected; run after them, it would erase them before the game
 * reads them. Touches fill the front of a fixed array and are looked up by finger id.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace kb {
namespace {
constexpr int KEY_COUNT = int(Key::Count);
constexpr int BUTTON_COUNT = int(GamepadButton::Count);
constexpr int AXIS_COUNT = int(GamepadAxis::Count);
constexpr int MAX_TOUCHES = 10;

struct InputState
{
    std::array<Touch, MAX_TOUCHES> touches{};
    int touchCount = 0;
    std::array<bool, KEY_COUNT> keys{};
    std::array<bool, KEY_COUNT> keysDown{};
    std::array<bool, KEY_COUNT> keysUp{};
    std::array<bool, BUTTON_COUNT> buttons{};
    std::array<bool, BUTTON_COUNT> buttonsDown{};
    std::array<float, AXIS_COUNT> axes{};
    Vector2 mousePosition{0.0f};
    Vector2 mouseDelta{0.0f};
    Vector3 acceleration{0.0f, -1.0f, 0.0f};
    Vector2 screen{1280.0f, 720.0f};
    bool backPressed = false;
    bool gamepadConnected = false;
    bool touchSupported = true;
};

InputState& S()
{
    static InputState state;
    return state;
}

Touch* FindTouch(int fingerId)
{
    InputState& s = S();
    for (int i = 0; i < s.touchCount; ++i)
        if (s.touches[std::size_t(i)].fingerId == fingerId)
            return &s.touches[std::size_t(i)];
    return nullptr;
}

// Indexed by the value of Key, so the order must match the enum; a key added there needs its name
// at the same place here.
constexpr std::string_view KEY_NAMES[KEY_COUNT] = {
    "Unknown", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Up", "Down", "Left", "Right",
    "Space", "Enter", "Escape", "Backspace", "Tab", "LeftShift", "RightShift", "LeftControl", "RightControl", "F1",
    "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
}  // namespace

Key KeyFromName(std::string_view name)
{
    auto lower = [](std::string_view text) {
        std::string out(text);
        // The cast matters because std::tolower is undefined for negative values, which a plain
        // char may hold.
        for (char& ch : out)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        return out;
    };
    std::string wanted = lower(name);
    // Starts after Unknown, which is also the result when nothing matches.
    for (int i = 1; i < KEY_COUNT; ++i)
        if (lower(KEY_NAMES[i]) == wanted)
            return Key(i);
    return Key::Unknown;
}

std::string_view KeyName(Key key)
{
    int index = int(key);
    return index >= 0 && index < KEY_COUNT ? KEY_NAMES[index] : KEY_NAMES[0];
}

int Input::touchCount() { return S().touchCount; }
// The clamp only keeps the read inside the array. Slots from touchCount up hold defaults or old
// touches, so callers should stay below touchCount.
const Touch& Input::GetTouch(int index) { return S().touches[std::size_t(std::clamp(index, 0, MAX_TOUCHES - 1))]; }
bool Input::touchSupported() { return S().touchSupported; }
Vector2 Input::mousePosition() { return S().mousePosition; }
float Input::GetAxisMouseX() { return S().mouseDelta.x; }
float Input::GetAxisMouseY() { return S().mouseDelta.y; }
bool Input::GetKey(Key key) { return S().keys[std::size_t(key)]; }
bool Input::GetKeyDown(Key key) { return S().keysDown[std::size_t(key)]; }
bool Input::GetKeyUp(Key key) { return S().keysUp[std::size_t(key)]; }
bool Input::backPressed() { return S().backPressed; }
bool Input::gamepadConnected() { return S().gamepadConnected; }
bool Input::GetGamepadButton(GamepadButton button) { return S().buttons[std::size_t(button)]; }
bool Input::GetGamepadButtonDown(GamepadButton button) { return S().buttonsDown[std::size_t(button)]; }
float Input::GetGamepadAxis(GamepadAxis axis) { return S().axes[std::size_t(axis)]; }
Vector3 Input::acceleration() { return S().acceleration; }
Vector2 Input::screenSize() { return S().screen; }

void Input::BeginFrame()
{
    InputState& s = S();
    // Touches that ended last frame disappear; the others become stationary until they move.
    int kept = 0;
    // Closes the gaps in place and keeps the order: if finger 0 ended and finger 1 is still down,
    // finger 1 moves from slot 1 to slot 0. An index is therefore good for one frame only; follow
    // a finger by its fingerId.
    for (int i = 0; i < s.touchCount; ++i)
    {
        Touch t = s.touches[std::size_t(i)];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
            continue;
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.0f);
        s.touches[std::size_t(kept++)] = t;
    }
    s.touchCount = kept;
    s.keysDown.fill(false);
    s.keysUp.fill(false);
    s.buttonsDown.fill(false);
    s.mouseDelta = Vector2(0.0f);
    s.backPressed = false;
}

void Input::InjectTouchDown(int fingerId, Vector2 position)
{
    InputState& s = S();
    // A finger that is already listed restarts in its own slot, so an id never appears twice. A
    // lift and a new press within one frame read as Began alone.
    if (Touch* existing = FindTouch(fingerId))
    {
        existing->phase = TouchPhase::Began;
        existing->position = position;
        existing->deltaPosition = Vector2(0.0f);
        return;
    }
    // With ten touches held a further finger is dropped, and its later moves and lift find no
    // entry and do nothing.
    if (s.touchCount >= MAX_TOUCHES)
        return;
    s.touches[std::size_t(s.touchCount++)] = Touch{fingerId, position, Vector2(0.0f), TouchPhase::Began};
}

void Input::InjectTouchMove(int fingerId, Vector2 position)
{
    Touch* t = FindTouch(fingerId);
    if (t == nullptr)
        return;
    // Adds up, since several moves can arrive in one frame: x going from 100 to 110 to 125 leaves
    // a delta of 25. The old position is needed here, so it is overwritten afterwards.
    t->deltaPosition += position - t->position;
    t->position = position;
    // A touch that starts and moves in the same frame stays Began, or the game would miss its
    // start.
    if (t->phase != TouchPhase::Began)
        t->phase = TouchPhase::Moved;
}

void Input::InjectTouchUp(int fingerId, Vector2 position)
{
    Touch* t = FindTouch(fingerId);
    if (t == nullptr)
        return;
    // The touch stays listed as Ended until the next BeginFrame, which gives the game one frame to
    // see the lift.
    t->deltaPosition += position - t->position;
    t->position = position;
    t->phase = TouchPhase::Ended;
}

void Input::InjectMouseMove(Vector2 position, Vector2 delta)
{
    S().mousePosition = position;
    S().mouseDelta += delta;
}

void Input::InjectKey(Key key, bool isDown)
{
    InputState& s = S();
    auto i = std::size_t(key);
    // Edges come from comparing with the held state, so repeated downs of a held key raise no new
    // one. A press and release within one frame set both edges and leave the key not held.
    if (isDown && !s.keys[i])
        s.keysDown[i] = true;
    if (!isDown && s.keys[i])
        s.keysUp[i] = true;
    s.keys[i] = isDown;
    if (isDown && key == Key::Escape)
        s.backPressed = true;
}

void Input::InjectBack() { S().backPressed = true; }
void Input::InjectGamepadConnected(bool connected) { S().gamepadConnected = connected; }

void Input::InjectGamepadButton(GamepadButton button, bool isDown)
{
    InputState& s = S();
    auto i = std::size_t(button);
    if (isDown && !s.buttons[i])
        s.buttonsDown[i] = true;
    s.buttons[i] = isDown;
}

void Input::InjectGamepadAxis(GamepadAxis axis, float value) { S().axes[std::size_t(axis)] = value; }
void Input::InjectAcceleration(Vector3 acceleration) { S().acceleration = acceleration; }
void Input::SetTouchSupported(bool supported) { S().touchSupported = supported; }
void Input::SetScreenSize(int width, int height) { S().screen = Vector2(float(width), float(height)); }
// Also restores the 1280 by 720 screen, touch support and a disconnected gamepad, so the real
// values must be set again afterwards.
void Input::Reset() { S() = InputState{}; }

}  // namespace kb
