#pragma once

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace kb {

/// One device event as a backend reports it, before it becomes kb::Input state. Positions
/// and moves are in window pixels with the origin at the top-left corner, y down, as window
/// systems report them; InputEventTranslator turns them into the game's bottom-left, y-up
/// pixels. Tests feed these directly.
struct InputEvent
{
    enum class Type : std::uint8_t
    {
        MouseButton,    ///< button (1 = left), isDown, position
        MouseMove,      ///< position, delta
        FingerDown,     ///< deviceFinger, position
        FingerMove,     ///< deviceFinger, position
        FingerUp,       ///< deviceFinger, position
        FingerCancel,   ///< every finger lifted (touch device lost)
        Key,            ///< key, isDown, isRepeat
        GamepadAdded,
        GamepadRemoved,
        GamepadButton,  ///< button, isDown
        GamepadAxis,    ///< axis, value (sticks -1..1 with y down as reported; triggers 0..1)
        Acceleration,   ///< vector in g, phone axes; source
        FocusLost,
        FocusGained,
        Minimized,
        Restored,
        Resized,        ///< width, height in pixels
        Quit,
    };
    enum class Source : std::uint8_t { DeviceSensor, GamepadSensor };

    Type type = Type::MouseMove;
    Vector2 position{0.0f};
    Vector2 delta{0.0f};
    std::int64_t deviceFinger = 0;   ///< the touch device's finger id (any value)
    int button = 1;
    bool isDown = false;
    bool isRepeat = false;
    Key key = Key::Unknown;
    GamepadButton gamepadButton = GamepadButton::South;
    GamepadAxis axis = GamepadAxis::LeftX;
    float value = 0.0f;
    Vector3 vector{0.0f};
    Source source = Source::DeviceSensor;
    int width = 0;
    int height = 0;
};

}  // namespace kb
