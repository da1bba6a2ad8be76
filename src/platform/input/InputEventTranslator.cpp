/*
 * Maps each device event to calls on the static Input state, which is why Handle has no return
 * value. Mouse and finger positions pass through Flip, so the stored height has to be right before
 * pointer events arrive. Finger slots persist between events to keep touch ids stable, and the
 * focus and minimise flags combine into one pause state. Handle also records which accelerometer
 * source is active and where the left stick stands; Update, run after the frame's events, reads
 * both to decide whether and how far to tilt.
 */
#include "platform/input/InputEventTranslator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace kb {

InputEventTranslator::InputEventTranslator(Engine* engine) : m_engine(engine) {}

void InputEventTranslator::SetScreenSize(int width, int height)
{
    // Sizes below 1 are raised to 1, so a zero-sized window never gives Input an empty screen.
    // Flip reads the height: at 720, a device y of 100 becomes 620.
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
    Input::SetScreenSize(m_width, m_height);
}

// Slot i stands for touch i + 1, because touch 0 belongs to the mouse. Known fingers are looked up
// first, so a finger keeps its id until its slot is freed. With create set, the lowest free slot
// is taken: if touches 1 and 3 are down, a new finger gets 2. The result is -1 for an unknown
// finger, or when all nine slots are taken, and callers then drop the event.
int InputEventTranslator::TouchIdFor(std::int64_t deviceFinger, bool create)
{
    for (int i = 0; i < MAX_FINGERS; ++i)
        if (m_fingerUsed[std::size_t(i)] && m_fingers[std::size_t(i)] == deviceFinger)
            return i + 1;
    if (!create)
        return -1;
    for (int i = 0; i < MAX_FINGERS; ++i)
        if (!m_fingerUsed[std::size_t(i)])
        {
            m_fingerUsed[std::size_t(i)] = true;
            m_fingers[std::size_t(i)] = deviceFinger;
            return i + 1;
        }
    return -1;
}

void InputEventTranslator::ApplyPause()
{
    // Only a change of the combined state reaches the engine. Losing focus and then being
    // minimised pauses once, and regaining focus while still minimised resumes nothing.
    bool paused = isPaused();
    if (paused == m_wasPaused)
        return;
    m_wasPaused = paused;
    if (m_engine != nullptr)
        m_engine->SetApplicationPaused(paused);
}

