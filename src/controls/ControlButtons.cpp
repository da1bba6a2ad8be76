/*
 * Gathers the on-screen controls into one composed input per frame and hands it to the car, and
 * arranges the buttons for the stored control scheme. OnEnable picks the layout, Start finds the
 * car's parts and connects the buttons, and Update reads the controls, sets the lamps, composes
 * into m_fed and feeds the car. The state report reads the same members, so it shows what the last
 * frame used. OnDisable releases the pedals, since no further Update would do so.
 */
#include "controls/ControlButtons.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "controls/GearScroll.h"
#include "controls/UIController.h"
#include "controls/UISteering.h"
#include "data/SettingsKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/StateReport.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "vehicle/RaveltStandardInput.h"
#include "vehicle/RaveltView.h"
#include "vehicle/RaveltVisual.h"

namespace kb {
namespace {
const char* SchemeName(int scheme)
{
    switch (scheme)
    {
    case ControlButtons::SCHEME_STEERING: return "steering";
    case ControlButtons::SCHEME_TILT: return "tilt";
    default: return "arrow";
    }
}

const char* GearName(int gear)
{
    switch (gear)
    {
    case GearScroll::GEAR_D: return "D";
    case GearScroll::GEAR_R: return "R";
    case GearScroll::GEAR_P: return "P";
    default: return "?";
    }
}

/// The icon of a signal button: the second image of its hierarchy (the first is its background).
Image* SignalIcon(Button* button)
{
    // A button with fewer than two images yields null, so the signals then have no icon for it.
    if (button == nullptr)
        return nullptr;
    std::vector<Image*> images;
    button->gameObject().GetComponentsInChildren<Image>(images, true);
    return images.size() >= 2 ? images[1] : nullptr;
}

void WriteControl(nlohmann::json& out, const char* name, const UIController* control)
{
    // A missing control leaves its key out of the report instead of reporting zeros.
    if (control == nullptr)
        return;
    out[name] = {{"input", control->input}, {"pressing", control->pressing}};
}
}  // namespace

float ControlButtons::GetInput(const UIController* button) { return button != nullptr ? button->input : 0.0f; }

float ControlButtons::LowPassGyro(float gyro, float sample, float dt)
{
    // With dt 0.02 the factor is 0.1, so a sample of 0.5 moves a gyro value of 0 to 0.05. From dt
    // 0.2 upward the clamp holds the factor at 1: a long frame lands on the sample and cannot
    // overshoot it.
    return gyro + (sample - gyro) * Mathf::Clamp01(5.0f * dt);
}

// The setting is read again on every enable, so a scheme changed while the panel was inactive
// takes effect when it returns.
void ControlButtons::OnEnable() { ApplyScheme(StoredSettings::GetInt(SettingsKeys::CONTROL, SettingsKeys::CONTROL_DEFAULT)); }

void ControlButtons::ApplyScheme(int storedValue)
{
    if (storedValue == SCHEME_STEERING)
        Steering();
    else if (storedValue == SCHEME_TILT)
        Tilt();
    else
        Arrow();
}

void ControlButtons::SetBrakeLayout(bool bottomLeft, float x)
{
    if (brakeButton == nullptr)
        return;
    RectTransform* rect = brakeButton->GetComponent<RectTransform>();
    if (rect == nullptr)
        return;
    // Anchors and pivot share one corner, so x is the gap between that screen edge and the same
    // edge of the button. At -105 the brake starts 105 units from the right, just clear of a gas
    // pedal that is 92 wide and set 8 in, ending at 100.
    Vector2 corner = bottomLeft ? Vector2(0.0f, 0.0f) : Vector2(1.0f, 0.0f);
    rect->anchorMin = corner;
    rect->anchorMax = corner;
    rect->pivot = corner;
    rect->anchoredPosition = Vector2(x, 0.0f);
}

void ControlButtons::SetSignalLayout(float y)
{
    if (signalObject == nullptr)
        return;
    signalObject->anchorMin = Vector2(0.0f, 0.0f);
    signalObject->anchorMax = Vector2(0.0f, 0.0f);
    signalObject->pivot = Vector2(0.0f, 0.0f);
    // The height must clear the steering control below: arrows 104 high standing at 8 end at 112,
    // under 120, while a wheel 156 high centred at 82 ends at 160, hence 165 in the wheel scheme.
    signalObject->anchoredPosition = Vector2(0.0f, y);
}

void ControlButtons::Tilt()
{
    if (steeringObject != nullptr)
        steeringObject->SetActive(false);
    if (arrowObject != nullptr)
        arrowObject->SetActive(false);
    // With the arrows and the wheel hidden, the bottom left corner is free for the brake.
    SetBrakeLayout(true, 15.0f);
    SetSignalLayout(120.0f);
    isControllerGyro = true;
    m_scheme = SCHEME_TILT;
}

void ControlButtons::Steering()
{
    if (steeringObject != nullptr)
        steeringObject->SetActive(true);
    if (arrowObject != nullptr)
        arrowObject->SetActive(false);
    SetBrakeLayout(false, -105.0f);
    SetSignalLayout(165.0f);
    isControllerGyro = false;
    m_scheme = SCHEME_STEERING;
}

void ControlButtons::Arrow()
{
    if (steeringObject != nullptr)
        steeringObject->SetActive(false);
    if (arrowObject != nullptr)
        arrowObject->SetActive(true);
    SetBrakeLayout(false, -105.0f);
    SetSignalLayout(120.0f);
    isControllerGyro = false;
    m_scheme = SCHEME_ARROW;
}

void ControlButtons::Start()
{
    vehicleInput = FindObjectOfType<RaveltPhysics::RaveltStandardInput>();
    signals.ClearToggles();
    mirrorOn = false;
    // Without a car visual the lamp pointers keep their values, and the code that uses stopObject
    // and reverseObject tests them for null.
    if (RaveltPhysics::RaveltVisual* visual = RaveltPhysics::RaveltVisual::instance())
    {
        stopObject = visual->stopObject;
        reverseObject = visual->reverseObject;
        signals.rightSignal = visual->signalRight;
        signals.leftSignal = visual->signalLeft;
    }
    signals.signalRightImg = SignalIcon(signalRightButton);
    signals.signalLeftImg = SignalIcon(signalLeftButton);
    signals.signalAllImg = SignalIcon(signalAllButton);
    if (signalRightButton != nullptr)
        Listen<&ControlButtons::SignalRight>(signalRightButton->onClick);
    if (signalLeftButton != nullptr)
        Listen<&ControlButtons::SignalLeft>(signalLeftButton->onClick);
    if (signalAllButton != nullptr)
        Listen<&ControlButtons::SignalAll>(signalAllButton->onClick);
    if (mirrorButton != nullptr)
        Listen<&ControlButtons::RearMirror>(mirrorButton->onClick);
    if (mirrorCam != nullptr && vehicleInput != nullptr)
    {
        if (auto* view = vehicleInput->GetComponent<RaveltPhysics::RaveltView>(); view != nullptr && view->mirrorView)
        {
            // As a child of the mirror mount with a zero local pose, the camera follows the car
            // without any code per frame.
            mirrorCam->transform().SetParent(view->mirrorView, false);
            mirrorCam->transform().SetLocalPosition(Vec::zero);
            mirrorCam->transform().SetLocalRotation(Quat::identity);
        }
    }

    StateReport::AddSection(this, "controls", [this](nlohmann::json& out) {
        out["scheme"] = SchemeName(m_scheme);
        const GearScroll* selector = GearScroll::instance();
        // The report gives -1 and "?" when there is no selector, although Update then drives as if
        // in D.
        const int gear = selector != nullptr ? selector->gear : -1;
        out["gear"] = GearName(gear);
        out["gearCode"] = gear;
        WriteControl(out, "gasControl", gasButton);
        WriteControl(out, "brakeControl", brakeButton);
        WriteControl(out, "leftControl", leftButton);
        WriteControl(out, "rightControl", rightButton);
        out["gas"] = gasInput;
        out["gasBack"] = gasBackInput;
        out["brake"] = brakeInput;
        out["steer"] = m_fed.steer;
        out["steeringWheel"] = steeringWheelInput;
        out["gyro"] = gyroInput;
        out["brakeLamp"] = stopObject != nullptr && stopObject->activeSelf();
        out["reverseLamp"] = reverseObject != nullptr && reverseObject->activeSelf();
        out["signals"] = {{"right", signals.buttonPressedRight},
                          {"left", signals.buttonPressedLeft},
                          {"hazard", signals.buttonPressedAll}};
        out["mirror"] = mirrorOn;
    });
}

void ControlButtons::Update()
{
    const float dt = Time::deltaTime();
    // Filtering runs in the tilt scheme only; otherwise gyroInput keeps its last value.
    if (isControllerGyro)
        gyroInput = LowPassGyro(gyroInput, Input::acceleration().x, dt);

    const GearScroll* selector = GearScroll::instance();
    const int gear = selector != nullptr ? selector->gear : GearScroll::GEAR_D;
    brakeInput = GetInput(brakeButton);
    leftInput = GetInput(leftButton);
    rightInput = GetInput(rightButton);

    // The lamp follows the ramped brake value, not the touch, so it lights once the ramp has
    // passed one half.
    if (stopObject != nullptr)
        stopObject->SetActive(brakeInput > 0.5f);
    if (reverseObject != nullptr)
        reverseObject->SetActive(gear == GearScroll::GEAR_R);

    if (steeringWheel != nullptr)
        steeringWheelInput = steeringWheel->input;

    // Composed once per frame and kept, so FeedVehicle and the report work from the same values.
    // All control reads must come before this line, or the car would get the previous frame's
    // input.
    m_fed = PanelInputs::Compose(gear, GetInput(gasButton), brakeInput, leftInput, rightInput, steeringWheelInput,
                                 gyroInput, handbrakeInput);
    gasInput = m_fed.gas;
    gasBackInput = m_fed.gasBack;

    FeedVehicle();
}

void ControlButtons::FeedVehicle()
{
    if (vehicleInput == nullptr)
        return;
    // Plain assignment of all five fields: calling it again writes the same values, and anything
    // set in the record earlier is overwritten.
    vehicleInput->gas = m_fed.gas;
    vehicleInput->gasBack = m_fed.gasBack;
    vehicleInput->brake = m_fed.brake;
    vehicleInput->steer = m_fed.steer;
    vehicleInput->handbrake = m_fed.handbrake;
}

void ControlButtons::RearMirror()
{
    // The flag flips even if the camera or picture is missing; both are set from it, so they
    // cannot drift apart.
    mirrorOn = !mirrorOn;
    if (mirrorCam != nullptr)
        mirrorCam->SetActive(mirrorOn);
    if (mirrorTexture != nullptr)
        mirrorTexture->SetActive(mirrorOn);
}

void ControlButtons::OnDisable()
{
    // Drops the hold as well, so a finger that was down when the panel went away does not count as
    // still pressing.
    if (gasButton != nullptr)
        gasButton->pressing = false;
    if (brakeButton != nullptr)
        brakeButton->pressing = false;
    gasInput = 0.0f;
    gasBackInput = 0.0f;
    brakeInput = 0.0f;
    // Cleared in m_fed too, or a later FeedVehicle call would bring the old pedals back. Steering
    // and handbrake are kept.
    m_fed.gas = 0.0f;
    m_fed.gasBack = 0.0f;
    m_fed.brake = 0.0f;
    if (vehicleInput != nullptr)
    {
        // The record holds its last values until someone writes it: a gas of 0.8 would stay at 0.8
        // while the panel is off.
        vehicleInput->gas = 0.0f;
        vehicleInput->gasBack = 0.0f;
        vehicleInput->brake = 0.0f;
    }
}

void ControlButtons::OnDestroy()
{
    // The report section's lambda captures this, so it has to go before the panel does; a later
    // report would otherwise read a destroyed object.
    StateReport::RemoveSections(this);
}

}  // namespace kb
