#pragma once

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/PlayerCars.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/tween/TweenSystem.h"

namespace kb {

class FreeChallenge;
class Image;
class RectTransform;
class Rigidbody;
class Text;
class Transform;
namespace RaveltPhysics {
class RaveltController;
class RaveltStandardInput;
}

/// Runs a free-drive visit: spawns the chosen car, places three to six challenge areas at
/// distinct markers, offers an area's challenge when the car drives into it, and runs the
/// challenge (fade, car placement, countdown, 80 s timer, the kind's success rule, time-out
/// and fall) through to the result panel, paying and saving on success. A played area stays
/// hidden for the rest of the visit. The scene's single instance; it also serves the HUD's
/// buttons.
class GameManagerFree : public Component
{
public:
    /// The scene's run manager in this engine run; null when none runs.
    static GameManagerFree* instance();

    // Timing of a challenge's start, seconds after the start button.
    static constexpr float CHALLENGE_SECONDS = 80.0f;
    static constexpr float WARNING_SECONDS = 10.0f;
    static constexpr float FADE_SECONDS = 0.7f;
    static constexpr float FADE_BACK_DELAY = 1.5f;
    static constexpr float CAR_PLACEMENT_SECONDS = 0.6f;
    static constexpr float COMPLETION_WAIT = 0.5f;
    static constexpr float RESET_LOCKOUT = 0.5f;
    /// Speed below which a stunt car is at rest, m/s.
    static constexpr float STANDING_SPEED = 0.01f;
    static constexpr int MIN_AREAS = 3;
    static constexpr int MAX_AREAS = 6;
    static constexpr int REWARD_STEP = 1000;

    /// Where the car stands when the map opens, and its heading (degrees about the vertical).
    static constexpr Vector3 SPAWN_POSITION{34.0f, 0.1f, -6.0f};
    static constexpr float SPAWN_YAW = -90.0f;

    // Scene references, set when the scene is authored.
    PlayerCars playerCars;
    GameObject* controlCanvas = nullptr;
    RectTransform* background = nullptr;
    RectTransform* challengeMenu = nullptr;
    RectTransform* challengeSuccess = nullptr;
    RectTransform* challengeFailed = nullptr;
    GameObject* settingsMenu = nullptr;
    GameObject* pause = nullptr;
    std::vector<GameObject*> blastLevels;       ///< used in place
    std::vector<GameObject*> cpLevels;          ///< used in place
    std::vector<ObjectTemplate> stuntLevels;    ///< a fresh copy per stunt
    ObjectTemplate blastPrefab;
    ObjectTemplate cpPrefab;
    ObjectTemplate challengePosPrefab;
    std::vector<ObjectTemplate> challengeAreas;
    Text* titleText = nullptr;
    Text* rewardAmountText = nullptr;
    Text* descriptionText = nullptr;
    Text* challengeCountText = nullptr;
    Text* timeMin = nullptr;
    Text* timeSec = nullptr;
    Text* earnedText = nullptr;
    Text* earnedFailedText = nullptr;
    GameObject* counterImg = nullptr;           ///< carries the Counter
    std::array<GameObject*, 3> icons{};         ///< the offer icon of each kind
    GameObject* challengeInfo = nullptr;
    GameObject* challengeCountInfo = nullptr;

    // Run-time state.
    int challengeIndex = 0;
    std::vector<int> randomChallenge;           ///< a random order of the marker numbers
    std::vector<GameObject*> challengeObjects;  ///< index = area number
    std::vector<int> removedChallenges;         ///< area numbers played in this visit
    std::vector<Transform*> cpTransforms;
    int randomChallengeCount = 0;
    GameObject* cpIcon = nullptr;
    bool checkStuntFinishState = false;
    int totalCount = 0;
    int currentCount = 0;
    int rewardAmount = 0;
    int gameType = 0;
    RaveltPhysics::RaveltController* currentCar = nullptr;
    Rigidbody* carRigidbody = nullptr;
    RaveltPhysics::RaveltStandardInput* vehicleInput = nullptr;
    Transform* mirrorCamTransform = nullptr;
    Vector3 lastCarPos{0.0f};
    Vector3 carPos{0.0f};
    Quaternion carRot{1.0f, 0.0f, 0.0f, 0.0f};
    bool resetLimiter = true;
    bool isTimeStarted = false;
    bool isFailed = false;
    float totalTime = CHALLENGE_SECONDS;
    bool doOnce = true;
    /// The layout the running (or last) challenge plays.
    std::string layoutName;
    /// "none", "success" or "failed": how the last challenge of this visit ended.
    std::string lastResult = "none";

    // Progress, written by the challenge objects.
    int CurrentCount() const { return currentCount; }
    void SetCurrentCount(int count);
    bool IsFinishTrigger() const { return m_isFinishTrigger; }
    void SetIsFinishTrigger(bool value);
    bool IsFallDown() const { return m_isFallDown; }
    void SetIsFallDown(bool value);
    void NextPoint();
    int GetCpCount() const { return int(cpTransforms.size()); }
    void SetCpTransform(int index);

    // Areas.
    void ShowOffer(FreeChallenge& area);
    void HideOffer();
    void SetChallengeIcon(int kind);
    void HideChallengeAreas();
    void ShowChallengeAreas();

    /// True from the start button until the challenge is settled (won, failed or timed out).
    bool isChallengeLive() const { return m_live; }
    /// True once the running challenge's outcome is decided.
    bool isSettled() const { return m_settled; }
    /// True while the countdown runs (the controls are not yet back).
    bool isCountingDown() const;

    // Challenge set-up and tear-down, by kind.
    void CreateBlastChallenge();
    void CreateCpChallenge();
    void CreateStuntChallenge();
    void DestroyBlastChallenge();
    void DestroyCpChallenge();
    void DestroyStuntChallenge();

    // Panel buttons.
    void StartChallenge();
    void ChallengeOk();
    void Pause();
    void Continue();
    void Menu();
    void Restart();
    void Garage();
    void SettingsMenu();
    void SettingsBack();
    void ResetCar();
    void NormalizeTime();
    void ResetCarInput();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// Checks the templates and layouts once, leaving out the ones the run cannot use.
    void ValidateContent();
    void PlaceChallengeAreas();
    void FadeInCustom(bool showCounter);
    void CompleteRule();
    void FailedChallenge();
    Sequence CompletedChallenge();
    Sequence LateCarPos(Vector3 position, Quaternion rotation);
    Sequence LateCarPosBack(Vector3 position);
    Sequence ReleaseResetLimiter();
    void PlaceAtStart(const Transform* start);
    void HoldCar();
    void ReleaseCar();
    void SetCarShown(bool shown);
    void SetCarInputsToZero();
    void StopWarningPulse();
    void UpdateTimer();
    void CheckStuntFinish();
    void DestroyHolder(const char* name);
    void WriteState(nlohmann::json& out) const;

    bool m_hasInstance = false;
    bool m_live = false;
    bool m_settled = false;
    bool m_isFinishTrigger = false;
    bool m_isFallDown = false;
    int m_offerArea = -1;          ///< the area whose offer is up; -1 when none
    TweenHandle m_warningPulse;
    TweenHandle m_fadeIn;
    TweenHandle m_fadeBack;
};

}  // namespace kb
