#pragma once

#include <array>
#include <cstdint>

#include "platform/input/InputEvent.h"

namespace kb {

class Engine;

/// Turns device events into kb::Input state, the same way on every backend:
/// - the left mouse button is touch 0 while held; every mouse move feeds the pointer axes
///   (GetAxisMouseX/Y, pixels, y up) and mousePosition;
/// - touch-screen fingers become touches 1, 2, ... (lowest free id) for as long as they are down;
/// - positions are flipped to the game's bottom-left origin using the screen height;
/// - Escape and the gamepad's East (B) and Back buttons are the back key;
/// - losing focus or being minimised pauses the application (Engine::SetApplicationPaused),
///   regaining focus or being restored resumes it; a quit request asks the engine to quit;
/// - the accelerometer comes from the device sensor when one reports, else from a gamepad's
///   motion sensor, else it is emulated: keys Q and E (or the gamepad's left stick when no
///   sensor is there) tilt the device up to 40 degrees left or right, easing back to upright
///   when released.
class InputEventTranslator
{
public:
    /// Engine receives pause and quit (may be null: they are only recorded).
    explicit InputEventTranslator(Engine* engine = nullptr);

    void Handle(const InputEvent& event);
    /// Per frame after the events: advances the emulated tilt by `deltaSeconds` (real time).
    void Update(float deltaSeconds);

    void SetScreenSize(int width, int height);
    bool isPaused() const { return m_isMinimized || !m_hasFocus; }
    bool isQuitRequested() const { return m_isQuitRequested; }
    /// Where the accelerometer currently comes from.
    enum class AccelerometerSource : std::uint8_t { Emulated, GamepadSensor, DeviceSensor };
    AccelerometerSource accelerometerSource() const { return m_accelSource; }
    /// Emulated tilt in degrees (positive = turned clockwise, to the right).
    float emulatedTilt() const { return m_tiltDegrees; }

    static constexpr float MAX_TILT_DEGREES = 40.0f;
    static constexpr float TILT_SPEED = 120.0f;  ///< degrees per second while a key is held

private:
    int TouchIdFor(std::int64_t deviceFinger, bool create);
    Vector2 Flip(Vector2 topLeft) const { return Vector2(topLeft.x, float(m_height) - topLeft.y); }
    void ApplyPause();

    static constexpr int MAX_FINGERS = 9;
    Engine* m_engine;
    std::array<std::int64_t, MAX_FINGERS> m_fingers{};
    std::array<bool, MAX_FINGERS> m_fingerUsed{};
    int m_width = 1280;
    int m_height = 720;
    bool m_isMouseDown = false;
    bool m_hasFocus = true;
    bool m_isMinimized = false;
    bool m_wasPaused = false;
    bool m_isQuitRequested = false;
    AccelerometerSource m_accelSource = AccelerometerSource::Emulated;
    float m_tiltDegrees = 0.0f;
    float m_stickX = 0.0f;
};

}  // namespace kb
