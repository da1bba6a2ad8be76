#pragma once

#include <array>
#include <string>

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "data/PlayerCars.h"
#include "parking/LevelBuild.h"
#include "parking/Levels.h"
#include "platform/core/Component.h"

namespace kb {

class RectTransform;
class Text;

/// What differs between the three parking maps.
struct ParkingMapRules
{
    const char* sceneName;        ///< "Industrial", "NightCity", "BackStreet"
    int lastLevel;                ///< 25, 25, 20
    const char* progressionName;  ///< analytics area: "mode_industrial", "mode_night", "mode_backstreet"
    int mapCode;                  ///< code given to the continue-offer timer: 0, 1, 2
    bool hasTutorial;             ///< Industrial: the driving tutorial on a fresh install
};

/// Runs one parking level from start to end: builds it when created, then each frame checks
/// for a hit and for parking (both bay flags set, speed below 0.01 m/s, gear P), walks the car
/// through the level's parking places, pays and unlocks on success, offers one continue for a
/// rewarded video on failure (from level 4, after 16 s of play) and serves the panel buttons.
/// The three maps' managers share this and differ only in their ParkingMapRules.
class ParkingLevelManager : public Component
{
public:
    // Scene references, set when the scene is authored.
    PlayerCars playerCars;          ///< car templates by catalogue index
    LevelCarData levelCarsData;     ///< the map's parked cars
    LevelDataNew levelData;         ///< the map's catalogue and finish marker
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
    ObjectTemplate tutorialGame;    ///< Industrial only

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

    /// Seconds of live play from which a hit offers a continue, and the first such level.
    static constexpr float CONTINUE_AFTER_SECONDS = 16.0f;
    static constexpr int CONTINUE_FROM_LEVEL = 4;
    /// Speed below which the car stands still, m/s.
    static constexpr float STANDING_SPEED = 0.01f;
    /// Prizes above this offer double coins.
    static constexpr int DOUBLE_COINS_ABOVE = 500;

    const ParkingMapRules& rules() const { return m_rules; }
    bool isBuilt() const { return m_isBuilt; }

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
    void Garage();
    void NextLevel();
    void SettingsMenu();
    void SettingsBack();
    void NormalizeTime();

protected:
    explicit ParkingLevelManager(ParkingMapRules rules) : m_rules(rules) {}

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Claims the map's static instance; false when another manager holds it.
    virtual bool ClaimInstance() = 0;
    virtual void ReleaseInstance() = 0;

private:
    /// The map's build step: the catalogue entry of the selected level (Industrial: the
    /// tutorial layout on a fresh install), its layout, parked cars, start and places.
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

    ParkingMapRules m_rules;
    bool m_isBuilt = false;
    bool m_hasInstance = false;
    double m_liveSeconds = 0.0;  // summed in double so exactly 16 s of frames reach 16
    // One video's outcome handlers (failed, paid out, closed): whichever runs first drops all.
    std::array<EventConnection, 3> m_videoOutcome;
};

class GameManagerIndustrial : public ParkingLevelManager
{
public:
    static inline GameManagerIndustrial* instance = nullptr;
    static constexpr ParkingMapRules RULES{"Industrial", 25, "mode_industrial", 0, true};
    GameManagerIndustrial() : ParkingLevelManager(RULES) {}

protected:
    bool ClaimInstance() override;
    void ReleaseInstance() override;
};

class GameManagerNightCity : public ParkingLevelManager
{
public:
    static inline GameManagerNightCity* instance = nullptr;
    static constexpr ParkingMapRules RULES{"NightCity", 25, "mode_night", 1, false};
    GameManagerNightCity() : ParkingLevelManager(RULES) {}

protected:
    bool ClaimInstance() override;
    void ReleaseInstance() override;
};

class GameManagerBackStreet : public ParkingLevelManager
{
public:
    static inline GameManagerBackStreet* instance = nullptr;
    static constexpr ParkingMapRules RULES{"BackStreet", 20, "mode_backstreet", 2, false};
    GameManagerBackStreet() : ParkingLevelManager(RULES) {}

protected:
    bool ClaimInstance() override;
    void ReleaseInstance() override;
};

}  // namespace kb
