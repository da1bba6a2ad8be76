#pragma once

#include "controls/PanelInputs.h"
#include "controls/TurnSignals.h"
#include "platform/core/Component.h"

namespace kb {

class Button;
class GameObject;
class Image;
class RectTransform;
class UIController;
class UISteering;

namespace RaveltPhysics {
class RaveltStandardInput;
}

/// The on-screen driving panel: every frame it composes the pedals, the gear and the steering
/// of the stored control scheme into the car's input record, lights the brake lamp, runs the
/// turn signals and hazards, and shows or hides the rear mirror. Lays itself out for the
/// stored scheme ("control": 0 arrows, 1 wheel, 2 tilt) each time it becomes active.
class ControlButtons : public Component
{
public:
    /// Stored "control" values.
    static constexpr int SCHEME_ARROW = 0;
    static constexpr int SCHEME_STEERING = 1;
    static constexpr int SCHEME_TILT = 2;

    // Scene references.
    UIController* gasButton = nullptr;    ///< "gas"; a missing control reads 0
    UIController* brakeButton = nullptr;  ///< "brake"; moved by the scheme layout
    UIController* leftButton = nullptr;   ///< "leftArrow"
    UIController* rightButton = nullptr;  ///< "rightArrow"
    UISteering* steeringWheel = nullptr;  ///< "steeringWheel"; null leaves steeringWheelInput as it is
    Button* mirrorButton = nullptr;       ///< "mirror"
    Button* signalRightButton = nullptr;  ///< "rightSignal"
    Button* signalLeftButton = nullptr;   ///< "leftSignal"
    Button* signalAllButton = nullptr;    ///< "allSignal" (hazards)
    GameObject* mirrorCam = nullptr;       ///< the mirror camera's object
    GameObject* mirrorTexture = nullptr;   ///< the on-screen picture of the mirror camera
    GameObject* arrowObject = nullptr;     ///< group of the two arrow buttons
    GameObject* steeringObject = nullptr;  ///< group of the steering wheel
    RectTransform* signalObject = nullptr; ///< rectangle of the three signal buttons

    // Run-time state.
    RaveltPhysics::RaveltStandardInput* vehicleInput = nullptr;  ///< the car's input record, found at start
    float gasInput = 0.0f;            ///< 0..1, gas control in D
    float gasBackInput = 0.0f;        ///< 0..1, gas control in R
    float brakeInput = 0.0f;          ///< 0..1
    float leftInput = 0.0f;           ///< 0..1, left arrow
    float rightInput = 0.0f;          ///< 0..1, right arrow
    float steeringWheelInput = 0.0f;  ///< -1..1, the wheel's input
    float handbrakeInput = 0.0f;  ///< no control sets it: the panel always feeds 0
    float gyroInput = 0.0f;       ///< g, low-passed device x acceleration
    bool isControllerGyro = false;    ///< tilt steering on (tilt scheme)
    GameObject* stopObject = nullptr;  ///< the car's brake lamp
    GameObject* reverseObject = nullptr;  ///< the car's reversing lamps, lit while the selector is at R
    bool mirrorOn = false;             ///< the mirror camera and picture are shown
    TurnSignals signals{*this};        ///< toggles, lamps and icons of the three signal buttons

    // Scheme layouts.
    void Tilt();
    void Steering();
    void Arrow();
    /// Applies the layout for a stored "control" value (unknown values: arrows).
    void ApplyScheme(int storedValue);
    /// The scheme in use: SCHEME_ARROW, SCHEME_STEERING or SCHEME_TILT.
    int scheme() const { return m_scheme; }

    // Button handlers.
    void SignalRight() { signals.SignalRight(); }
    void SignalLeft() { signals.SignalLeft(); }
    void SignalAll() { signals.SignalAll(); }
    void RearMirror();
    void StopCoroutines() { signals.StopCoroutines(); }

    /// 0 for a missing control, else its ramped value.
    static float GetInput(const UIController* button);
    /// Writes this frame's composition (PanelInputs::Compose, made in Update) into the car's
    /// input record.
    void FeedVehicle();

    /// One step of the tilt low-pass: factor clamp(5 x dt, 0, 1).
    static float LowPassGyro(float gyro, float sample, float dt);

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetBrakeLayout(bool bottomLeft, float x);
    void SetSignalLayout(float y);

    int m_scheme = SCHEME_ARROW;
    PanelInputs m_fed;  // what FeedVehicle writes: the last composition, less what OnDisable released
};

}  // namespace kb
