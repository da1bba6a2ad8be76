#pragma once

namespace kb {

class GameManagerFree;
class GameObject;

/// The free-drive HUD over the driving controls: the offer, the challenge timer and progress,
/// the countdown, the success, failure, pause and settings panels and the fade. The panel
/// parts go into the manager's scene references; the control panel's pause and reset buttons
/// call the manager.
struct FreePanels
{
    static GameObject& Build(GameManagerFree& manager, GameObject& controlPanel);
};

}  // namespace kb
