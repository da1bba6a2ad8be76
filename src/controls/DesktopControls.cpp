#include "controls/DesktopControls.h"

#include <cmath>

#include "controls/ControlButtons.h"
#include "controls/GearScroll.h"
#include "controls/HelpOverlay.h"
#include "controls/UIController.h"
#include "controls/UISteering.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Scrollbar.h"

namespace kb {
namespace {
bool AnyKey(Key a, Key b) { return Input::GetKey(a) || Input::GetKey(b); }

bool Pad(GamepadButton button) { return Input::gamepadConnected() && Input::GetGamepadButtonDown(button); }

float PadAxis(GamepadAxis axis) { return Input::gamepadConnected() ? Input::GetGamepadAxis(axis) : 0.0f; }

/// Presses or lets go of a control on a change of the mapped input only, so a finger on the
/// same control is not overridden every frame.
void Hold(UIController* control, bool& held, bool now)
{
    if (control == nullptr || held == now)
        return;
    held = now;
    control->OnPress(now);
}

/// Trigger with hysteresis, so a trigger resting at the threshold does not flicker.
bool TriggerHeld(bool wasHeld, float travel, float pressAt, float releaseAt)
{
    return wasHeld ? travel > releaseAt : travel >= pressAt;
}
}  // namespace

bool DesktopControls::Click(Button* button)
{
    if (button == nullptr || !button->gameObject().activeInHierarchy() || !button->IsInteractable())
        return false;
    button->onClick.Invoke();
    return true;
}

void DesktopControls::Start()
{
    if (panel == nullptr)
        panel = GetComponent<ControlButtons>();
    HelpOverlay::Ensure();
}

void DesktopControls::Update()
{
    UpdateHelp();
    if (panel == nullptr)
        return;
    UpdatePedals();
    UpdateSteering();
    UpdateStickFlicks();
    // The help sits over the panel's buttons; pedals and steering still let go of released keys.
    if (!HelpOverlay::isShown())
        UpdateButtons();
}

void DesktopControls::UpdateHelp()
{
    if (Input::GetKeyDown(Key::F1))
    {
        if (HelpOverlay::isShown())
            HelpOverlay::Ensure().Close();
        else
            OpenHelp();
    }

    if (!Input::gamepadConnected() || !Input::GetGamepadButton(GamepadButton::Back))
    {
        m_backHeldSeconds = NOT_HOLDING_BACK;
        return;
    }
    if (Input::GetGamepadButtonDown(GamepadButton::Back))
    {
        // The press is the back key already; a press that closes the help never reopens it.
        m_backHeldSeconds = HelpOverlay::isShown() ? NOT_HOLDING_BACK : 0.0f;
        return;
    }
    if (m_backHeldSeconds < 0.0f)
        return;
    m_backHeldSeconds += Time::unscaledDeltaTime();
    if (m_backHeldSeconds >= helpHoldSeconds)
    {
        m_backHeldSeconds = NOT_HOLDING_BACK;
        OpenHelp();
    }
}

void DesktopControls::OpenHelp()
{
    // The help is read at rest: a running game is paused the way the player would pause it.
    if (Time::timeScale() > 0.0f)
        Click(pauseButton);
    HelpOverlay::Ensure().Show();
}

void DesktopControls::UpdatePedals()
{
    m_rightTrigger = TriggerHeld(m_rightTrigger, PadAxis(GamepadAxis::RightTrigger), triggerPressAt, triggerReleaseAt);
    m_leftTrigger = TriggerHeld(m_leftTrigger, PadAxis(GamepadAxis::LeftTrigger), triggerPressAt, triggerReleaseAt);
    Hold(panel->gasButton, m_held.gas, AnyKey(Key::W, Key::Up) || m_rightTrigger);
    Hold(panel->brakeButton, m_held.brake, AnyKey(Key::S, Key::Down) || m_leftTrigger);
}

void DesktopControls::UpdateSteering()
{
    const bool keyLeft = AnyKey(Key::A, Key::Left);
    const bool keyRight = AnyKey(Key::D, Key::Right);
    float stick = PadAxis(GamepadAxis::LeftX);
    if (std::fabs(stick) < stickDeadZone)
        stick = 0.0f;

    switch (panel->scheme())
    {
    case ControlButtons::SCHEME_STEERING:
    {
        UISteering* wheel = panel->steeringWheel;
        if (wheel == nullptr || !wheel->gameObject().activeInHierarchy())
            break;
        const float keyDirection = float(keyRight) - float(keyLeft);
        const bool active = keyDirection != 0.0f || stick != 0.0f;
        if (active)
        {
            const float limit = UISteering::maximumSteeringAngle();
            float& angle = UISteering::wheelAngle();
            if (stick != 0.0f)
                angle = stick * limit;
            else
                angle = Mathf::Clamp(angle + keyDirection * wheelKeyRate * Time::deltaTime(), -limit, limit);
            wheel->wheelBeingHeld = true;
        }
        else if (m_held.wheel)
        {
            wheel->wheelBeingHeld = false;  // released: the wheel returns at its own speed
        }
        m_held.wheel = active;
        break;
    }
    case ControlButtons::SCHEME_TILT:
    {
        // The tilt scheme reads the accelerometer; keys and the stick tilt an emulated one.
        const float keyDirection = float(keyRight) - float(keyLeft);
        const float tilt = stick != 0.0f ? stick : keyDirection * keyTilt;
        const bool active = tilt != 0.0f;
        if (active || m_held.tilt)
        {
            Vector3 a = Input::acceleration();
            Input::InjectAcceleration(Vector3(tilt, a.y, a.z));
        }
        m_held.tilt = active;
        break;
    }
    default:
        Hold(panel->leftButton, m_held.left, keyLeft || stick <= -arrowStickAt);
        Hold(panel->rightButton, m_held.right, keyRight || stick >= arrowStickAt);
        break;
    }
}

void DesktopControls::UpdateStickFlicks()
{
    // Followed under the help too, so a flick held while the help closes is not a new press.
    const float travel = PadAxis(GamepadAxis::RightY);
    const bool isUp = TriggerHeld(m_isStickUp, travel, flickPressAt, flickReleaseAt);
    const bool isDown = TriggerHeld(m_isStickDown, -travel, flickPressAt, flickReleaseAt);
    m_wasFlickedUp = isUp && !m_isStickUp;
    m_wasFlickedDown = isDown && !m_isStickDown;
    m_isStickUp = isUp;
    m_isStickDown = isDown;
}

void DesktopControls::UpdateButtons()
{
    GearScroll* selector = GearScroll::instance();
    // A selector that a finger could not move (inactive or switched off) ignores keys too.
    if (selector != nullptr && selector->gameObject().activeInHierarchy() &&
        (selector->scroll == nullptr || selector->scroll->IsInteractable()))
    {
        if (Input::GetKeyDown(Key::Num1) || Input::GetKeyDown(Key::P) || Pad(GamepadButton::North))
            selector->SetPosition(GearScroll::POSITION_P);
        if (Input::GetKeyDown(Key::Num2) || Pad(GamepadButton::West))
            selector->SetPosition(GearScroll::POSITION_R);
        if (Input::GetKeyDown(Key::Num3) || Pad(GamepadButton::South))
            selector->SetPosition(GearScroll::POSITION_D);
    }
    if (Input::GetKeyDown(Key::Q) || Pad(GamepadButton::LeftShoulder))
        Click(panel->signalLeftButton);
    if (Input::GetKeyDown(Key::E) || Pad(GamepadButton::RightShoulder))
        Click(panel->signalRightButton);
    if (Input::GetKeyDown(Key::H) || Pad(GamepadButton::DpadDown))
        Click(panel->signalAllButton);
    if (Input::GetKeyDown(Key::M) || Pad(GamepadButton::DpadLeft))
        Click(panel->mirrorButton);
    if (Input::GetKeyDown(Key::C) || Pad(GamepadButton::DpadUp) || Pad(GamepadButton::RightStick))
        Click(cameraButton);
    if (Input::GetKeyDown(Key::V) || m_wasFlickedUp)
        Click(viewsButton);
    if (Input::GetKeyDown(Key::G) || Pad(GamepadButton::LeftStick))
        Click(hornButton);
    if (Input::GetKeyDown(Key::L) || m_wasFlickedDown)
        Click(lightsButton);
    if (Input::GetKeyDown(Key::R) || Pad(GamepadButton::DpadRight))
        Click(resetButton);
    if (Pad(GamepadButton::Start))
        Click(pauseButton);
}

}  // namespace kb
