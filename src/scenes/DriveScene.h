#pragma once

#include "platform/core/Component.h"

namespace kb {

class Button;
class Scene;

namespace RaveltPhysics {
class RaveltController;
}

/// The drive scene's own buttons: "pause" (and the back key) freezes and resumes the game,
/// "reset" puts the car back on its wheels where it stands, "help" pauses and shows the
/// controls help.
class DriveSceneHud : public Component
{
public:
    Button* pauseButton = nullptr;
    Button* resetButton = nullptr;
    RaveltPhysics::RaveltController* car = nullptr;

    void TogglePause();
    void ResetCar();
    void ShowHelp();
    bool isPaused() const { return m_isPaused; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool m_isPaused = false;
};

/// "Drive": the test track with the stock car, the control panel (in the stored control
/// scheme) and the driving camera, for play, scripted runs and screenshots.
void BuildDriveScene(Scene& scene);

}  // namespace kb
