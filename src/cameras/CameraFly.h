#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Session.h"
#include "platform/tween/TweenPath.h"

namespace kb {

class CameraRotate;
class GameObject;
class Transform;

/// The menu camera's attract sequence: a flight along four authored paths with fades to black
/// between them, behind the touch-to-start screen, until the player taps; then the menu slides
/// in and the orbit camera takes over. The flight runs only on a visit after the menu tour was
/// done and before the player first tapped it away in this run. Opens the menu on the garage
/// when a level's garage button asked for it.
class CameraFly : public Component
{
public:
    /// The live copy; null outside the menu scene.
    static CameraFly* instance();
    /// Class-wide for the engine run: a level's garage button sets it so the menu opens on the
    /// garage; the menu camera clears it once read. False when the run starts.
    static bool& isOpenGarage() { return Session::Get<Flags>().isOpenGarage; }
    /// Class-wide for the engine run: the attract sequence was tapped away once, so later
    /// visits of the menu skip it.
    static bool& isClicked() { return Session::Get<Flags>().isClicked; }

    static constexpr float FIRST_PATH_SECONDS = 7.0f;
    static constexpr float PATH_SECONDS = 8.0f;
    static constexpr float FADE_SECONDS = 1.0f;

    /// The four flight paths, four nodes each.
    std::array<std::array<Transform*, 4>, 4> paths{};
    Transform* lookAt = nullptr;       ///< point the camera looks at during the flight
    std::array<TweenPath, 4> lts{};    ///< built from `paths` when the component becomes active
    GameObject* mainCamera = nullptr;  ///< the camera object (this component's own)
    CameraRotate* cameraRotate = nullptr;  ///< the orbit camera enabled at the end of the attract
    int pathIndex = 0;                 ///< current path, 0..3
    bool isFirstOpen = false;          ///< the menu tour has not been done yet

    /// The attract flight runs (not skipped, not tapped away, not ended).
    bool isFlying() const { return m_isFlying; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Flags
    {
        bool isOpenGarage = false;
        bool isClicked = false;
    };
    void FadeToBlack();
    void NextPath();
    void EndOfAttract();
    void OpenGarage();
    void HideAttractScreen();
    void SetFlying(bool isFlying);

    bool m_isFlying = false;
};

}  // namespace kb
