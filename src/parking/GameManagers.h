#pragma once

#include <array>
#include <string>

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "data/ParkingMaps.h"
#include "data/PlayerCars.h"
#include "parking/LevelBuild.h"
#include "parking/Levels.h"
#include "platform/core/Component.h"

namespace kb {

class RectTransform;
class Text;

/// Runs one parking level from start to end: builds it when created, then each frame checks
/// for a hit and for parking (both bay flags set, speed below 0.01 m/s, gear P), walks the car
/// through the level's parking places, pays and unlocks on success, offers one continue for a
/// rewarded video on failure (from level 4, after 16 s of play) and serves the panel buttons.
/// Every map's manager is this class; what differs between maps is their ParkingMaps row.
/// A scene holds it as its map's MapLevelManager.
class ParkingLevelManager : public Component
{
public:
    // Scene references, set when the scene is authored.
    PlayerCars playerCars;          ///< car templates by catalogue index
    LevelCarData levelCarsData;     ///< the map's parked cars
    LevelDataNew levelData;         ///< the map's catalogue and finish marker
    std::string catalogueProblem;   ///< why the map's catalogue could not be read; empty when it was
    Text* nextLevelText = nullptr;
    Text* earnedGoldText = nullptr;
    RectTransform* background = nullptr;
    RectTransform* watchContinueRect = nullptr;
    RectTransform* doubleGoldRect = nullptr;
    GameObject* controlCanvas = nullptr;
    GameObject* pause = nullptr;
    GameObject* gameOverMenu = nullptr;
    GameObject* successMenu = nullptr;
    GameObject* settingsMenu = nullptr;
    GameObject* gearAnimArrow = nullptr;
    GameObject* tick = nullptr;
    ObjectTemplate tutorialGame;    ///< the driving tutorial, on a map that has it

    // Run-time state.
    BuiltLevel level;               ///< what the build placed (car, marker, places, arrows...)
    bool isCarHit = false;
    int levelPrize = 0;
    int finishCount = 0;            ///< parking places - 1
    int currentFinishIndex = 0;
    int selectedLevel = 1;
    bool updateControl = true;      ///< the level is live
    bool showOnceGearAnim = false;  ///< true = the gear hint is not showing
    bool finishGoNext = false;      ///< parking checks armed
    bool isTutorial = false;
    int levelIndex = 0;
    float levelTimeForRewarded = 0.0f;  ///< seconds of live play
    bool onlyOnceWatchContinue = true;
    bool isRewardedFinished = false;
    int countValDouble = 0;
    /// The autopilot shows how this run is done ("Show me"): nothing is paid, unlocked or saved.
    bool isDemo = false;

    /// Seconds of live play from which a hit offers a continue, and the first such level.
    static constexpr float CONTINUE_AFTER_SECONDS = 16.0f;
    static constexpr int CONTINUE_FROM_LEVEL = 4;
    /// Speed below which the car stands still, m/s.
    static constexpr float STANDING_SPEED = 0.01f;
    /// Prizes above this offer double coins.
    static constexpr int DOUBLE_COINS_ABOVE = 500;

    /// Set by "Show me" for the next level start of this engine run: that run is a demo.
    static bool& demoRequested();

    const ParkingMap& map() const { return *m_map; }
    bool isBuilt() const { return m_isBuilt; }
    /// The manager running `map` in this engine run; null when none is.
    static ParkingLevelManager* InstanceOf(Enums::GameModes map);

    void OnCarHit();
    void GameOver();
    void CheckFinish();
    void GoNextFinish(int index);
    int LevelFinishCount() const { return int(level.finishObjects.size()); }
    void MissionSuccess();
    void UnlockLevel();
    void ShowWatchContinue();
    void WatchToContinue();
    void ShowGameOverAfterContinueEnded();
    void ShowDoubleGold();
    void DoubleEarnings();
    void AdFinishedContinue();
    void AdClosedContinue();
    void AdFailedToShowContinue();
    void AdFinishedDouble();
    void AdFailedToShowDouble();
    void ShowTick();
    void TextCountAnim(Text* txt, float current, float max, float delay);
    void ResetCarInput();

    // Panel buttons.
    void Pause();
    void Continue();
    void Menu();
    void Restart();
    /// Restarts the level as a demo the autopilot drives.
    void ShowMe();
    void Garage();
    void NextLevel();
    void SettingsMenu();
    void SettingsBack();
    void NormalizeTime();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    template <Enums::GameModes>
    friend class MapLevelManager;
    explicit ParkingLevelManager(const ParkingMap& map) : m_map(&map) {}

    /// The map's build step: the catalogue entry of the selected level (on a map with the
    /// tutorial, its layout on a fresh install), its layout, parked cars, start and places.
    Status InitMap();
    /// The player's car, the finish marker, the arrows, the mirror mount.
    Status InitCommonObjects();
    void AbandonLevel(const std::string& problem);
    /// Lets go of the outcome handlers of the video being shown, if any.
    void DropVideoOutcome();
    void LeaveToStartScene();
    Sequence RearmAfterPlace();
    Sequence DoubleGoldSplash();
    void SetCarInputsToZero();
    void WriteState(nlohmann::json& out) const;

    const ParkingMap* m_map;
    bool m_isBuilt = false;
    bool m_hasInstance = false;
    double m_liveSeconds = 0.0;  // summed in double so exactly 16 s of frames reach 16
    // One video's outcome handlers (failed, paid out, closed): whichever runs first drops all.
    std::array<EventConnection, 3> m_videoOutcome;
};

/// The level manager of one map: the scene's single manager of that map, reached through
/// instance() by the driving tutorial and the continue-offer timer.
template <Enums::GameModes Map>
class MapLevelManager final : public ParkingLevelManager
{
    static_assert(std::size_t(Map) < ParkingMaps::COUNT, "a map of the ParkingMaps table");

public:
    MapLevelManager() : ParkingLevelManager(ParkingMaps::Of(Map)) {}
    /// This map's running manager in this engine run; null when none is.
    static MapLevelManager* instance() { return static_cast<MapLevelManager*>(InstanceOf(Map)); }
};

using GameManagerIndustrial = MapLevelManager<Enums::GameModes::Industrial>;
using GameManagerNightCity = MapLevelManager<Enums::GameModes::NightCity>;
using GameManagerBackStreet = MapLevelManager<Enums::GameModes::BackStreet>;

}  // namespace kb
