#pragma once

#include "platform/core/Component.h"

namespace kb {

class GameObject;

/// The controls help: every line of CONTROL_BINDINGS (action, keys, gamepad buttons) on a card
/// over the game, in the player's language, drawn above every other canvas. One per scene, on
/// its own root "HelpOverlay"; the card "HelpPanel" is hidden until shown. Shown by F1 or the
/// gamepad's Back held (DesktopControls) and by the "pauseHelp" and "help" buttons; closed by
/// F1, the back key (Escape, B, Back) or its "helpClose" button. It runs on unscaled time, so
/// it works while the game is paused. Reports itself as the "help" section of --state-json.
class HelpOverlay : public Component
{
public:
    /// Sorting order of the overlay's canvas: above the driving controls and the level panels.
    static constexpr int SORTING_ORDER = 30;

    /// The scene's overlay; null when none was built.
    static HelpOverlay* instance();
    /// The scene's overlay, built (hidden) on the first call.
    static HelpOverlay& Ensure();
    /// Whether the scene's overlay shows, so the back key's other uses can give way to it.
    static bool isShown();

    GameObject* panel = nullptr;  ///< "HelpPanel", the backdrop and the card

    void Show();
    void Close();
    void Toggle();

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    bool showing() const;
};

}  // namespace kb
