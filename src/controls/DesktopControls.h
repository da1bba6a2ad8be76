#pragma once

#include "platform/core/Component.h"

namespace kb {

class Button;
class ControlButtons;

/// Keyboard and gamepad mapped onto the panel's own on-screen controls, never around them:
/// keys hold the pedal and arrow controls, turn the steering wheel or tilt the emulated
/// accelerometer, move the gear selector as a release at that position would, and click the
/// signal, mirror, camera, views, horn, headlights and reset buttons (only while those are
/// active and interactable, so a feature switched off in the settings ignores its key and
/// button too), so ramps, gear rules, the brake lamp and tutorial checks behave exactly as
/// with touch. The right stick's vertical travel acts as two buttons: a flick up and a flick
/// down, each pressed once per flick.
/// F1 and the gamepad's Back held show the controls help (HelpOverlay), pausing a running game
/// through its pause button first; a short press of Back stays the back key. The bindings are
/// CONTROL_BINDINGS (ControlBindings.h), which the help and the README list.
class DesktopControls : public Component
{
public:
    ControlButtons* panel = nullptr;  ///< the panel on this object (looked up at start)
    Button* cameraButton = nullptr;   ///< "camera"; may be null
    Button* resetButton = nullptr;    ///< "reset"; may be null (scenes without a reset)
    Button* pauseButton = nullptr;    ///< "pause"; may be null
    Button* viewsButton = nullptr;    ///< "NextView" (cockpit, top-down); may be null
    Button* hornButton = nullptr;     ///< "Horn"; may be null
    Button* lightsButton = nullptr;   ///< "ToggleHeadlights"; may be null

    float wheelKeyRate = 250.0f;       ///< degrees per second the wheel turns while A/D are held
    float triggerPressAt = 0.3f;       ///< gamepad trigger travel (0..1) that presses a pedal
    float triggerReleaseAt = 0.2f;     ///< travel below which the pedal is let go again
    float stickDeadZone = 0.15f;       ///< left stick travel ignored around the centre
    float arrowStickAt = 0.5f;         ///< stick travel that holds an arrow button
    float keyTilt = 0.7f;              ///< g of emulated device tilt while A/D are held (tilt scheme)
    float helpHoldSeconds = 0.6f;      ///< seconds of unscaled time the gamepad's Back is held to show the help
    float flickPressAt = 0.6f;         ///< right stick travel (0..1, up or down) that counts as a flick
    float flickReleaseAt = 0.3f;       ///< travel below which the flick is over and may come again

    /// Clicks a button as a finger would: only when it is active and interactable.
    static bool Click(Button* button);

protected:
    void Start() override;
    void Update() override;

private:
    struct Held
    {
        bool gas = false;
        bool brake = false;
        bool left = false;
        bool right = false;
        bool wheel = false;
        bool tilt = false;
    };

    void UpdateHelp();
    void OpenHelp();
    void UpdatePedals();
    void UpdateSteering();
    void UpdateStickFlicks();
    void UpdateButtons();

    Held m_held;
    bool m_rightTrigger = false;
    bool m_leftTrigger = false;
    bool m_isStickUp = false;        ///< the right stick is held flicked up
    bool m_isStickDown = false;      ///< the right stick is held flicked down
    bool m_wasFlickedUp = false;     ///< this frame's flick up, as a button press
    bool m_wasFlickedDown = false;   ///< this frame's flick down, as a button press
    float m_backHeldSeconds = NOT_HOLDING_BACK;  ///< unscaled seconds of the current Back hold

    /// The Back hold does not count: released, or already used (it showed or closed the help).
    static constexpr float NOT_HOLDING_BACK = -1.0f;
};

}  // namespace kb
