#pragma once

#include <memory>

#include "platform/core/Component.h"

namespace kb {

class AsyncOperation;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;

/// The start scene's logo sequence: a shine sweeps across the studio logo and back, the logo
/// fades out, the game's own logo shows, and the menu scene loads while the loading bar fills.
/// Runs once, before the start scene's first frame; every return from a level plays it again.
class SplashScreen : public Component
{
public:
    CanvasGroup* logo = nullptr;      ///< the studio logo, faded out as a whole
    RectTransform* shine = nullptr;   ///< the shine strip sweeping across the logo
    float shineEndX = 0.0f;           ///< units: anchored x where the sweep turns back
    GameObject* secondLogo = nullptr; ///< the game's logo, hidden until the studio logo is gone
    GameObject* loading = nullptr;    ///< holds the loading bar; hidden until the load starts
    Image* loadingBar = nullptr;      ///< horizontal fill showing the load's progress

    static constexpr float SWEEP_SECONDS = 0.8f;  ///< each way
    static constexpr float FADE_SECONDS = 0.3f;
    static constexpr int MENU_SCENE = 1;

    /// The menu load under way; null before the loading step.
    const std::shared_ptr<AsyncOperation>& menuLoad() const { return m_load; }

protected:
    void Start() override;

private:
    void FadeLogo();
    void ShowSecondLogo();
    Sequence LoadMenu();

    std::shared_ptr<AsyncOperation> m_load;
};

}  // namespace kb