void InputEventTranslator::Handle(const InputEvent& e)
{
    using T = InputEvent::Type;
    switch (e.type)
    {
    case T::MouseButton:
        if (e.button != 1)
            break;
        // Comparing with the stored state means a repeated down or a stray up injects no second
        // touch.
        if (e.isDown && !m_isMouseDown)
            Input::InjectTouchDown(0, Flip(e.position));
        else if (!e.isDown && m_isMouseDown)
            Input::InjectTouchUp(0, Flip(e.position));
        m_isMouseDown = e.isDown;
        // The zero delta updates the pointer position without adding movement to the mouse axes.
        Input::InjectMouseMove(Flip(e.position), Vector2(0.0f));
        break;
    case T::MouseMove:
        Input::InjectMouseMove(Flip(e.position), Vector2(e.delta.x, -e.delta.y));
        if (m_isMouseDown)
            Input::InjectTouchMove(0, Flip(e.position));
        break;
    case T::FingerDown:
        if (int id = TouchIdFor(e.deviceFinger, true); id > 0)
            Input::InjectTouchDown(id, Flip(e.position));
        break;
    case T::FingerMove:
        if (int id = TouchIdFor(e.deviceFinger, false); id > 0)
            Input::InjectTouchMove(id, Flip(e.position));
        break;
    case T::FingerUp:
        if (int id = TouchIdFor(e.deviceFinger, false); id > 0)
        {
            // The touch ends before its slot is freed for the next finger.
            Input::InjectTouchUp(id, Flip(e.position));
            m_fingerUsed[std::size_t(id - 1)] = false;
        }
        break;
    case T::FingerCancel:
        for (int i = 0; i < MAX_FINGERS; ++i)
            if (m_fingerUsed[std::size_t(i)])
            {
                // The cancel event carries no position, so each finger lifts where Input last had
                // it, or at the origin if Input no longer lists that touch.
                const Touch* found = nullptr;
                for (int t = 0; t < Input::touchCount(); ++t)
                    if (Input::GetTouch(t).fingerId == i + 1)
                        found = &Input::GetTouch(t);
                Input::InjectTouchUp(i + 1, found != nullptr ? found->position : Vector2(0.0f));
                m_fingerUsed[std::size_t(i)] = false;
            }
        break;
    case T::Key:
        // Repeats of a held key are not new presses.
        if (e.isRepeat)
            break;
        Input::InjectKey(e.key, e.isDown);
        break;
    case T::GamepadAdded:
        Input::InjectGamepadConnected(true);
        break;
    case T::GamepadRemoved:
        Input::InjectGamepadConnected(false);
        // A removed pad sends no releases, so its buttons and axes are returned to rest here;
        // otherwise a held button would stay down.
        for (int b = 0; b < int(GamepadButton::Count); ++b)
            Input::InjectGamepadButton(GamepadButton(b), false);
        for (int a = 0; a < int(GamepadAxis::Count); ++a)
            Input::InjectGamepadAxis(GamepadAxis(a), 0.0f);
        m_stickX = 0.0f;
        // Falling back to Emulated lets Update drive the accelerometer again. A device sensor
        // stays in charge.
        if (m_accelSource == AccelerometerSource::GamepadSensor)
            m_accelSource = AccelerometerSource::Emulated;
        break;
    case T::GamepadButton:
        Input::InjectGamepadButton(e.gamepadButton, e.isDown);
        if (e.isDown && (e.gamepadButton == GamepadButton::East || e.gamepadButton == GamepadButton::Back))
            Input::InjectBack();
        break;
    case T::GamepadAxis:
    {
        bool isStickY = e.axis == GamepadAxis::LeftY || e.axis == GamepadAxis::RightY;
        // Devices report stick y down-positive; the game reads up-positive.
        float value = isStickY ? -e.value : e.value;
        Input::InjectGamepadAxis(e.axis, value);
        if (e.axis == GamepadAxis::LeftX)
            m_stickX = value;
        break;
    }
    case T::Acceleration:
        if (e.source == InputEvent::Source::DeviceSensor)
            m_accelSource = AccelerometerSource::DeviceSensor;
        else if (m_accelSource == AccelerometerSource::DeviceSensor)
            break;  // the device's own sensor wins over a gamepad's
        else
            m_accelSource = AccelerometerSource::GamepadSensor;
        Input::InjectAcceleration(e.vector);
        break;
    case T::FocusLost:
        m_hasFocus = false;
        ApplyPause();
        break;
    case T::FocusGained:
        m_hasFocus = true;
        ApplyPause();
        break;
    case T::Minimized:
        m_isMinimized = true;
        ApplyPause();
        break;
    case T::Restored:
        m_isMinimized = false;
        ApplyPause();
        break;
    case T::Resized:
        SetScreenSize(e.width, e.height);
        break;
    case T::Quit:
        m_isQuitRequested = true;
        if (m_engine != nullptr)
            m_engine->Quit();
        break;
    }
}

void InputEventTranslator::Update(float dt)
{
    if (m_accelSource != AccelerometerSource::Emulated)
        return;
    float target = 0.0f;
    if (Input::GetKey(Key::Q))
        target -= MAX_TILT_DEGREES;
    if (Input::GetKey(Key::E))
        target += MAX_TILT_DEGREES;
    // Q and E together cancel to exactly 0, which hands control to the stick. Deflections up to
    // 0.15 are ignored as rest; 0.5 asks for 20 degrees.
    if (target == 0.0f && std::abs(m_stickX) > 0.15f)
        target = m_stickX * MAX_TILT_DEGREES;
    // At 120 degrees per second a 1/60 s frame moves the tilt by at most 2 degrees. A negative dt
    // counts as 0, so it cannot push the tilt away from its target.
    m_tiltDegrees = Mathf::MoveTowards(m_tiltDegrees, target, TILT_SPEED * std::max(dt, 0.0f));
    // Gravity seen by a phone held upright and turned clockwise by the tilt angle.
    float a = m_tiltDegrees * Mathf::Deg2Rad;
    // Upright gives (0, -1, 0); a full 40 degree tilt gives about (0.64, -0.77, 0).
    Input::InjectAcceleration(Vector3(std::sin(a), -std::cos(a), 0.0f));
}

}  // namespace kb
