#pragma once

#include "platform/core/Component.h"

namespace kb {

class GameObject;
class InputScriptPlayer;
class ParkingAutopilot;
class ParkingLevelManager;

/// "Show me" in a parking level: when the level starts as a demo (the game-over panel's
/// button restarted it so), the autopilot drives it while the player watches, pressing the
/// panel's controls, under a small "Demo" banner. A real touch anywhere hands the car back at
/// once (the run still pays nothing). When the demo has parked it restarts the level for the
/// player's own try. One per parking scene, beside the level manager; it writes the
/// "autopilot" section of --state-json (idle outside a demo).
class AutopilotDemo : public Component
{
public:
    /// Seconds the parked car stands before the level restarts for the player.
    static constexpr float RESTART_AFTER_SECONDS = 2.0f;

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
    bool IsTouchedByPlayer() const;
    void HandBack();

    ParkingAutopilot* m_autopilot = nullptr;
    InputScriptPlayer* m_fingers = nullptr;
    GameObject* m_banner = nullptr;
    float m_parkedSeconds = 0.0f;
    bool m_hasRestarted = false;
};

}  // namespace kb
