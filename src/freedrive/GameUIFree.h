#pragma once

#include "platform/core/Component.h"

namespace kb {

class Transform;
namespace RaveltPhysics {
class RaveltStandardInput;
}

/// The free-drive HUD's second part: the back key and the app going to the background pause
/// the run through GameManagerFree, from which it also takes the car's input record and
/// mirror mount. The scene's single instance.
class GameUIFree : public Component
{
public:
    static GameUIFree* instance();

    bool isBackPressed = false;
    RaveltPhysics::RaveltStandardInput* vehicleInput = nullptr;
    Transform* mirrorMount = nullptr;

    void Pause();
    void Resume();
    void ResetCarInput();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    bool m_hasInstance = false;
};

}  // namespace kb
