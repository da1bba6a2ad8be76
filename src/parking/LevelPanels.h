#pragma once

namespace kb {

class GameObject;
class ParkingLevelManager;

/// The level canvas of a parking map: the dimming backdrop, the pause, game-over, success and
/// settings panels, the continue and double-coins offers with their countdowns, and the tick;
/// every button bound to the manager's operations, every scene reference of the manager set.
/// Object names (input scripts, tests): "LevelCanvas", "Background", "PausePanel",
/// "GameOverPanel", "SuccessPanel", "SettingsPanel", "WatchContinue", "DoubleGold", "Tick";
/// buttons "continueButton", "pauseRestart", "pauseMenu", "pauseSettings", "pauseHelp" (the
/// controls help), "gameOverRestart", "gameOverShowMe" (the autopilot's demo), "gameOverMenu", "gameOverGarage", "nextLevelButton",
/// "successRestart", "successMenu", "successGarage", "watchContinueButton", "doubleCoinsButton",
/// "settingsBack"; labels
/// "nextLevelText", "earnedGoldText".
class LevelPanels
{
public:
    /// Builds the canvas under `parent` (or as a root) and wires `manager`; `controlPanel` is
    /// the scene's control panel root (its gear hint becomes the manager's, its pause button
    /// pauses the level, its reset button is hidden: parking levels have no reset).
    static GameObject& Build(ParkingLevelManager& manager, GameObject& controlPanel);
};

}  // namespace kb
