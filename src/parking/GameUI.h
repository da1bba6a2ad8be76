#pragma once

#include <vector>

#include "controls/HudDriveControls.h"
#include "controls/TurnSignals.h"
#include "platform/core/Component.h"
#include "platform/core/ObjectTemplate.h"

namespace kb {

class Button;
class Image;
class RectTransform;
class Text;

/// The HUD of the shared level scene (the one InstantiateManager builds): the pause, settings
/// and end panels, the car reset with its 2 s lockout, the mirror, and the direct driving
/// handlers (pedals, gears, arrows, signals) that write the car's input record at once.
class GameUI : public Component
{
public:
    /// The scene's HUD in this engine run; null when none runs.
    static GameUI* instance();

    RectTransform* background = nullptr;
    RectTransform* watchContinueRect = nullptr;
    RectTransform* doubleGoldRect = nullptr;
    GameObject* controlCanvas = nullptr;
    ObjectTemplate tutorialGame;
    GameObject* gearAnimArrow = nullptr;
    GameObject* tick = nullptr;
    GameObject* mirrorCam = nullptr;
    GameObject* mirrorTexture = nullptr;
    std::vector<GameObject*> gameEndUI;   ///< [0] pause panel, [3] settings panel
    Button* signalRightButton = nullptr;
    Button* signalLeftButton = nullptr;
    Button* signalAllButton = nullptr;
    Text* nextLevelText = nullptr;
    Text* earnedGoldText = nullptr;
    bool mirrorOn = false;
    bool resetCarWait = true;             ///< false for 2 s after a reset
    static constexpr float RESET_LOCKOUT = 2.0f;

    HudDriveControls drive;               ///< gear and the direct pedal and arrow handlers
    TurnSignals signals{*this};

    void ShowTick();
    void ResetCar();
    void ResetCarWait() { resetCarWait = true; }
    void Menu();
    void NormalizeTime();
    void Restart();
    void Garage();
    void Pause();
    void Continue();
    /// The shared scene has no next-level rule of its own: nothing happens.
    void NextLevel() {}
    void SettingsMenu();
    void SettingsBack();
    void ShowGameEndMenu(int i);

    // Driving handlers bound to the HUD's buttons.
    void Gas() { drive.Gas(); }
    void GasOff() { drive.GasOff(); }
    void Brake() { drive.Brake(); }
    void BrakeOff() { drive.BrakeOff(); }
    void Handbrake() { drive.Handbrake(); }
    void HandbrakeOff() { drive.HandbrakeOff(); }
    void Gear_P() { drive.Gear_P(); }
    void Gear_R() { drive.Gear_R(); }
    void Gear_D() { drive.Gear_D(); }
    void ArrowRight() { drive.ArrowRight(); }
    void ArrowRightOff() { drive.ArrowRightOff(); }
    void ArrowLeft() { drive.ArrowLeft(); }
    void ArrowLeftOff() { drive.ArrowLeftOff(); }
    void SignalRight() { signals.SignalRight(); }
    void SignalLeft() { signals.SignalLeft(); }
    void SignalAll() { signals.SignalAll(); }
    void StopCoroutines() { signals.StopCoroutines(); }
    void ResetCarInput() { drive.ResetCarInput(); }
    void RearMirror();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Sequence ReleaseResetLockout();
};

}  // namespace kb
