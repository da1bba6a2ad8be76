#pragma once

#include "platform/core/Component.h"
#include "platform/input/Input.h"

namespace kb {

class GameObject;
class InputScriptPlayer;
class ParkingAutopilot;
class ParkingLevelManager;

/// "Show me" in a parking level: when the level starts as a demo (the game-over panel's
/// button restarted it so), the autopilot drives it while the player watches, pressing the
/// panel's controls, under a small "Demo" banner. A real touch anywhere, a key or the gamepad hands the car back at
/// once (the run still pays nothing). When the demo has parked it restarts the level for the
/// player's own try. One per parking scene, beside the level manager; it writes the
/// "autopilot" section of --state-json (idle outside a demo).
class AutopilotDemo : public Component
{
public:
    /// Seconds the parked car stands before the level restarts for the player.
    static constexpr float RESTART_AFTER_SECONDS = 2.0f;
    /// How far a stick or trigger must be pushed to count as the player taking over.
    static constexpr float GAMEPAD_DEAD_ZONE = 0.5f;

    ParkingLevelManager* manager = nullptr;  ///< scene reference

    /// The banner over the driving panel; null until the demo starts.
    GameObject* banner() const { return m_banner; }
    ParkingAutopilot* autopilot() const { return m_autopilot; }

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    /// A real touch, a key or gamepad button held (one still held from the press that started
    /// the demo counts only once let go and pressed again), or a stick or trigger pushed.
    bool IsInterruptedByPlayer();
    void HandBack();

    ParkingAutopilot* m_autopilot = nullptr;
    InputScriptPlayer* m_fingers = nullptr;
    GameObject* m_banner = nullptr;
    float m_parkedSeconds = 0.0f;
    bool m_hasRestarted = false;
    bool m_isKeyHeldFromBefore[std::size_t(Key::Count)] = {};
    bool m_isButtonHeldFromBefore[std::size_t(GamepadButton::Count)] = {};
};

}  // namespace kb
