/*
 * Runs a demo of a parking level and watches for the player taking over. Start leaves the
 * autopilot pointer null unless the manager is built and in demo mode, and Update does nothing
 * while it is null. While the autopilot is active, each frame polls keys, gamepad and touches, and
 * real input ends the drive and hides the banner. Once the phase is Parked, a timer runs and then
 * restarts the level once.
 */
#include "autopilot/AutopilotDemo.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "autopilot/ParkingAutopilot.h"
#include "menus/UiPalette.h"
#include "parking/GameManagers.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/StateReport.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/ui/UiBuilder.h"
#include "services/UILocalization.h"

namespace kb {

void AutopilotDemo::OnEnable()
{
    StateReport::AddSection(this, "autopilot", [this](nlohmann::json& out) {
        // The autopilot exists only after Start has begun a demo, so until then the section is
        // filled with idle values.
        if (m_autopilot != nullptr)
            m_autopilot->WriteState(out);
        else
            out = {{"active", false}, {"demo", false}, {"status", ParkingAutopilot::PhaseName(ParkingAutopilot::Phase::Idle)}};
        out["banner"] = m_banner != nullptr && m_banner->activeInHierarchy();
    });
}

void AutopilotDemo::OnDisable()
{
    // The section's callback captures this component, so it must not stay registered once the
    // component is disabled.
    StateReport::RemoveSections(this);
}

void AutopilotDemo::Start()
{
    if (manager == nullptr || !manager->isDemo || !manager->isBuilt())
        return;
    // Kept to tell the autopilot's own touches from the player's in IsInterruptedByPlayer.
    m_fingers = Engine::Current().GetSystem<InputScriptPlayer>();
    // What is held as the demo starts (the press that chose it) is not the player taking over.
    for (std::size_t key = 0; key < std::size_t(Key::Count); ++key)
        m_isKeyHeldFromBefore[key] = Input::GetKey(Key(key));
    for (std::size_t button = 0; button < std::size_t(GamepadButton::Count); ++button)
        m_isButtonHeldFromBefore[button] = Input::GetGamepadButton(GamepadButton(button));
    m_autopilot = &gameObject().AddComponent<ParkingAutopilot>();
    m_autopilot->Begin(*manager, true);
    if (manager->controlCanvas != nullptr)
        UiBuilder(*manager->controlCanvas)
            .Node("DemoBanner", UiPlace::At(UiAnchor::TOP_CENTER, {0.0f, -24.0f}, {220.0f, 56.0f}))
            .Plate(UiPalette::CARD)
            .RaycastTarget(false)
            .Children([](UiBuilder& banner) {
                banner.Node("Label", UiPlace::Stretch(6.0f))
                    .Label("Demo", UiTextStyle::Caption(30, UiPalette::GOLD))
                    .With<UILocalization>(LabelKey("demo"));
            })
            .Keep(m_banner);
}

bool AutopilotDemo::IsInterruptedByPlayer()
{
    for (std::size_t key = std::size_t(Key::Unknown) + 1; key < std::size_t(Key::Count); ++key)
    {
        const bool isHeld = Input::GetKey(Key(key));
        if (isHeld && !m_isKeyHeldFromBefore[key])
            return true;
        // Letting go clears the flag. A key held since Start is ignored while it stays down, reads
        // false on the first frame after release, and counts as a takeover at its next press.
        m_isKeyHeldFromBefore[key] = isHeld;
    }
    if (Input::gamepadConnected())
    {
        for (std::size_t button = 0; button < std::size_t(GamepadButton::Count); ++button)
        {
            const bool isHeld = Input::GetGamepadButton(GamepadButton(button));
            if (isHeld && !m_isButtonHeldFromBefore[button])
                return true;
            m_isButtonHeldFromBefore[button] = isHeld;
        }
        // The absolute value makes both directions count: -0.6 and 0.6 take over, while exactly
        // 0.5 does not.
        for (int axis = 0; axis < int(GamepadAxis::Count); ++axis)
            if (std::fabs(Input::GetGamepadAxis(GamepadAxis(axis))) > GAMEPAD_DEAD_ZONE)
                return true;
    }
    for (int i = 0; i < Input::touchCount(); ++i)
    {
        const Touch& touch = Input::GetTouch(i);
        // A lifting touch is left out: the autopilot's own fingers are forgotten as they lift.
        const bool isDown = touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
        // Without a script player no finger can be recognised as the autopilot's, so whichever
        // touch is down counts as the player's.
        if (isDown && (m_fingers == nullptr || !m_fingers->OwnsFinger(touch.fingerId)))
            return true;
    }
    return false;
}

void AutopilotDemo::HandBack()
{
    m_autopilot->End();
    if (m_banner != nullptr)
        m_banner->SetActive(false);
}

void AutopilotDemo::Update()
{
    if (m_autopilot == nullptr || m_hasRestarted)
        return;
    if (m_autopilot->isActive())
    {
        if (IsInterruptedByPlayer())
            HandBack();
        // Input is polled only while the autopilot is active, so a touch after parking does not
        // cancel the restart.
        return;
    }
    if (m_autopilot->phase() != ParkingAutopilot::Phase::Parked)
        return;
    m_parkedSeconds += Time::deltaTime();
    if (m_parkedSeconds >= RESTART_AFTER_SECONDS)
    {
        // Shown: now the player's own, paid try of the same level.
        m_hasRestarted = true;
        manager->Restart();
    }
}

}  // namespace kb
