#pragma once

#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class Button;
class ControlButtons;
class RectTransform;
class Rigidbody;
class Text;

/// The guided first drive, played once in the Industrial tutorial layout: gas, brake, parking
/// in P, reverse gear, steering. At steps 1, 2 and 5 it freezes the game (time scale 0) with
/// the message panel slid in on the unscaled clock and a pulsing arrow at the control to press;
/// the step check runs every frame and reads the control's pressed flag, so a press while
/// frozen lets time run again. Steps 3 and 6 wait for the car to rest in the current parking
/// place in P. Step order: start -> (0.3 s) 1 -> brake point -> 2 -> 3 -> 4 -> (2 s) 5 -> 6 ->
/// end -> (3 s) start scene. Stores "tutorial_game" = 1 when it starts, so it runs only once.
///
/// The tutorial always plays with the arrow buttons: when the stored scheme is the steering
/// wheel or tilt it shows the arrow scheme for as long as it runs (the stored choice is left as
/// it is and applies again from the next scene).
class TutorialGame : public Component
{
public:
    /// The scene's tutorial; null when it has none.
    static TutorialGame* instance();

    // Scene references (set by the tutorial template).
    Text* tutorialText = nullptr;          ///< the message text
    RectTransform* arrowRect = nullptr;    ///< the pointing arrow
    RectTransform* tutorialRect = nullptr; ///< the message panel, slid in and out vertically
    /// Arrow placements for steps 2, 4 and 5 (anchored position, anchors and pivot are copied).
    std::array<RectTransform*, 3> arrowRectPositions{};
    GameObject* closeButton = nullptr;     ///< panel button bound to WaitClose_3; shown with "finishPark"

    // Run-time state.
    /// The HUD buttons switched off in step 1, in DISABLED_BUTTON_NAMES order (null: not found).
    std::array<Button*, 8> disabledButtons{};
    Rigidbody* carRigidbody = nullptr;     ///< the car's body, from the Industrial manager
    std::string tutorialString;            ///< the text last shown
    bool canGoNext = false;                ///< the per-frame step check is active
    bool showOnceGearAnim = false;         ///< the gear hint has not been shown at this place
    bool showOncePGear = false;            ///< "finishPark" has not been shown at this place
    int tutorialIndex = 0;                 ///< current step, 1..6 (0 before step 1)
    ControlButtons* controlButtons = nullptr;  ///< the scene's control panel

    /// Names of the buttons of disabledButtons; indices 6 and 7 are the steering arrows.
    static constexpr std::array<const char*, 8> DISABLED_BUTTON_NAMES = {
        "pause", "camera", "allSignal", "leftSignal", "rightSignal", "mirror", "leftArrow", "rightArrow"};
    static constexpr int LEFT_ARROW_INDEX = 6;
    static constexpr int RIGHT_ARROW_INDEX = 7;

    /// Message keys of the steps.
    static constexpr const char* KEY_GAS = "gasPedal";
    static constexpr const char* KEY_BRAKE = "brakePedal";
    static constexpr const char* KEY_PARK = "finishPark";
    static constexpr const char* KEY_REAR_GEAR = "rearGear";
    static constexpr const char* KEY_STEER = "carSteer";
    static constexpr const char* KEY_CONGRATS = "congratsTutorial";

    /// seconds: start to step 1; step close delay; step 4 to step 5; end to the start scene.
    static constexpr float FIRST_STEP_DELAY = 0.3f;
    static constexpr float CLOSE_DELAY = 0.3f;
    static constexpr float STEER_STEP_DELAY = 2.0f;
    static constexpr float BACK_TO_MENU_DELAY = 3.0f;
    /// seconds, one way of the arrow's pulse (unscaled clock).
    static constexpr float ARROW_PULSE_SECONDS = 1.0f;
    /// units: where the panel rests when shown, and where it slides to when closed.
    static constexpr float PANEL_SHOWN_Y = 0.0f;
    static constexpr float PANEL_HIDDEN_Y = 400.0f;
    /// Arrow pulse targets (anchored positions, units) of steps 1, 2, 4 and 5, and the
    /// rotations (degrees about the screen axis, counter-clockwise) set at steps 4 and 5.
    static inline const Vector2 ARROW_TARGET_GAS{-80.0f, 90.0f};
    static inline const Vector2 ARROW_TARGET_BRAKE{-162.0f, 70.0f};
    static inline const Vector2 ARROW_TARGET_GEAR{-55.0f, 0.0f};
    static inline const Vector2 ARROW_TARGET_STEER{125.0f, 140.0f};
    static constexpr float ARROW_ROTATION_GEAR = 0.0f;
    static constexpr float ARROW_ROTATION_STEER = 220.0f;

    // Steps.
    void Show_1();
    void Show_2();
    void Show_3();
    void Show_4();
    void Show_5();
    void Show_6();
    /// Close sequences: canGoNext off, time scale 1, 0.3 s, Close_Tutorial. WaitClose_2 and
    /// WaitClose_5 move on to steps 3 and 6 first; WaitClose_3 (the panel's close button)
    /// keeps the step and acts only at steps 3 and 6, where nothing is frozen.
    void WaitClose_1();
    void WaitClose_2();
    void WaitClose_3();
    void WaitClose_5();
    /// Slides the panel out, hides the arrow; at steps 3 and 6 the parking check runs on.
    void Close_Tutorial();
    /// The parking check of step 3 (first place) and of step 6 (second place).
    void CheckFinish();
    void CheckFinish_2();
    /// Switches off the eight HUD buttons (the arrows also stop taking touches).
    void DisableButtons();
    /// 3 s, then the start scene.
    void BackToMenu();
    /// 2 s, then Show_5.
    void WaitShow_5();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowText(const char* key);
    void Freeze();
    /// Slides the panel in (on the unscaled clock if asked) or out, replacing a running slide.
    void SlidePanel(bool in, bool unscaled);
    /// Slides the panel in on the scaled clock when it is not showing (see Show_4).
    void KeepPanelShown();
    /// Shows the arrow, optionally placed like `placement` and turned to `rotation`, and
    /// starts its endless pulse to `target`.
    void StartArrow(const RectTransform* placement, const float* rotation, Vector2 target);
    void HideArrow();
    void ParkingCheck(bool isFirstPlace);
    void ShowArrowButtons();
    void ForceArrowScheme();
    Sequence ShowFirstStep();
    Sequence CloseStep();
    Sequence ShowSteerStep();
    Sequence LoadStartScene();

    bool m_hasInstance = false;
    bool m_isPanelIn = false;  // the panel is in or sliding in
    bool m_hasFrozen = false;  // a step froze the game and has not let it run again
};

}  // namespace kb
