/*
 * Runs one parking level as a state machine: Awake claims the map's slot and builds the layout,
 * Start resets the run's flags, and Update tests for a hit before it tests for parking.
 * `updateControl` gates both tests, so an outcome that clears it ends them until a paid-out
 * continue video sets it again. Parking at a place before the last moves the goal on; parking at
 * the last one calls MissionSuccess, which pays, unlocks and then saves. Rewarded videos report
 * back through the handlers in `m_videoOutcome`, connected just before the video is requested.
 */
#include "parking/GameManagers.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "cameras/CameraFly.h"
#include "controls/GearScroll.h"
#include "data/CoinFormat.h"
#include "data/SaveManager.h"
#include "data/SettingsKeys.h"
#include "parking/CarCollision.h"
#include "parking/DisableParkArrow.h"
#include "parking/GameEndAnim.h"
#include "parking/TriggerBack.h"
#include "parking/TriggerFront.h"
#include "parking/WaitWatchContinue.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Session.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/StateReport.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Analytics.h"
#include "platform/storage/StoredSettings.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "menus/MenuNotice.h"
#include "menus/Utils.h"
#include "services/AdsManager.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarStateJson.h"
#include "vehicle/CarTemplate.h"
#include "vehicle/RaveltStandardInput.h"

namespace kb {
namespace {

const Color32 BACKDROP{0, 0, 0, 200};
constexpr float BACKDROP_ALPHA = 0.7f;
constexpr float REARM_SECONDS = 1.5f;
constexpr float DOUBLE_OFFER_DELAY = 1.3f;

/// Each map's running manager in this engine run.
struct LevelManagers
{
    // Indexed by the map's row in ParkingMaps. The braces start each slot at null, which
    // InstanceOf returns until a manager claims it.
    std::array<ParkingLevelManager*, ParkingMaps::COUNT> byMap{};
};

// Returns the slot itself by reference, because claiming and releasing have to write to it.
ParkingLevelManager*& InstanceSlot(Enums::GameModes map)
{
    return Session::Get<LevelManagers>().byMap[ParkingMaps::Of(map).index()];
}

void SetActive(GameObject* object, bool active)
{
    if (object != nullptr)
        object->SetActive(active);
}

void SetActive(RectTransform* rect, bool active)
{
    if (rect != nullptr)
        rect->gameObject().SetActive(active);
}

// Without a GearScroll the gear reads as D, so CheckFinish sees no P and neither advances nor ends
// the level.
int CurrentGear() { return GearScroll::instance() != nullptr ? GearScroll::instance()->gear : GearScroll::GEAR_D; }

}  // namespace

// --- Creation ---------------------------------------------------------------------------

ParkingLevelManager* ParkingLevelManager::InstanceOf(Enums::GameModes map) { return InstanceSlot(map); }

void ParkingLevelManager::Awake()
{
    // A manager that does not get the slot stops here with `m_isBuilt` false: Start then does
    // nothing for it, and OnDestroy leaves the slot to its holder.
    m_hasInstance = ClaimSingleInstance(InstanceSlot(m_map->code), *this, false);
    if (!m_hasInstance)
        return;
    Status built = InitMap();
    // The order matters: InitMap replaces `level` with a fresh BuiltLevel, and InitCommonObjects
    // adds the car and marker to that same object.
    if (built)
        built = InitCommonObjects();
    if (!built)
    {
        AbandonLevel(built.error());
        return;
    }
    m_isBuilt = true;
    // Both callbacks capture `this`, so OnDestroy has to remove the sections before the manager is
    // gone. They are registered only after a complete build.
    StateReport::AddSection(this, "level", [this](nlohmann::json& out) { WriteState(out); });
    StateReport::AddSection(this, "car", [this](nlohmann::json& out) {
        if (level.currentCar != nullptr)
            out = RaveltPhysics::CarStateJson(*level.currentCar);
    });
}

void ParkingLevelManager::OnDestroy()
{
    StateReport::RemoveSections(this);
    if (m_hasInstance)
        ReleaseSingleInstance(InstanceSlot(m_map->code), *this);
}

void ParkingLevelManager::AbandonLevel(const std::string& problem)
{
    Log::Error("level", std::string(m_map->sceneName) + ": " + problem + "; back to the menu");
    // Keeps Update from judging a level that was not fully built while the scene change is under
    // way.
    updateControl = false;
    // The player lands in the menu, which says so once; nothing there retries the level.
    const int level = SaveManager::instance() != nullptr ? SaveManager::instance()->selectedLevel : 1;
    MenuNotice::Post(std::string(m_map->sceneName) + " level " + std::to_string(level) +
                     " could not be loaded; the log says why.");
    SceneManager::LoadScene(0);
}

Status ParkingLevelManager::InitMap()
{
    SaveManager* save = SaveManager::instance();
    int n = save != nullptr ? save->selectedLevel : 1;
    const std::string map = m_map->sceneName;
    // Without its catalogue the map has no levels at all: that problem is the one to name.
    if (!catalogueProblem.empty())
        return Status::Fail(catalogueProblem);
    // Entry 0 cannot be selected; it is the layout InitMap falls back to for the tutorial. The
    // smaller of the two limits wins: with a `levelCount` of 40 but 31 entries in the catalogue,
    // level 30 passes, 31 fails and the message says "levels 1..30".
    if (n < 1 || n > m_map->levelCount || n >= int(levelData.levels.size()))
        return Status::Fail("level " + std::to_string(n) + " is not in the catalogue (levels 1.." +
                            std::to_string(std::min<int>(m_map->levelCount, int(levelData.levels.size()) - 1)) + ")");
    levelIndex = n;
    levelPrize = levelData.levels[std::size_t(n)].levelPrize;
    // A fresh install plays the tutorial layout whatever was selected; the prize stays that of
    // the selected level.
    if (m_map->hasTutorial && !StoredSettings::HasKey(SettingsKeys::TUTORIAL_GAME))
        levelIndex = 0;
    level = BuiltLevel{};
    level.levelIndex = levelIndex;
    level.levelPrize = levelPrize;
    Status status = LevelBuild::BuildLayout(levelData.levels[std::size_t(levelIndex)], levelCarsData.levelCars, level,
                                            map + " entry " + std::to_string(levelIndex));
    finishCount = level.finishCount;
    return status;
}

Status ParkingLevelManager::InitCommonObjects()
{
    SaveManager* save = SaveManager::instance();
    int carIndex = save != nullptr ? save->ownedCarIndex : 0;
    // Car indexes start at 0, unlike level numbers, so an index equal to the number of templates
    // is already out of range.
    if (carIndex < 0 || carIndex >= int(playerCars.cars.size()))
        return Status::Fail("the chosen car " + std::to_string(carIndex) + " is not among the " +
                            std::to_string(playerCars.cars.size()) + " car templates");
    auto car = RaveltPhysics::LoadCarTemplate(playerCars.cars[std::size_t(carIndex)]);
    if (!car)
        return Status::Fail(car.error());
    // The loaded template is moved into the builder, so `car` must not be read after this.
    return LevelBuild::BuildCommon(RaveltPhysics::CarBuilder::MakeTemplate(std::move(car).value()),
                                   levelData.finishObject, level);
}

// --- Activation and level start -----------------------------------------------------------

void ParkingLevelManager::OnEnable()
{
    ListenWhileEnabled<&ParkingLevelManager::OnCarHit>(CarCollision::OnCarHitAction);
}

// The handlers of a video that ended without a notification they listen for (a double-coins
// video closed unpaid) are still connected: they go here.
void ParkingLevelManager::OnDisable() { DropVideoOutcome(); }

void ParkingLevelManager::DropVideoOutcome()
{
    // Goes over all three entries, including the empty connection that DoubleEarnings puts in the
    // third.
    for (EventConnection& handler : m_videoOutcome)
        handler.Disconnect();
}

void ParkingLevelManager::Start()
{
    // After a failed build the scene is on its way to the menu, so no flags are set, no tutorial
    // is placed and no level start is reported.
    if (!m_isBuilt)
        return;
    isCarHit = false;
    finishGoNext = true;
    updateControl = true;
    showOnceGearAnim = true;
    onlyOnceWatchContinue = true;
    isRewardedFinished = false;
    isTutorial = false;
    // Reads the request and clears it in one step, so it applies to a single start: a plain
    // Restart after a demo is a normal, paid run.
    isDemo = std::exchange(demoRequested(), false);

    AudioListener::SetVolume(StoredSettings::GetFloat(SettingsKeys::FX, SettingsKeys::FX_DEFAULT));
    selectedLevel = SaveManager::instance() != nullptr ? SaveManager::instance()->selectedLevel : 1;
    currentFinishIndex = 0;

    // The condition InitMap used to pick entry 0, plus a valid template. With no template, entry 0
    // is still played, but `isTutorial` stays false and the level can be failed and paid like
    // another.
    if (m_map->hasTutorial && !StoredSettings::HasKey(SettingsKeys::TUTORIAL_GAME) && tutorialGame.valid())
    {
        Instantiate(tutorialGame, Vec::zero, Quat::identity);
        isTutorial = true;
    }
    // Demos are kept out of the progression figures at both ends: MissionSuccess also returns
    // before its completion event.
    if (!isDemo)
        Analytics::ProgressionStart(m_map->progressionArea, "level" + std::to_string(selectedLevel));
}

void ParkingLevelManager::WriteState(nlohmann::json& out) const
{
    // Uses the hierarchy's state, so a panel that is switched on under an inactive parent is
    // reported as not shown, as is a reference that was not set.
    auto shown = [](const GameObject* o) { return o != nullptr && o->activeInHierarchy(); };
    auto shownRect = [&](const RectTransform* r) { return r != nullptr && shown(&r->gameObject()); };
    out["map"] = m_map->sceneName;
    out["demo"] = isDemo;
    out["level"] = selectedLevel;
    out["levelIndex"] = levelIndex;
    out["levelPrize"] = levelPrize;
    out["updateControl"] = updateControl;
    out["isCarHit"] = isCarHit;
    out["isTutorial"] = isTutorial;
    out["currentFinishIndex"] = currentFinishIndex;
    out["finishCount"] = finishCount;
    out["finishGoNext"] = finishGoNext;
    out["triggerFront"] = TriggerFront::isColliding();
    out["triggerBack"] = TriggerBack::isColliding();
    out["levelTimeForRewarded"] = levelTimeForRewarded;
    out["onlyOnceWatchContinue"] = onlyOnceWatchContinue;
    out["countValDouble"] = countValDouble;
    out["panels"] = {
        {"pause", shown(pause)},
        {"gameOver", shown(gameOverMenu)},
        {"success", shown(successMenu)},
        {"settings", shown(settingsMenu)},
        {"watchContinue", shownRect(watchContinueRect)},
        {"doubleGold", shownRect(doubleGoldRect)},
        {"tick", shown(tick)},
        {"gearHint", shown(gearAnimArrow)},
        {"controls", shown(controlCanvas)},
    };
    out["labels"] = {{"nextLevel", nextLevelText != nullptr ? nextLevelText->text : ""},
                     {"earnedGold", earnedGoldText != nullptr ? earnedGoldText->text : ""}};
}

void ParkingLevelManager::Update()
{
    if (!updateControl)
        return;
    // The first outcome settles the level: a hit in the frame the car stands parked ends it,
    // and the parking is not paid as well.
    GameOver();
    if (!updateControl)
        return;
    CheckFinish();
    // Time counts only while the level is live. The frame of a hit returns above, so GameOver
    // judges the total up to the previous frame, and after a paid continue the count goes on from
    // where it stopped.
    m_liveSeconds += double(Time::deltaTime());
    levelTimeForRewarded = float(m_liveSeconds);
}

// Only records the hit. GameOver acts on it in the next live Update, so a hit that comes after the
// level is settled changes nothing.
void ParkingLevelManager::OnCarHit() { isCarHit = true; }

// --- Parking ------------------------------------------------------------------------------

void ParkingLevelManager::CheckFinish()
{
    // Leaving the bay hides the hint and rearms it, so it can appear again on the next entry.
    if (!TriggerFront::isColliding() || !TriggerBack::isColliding())
    {
        if (!showOnceGearAnim)
        {
            SetActive(gearAnimArrow, false);
            showOnceGearAnim = true;
        }
        return;
    }
    // A car still moving inside the bay returns without touching the hint, which stays as it was.
    if (level.carRigidbody == nullptr || Vec::Magnitude(level.carRigidbody->velocity()) >= STANDING_SPEED)
        return;

    const bool inPark = CurrentGear() == GearScroll::GEAR_P;
    // With three places `finishCount` is 2: parking at index 0 and then 1 takes this branch and
    // raises the index to 2, and the next parking takes the branch below and finishes the level.
    // With a single place `finishCount` is 0, so this branch is skipped altogether.
    if (currentFinishIndex < finishCount && finishGoNext)
    {
        if (showOnceGearAnim && !inPark)
        {
            SetActive(gearAnimArrow, true);
            showOnceGearAnim = false;
        }
        if (inPark)
        {
            // Disarmed before anything else: the car may still stand in P with both flags set on
            // the next frame, and without this the same stop could count for several places.
            finishGoNext = false;
            ++currentFinishIndex;
            GoNextFinish(currentFinishIndex);
            // The search includes inactive children, since the arrow being switched on here may
            // itself be inactive.
            if (level.finish != nullptr)
                if (auto* arrow = level.finish->GetComponentInChildren<DisableParkArrow>(true))
                    arrow->gameObject().SetActive(true);
            showOnceGearAnim = true;
            SetActive(gearAnimArrow, false);
            ShowTick();
            StartSequence(RearmAfterPlace());
        }
    }
    else if (currentFinishIndex == finishCount && finishGoNext)
    {
        // Gear P is not tested here as it is above, so a car that stops already in P has the hint
        // switched on and off again within the same call.
        if (showOnceGearAnim)
        {
            SetActive(gearAnimArrow, true);
            showOnceGearAnim = false;
        }
        if (inPark)
        {
            // MissionSuccess returns early in the tutorial with `updateControl` still true. This
            // flag is then what keeps it from being called again on each following frame.
            finishGoNext = false;
            SetActive(gearAnimArrow, false);
            MissionSuccess();
        }
    }
}

Sequence ParkingLevelManager::RearmAfterPlace()
{
    // Until this wait ends `finishGoNext` is false and neither parking branch can run, even if the
    // car already stands in the next place.
    co_await Wait(REARM_SECONDS);
    finishGoNext = true;
    if (tick != nullptr)
    {
        tick->SetActive(false);
        // Shrinks the tick to nothing in x and y, so that the next ShowTick has a scale to grow
        // from; z stays at 1, the value that tween ends on.
        if (auto* rect = tick->GetComponent<RectTransform>())
            rect->SetLocalScale(Vector3(0.0f, 0.0f, 1.0f));
        else
            tick->transform().SetLocalScale(Vector3(0.0f, 0.0f, 1.0f));
    }
}

void ParkingLevelManager::GoNextFinish(int index) { LevelBuild::GoNextFinish(level, index); }

void ParkingLevelManager::ShowTick()
{
    if (tick == nullptr)
        return;
    tick->SetActive(true);
    // Without a tween system the tick is active but keeps the scale it had, which after
    // RearmAfterPlace is zero in x and y.
    TweenSystem* tweens = TweenSystem::Current();
    if (tweens == nullptr)
        return;
    if (auto* rect = tick->GetComponent<RectTransform>())
        tweens->Scale(*rect, Vector3(1.0f), 0.4f).SetEase(Ease::OutBack);
    else
        tweens->Scale(tick->transform(), Vector3(1.0f), 0.4f).SetEase(Ease::OutBack);
}

// --- Failure ------------------------------------------------------------------------------

void ParkingLevelManager::SetCarInputsToZero()
{
    if (RaveltPhysics::RaveltStandardInput* input = level.vehicleInput)
    {
        input->gas = 0.0f;
        input->gasBack = 0.0f;
        input->steer = 0.0f;
        input->handbrake = 0.0f;
        input->brake = 0.0f;
    }
}

void ParkingLevelManager::GameOver()
{
    // In the tutorial a hit does not end the level: `isCarHit` stays set, `updateControl` stays
    // true and Update goes on to CheckFinish.
    if (!isCarHit || (m_map->hasTutorial && isTutorial))
        return;
    updateControl = false;
    if (background != nullptr)
        Utils::FadeInGameBackground(*background, BACKDROP, BACKDROP_ALPHA);
    SetActive(controlCanvas, false);
    SetCarInputsToZero();  // the car is not frozen: it rolls on under physics

    AdsManager* ads = AdsManager::instance();
    // All the conditions must hold: 16 s of play on level 4 with a video ready makes the offer,
    // while 15 s, or level 3, goes straight to the game-over panel. The return below keeps that
    // panel from opening under the offer.
    if (levelTimeForRewarded >= CONTINUE_AFTER_SECONDS && ads != nullptr && ads->IsRewardedReady() &&
        onlyOnceWatchContinue && selectedLevel >= CONTINUE_FROM_LEVEL)
    {
        ShowWatchContinue();
        return;
    }
    SetActive(gameOverMenu, true);
    if (Random::Range(0, 2) == 1 && ads != nullptr)
        ads->ShowInterstitialAd();
}

void ParkingLevelManager::ShowWatchContinue()
{
    if (watchContinueRect == nullptr)
        return;
    // The timer on the panel is told which map it serves before the panel comes into view.
    if (auto* timer = watchContinueRect->gameObject().GetComponent<WaitWatchContinue>())
        timer->gameMode = int(m_map->code);
    Utils::MoveXIn(*watchContinueRect, 0.0f);
}

// Called when the offer is over without a video. The backdrop needs no fade here, because GameOver
// already brought it in before making the offer.
void ParkingLevelManager::ShowGameOverAfterContinueEnded()
{
    SetActive(controlCanvas, false);
    SetActive(gameOverMenu, true);
}

void ParkingLevelManager::WatchToContinue()
{
    SetActive(watchContinueRect, false);
    // The one continue is used up when it is accepted, not when it pays out, so a later hit in
    // this run opens the game-over panel directly.
    onlyOnceWatchContinue = false;
    if (background != nullptr)
        Utils::AlphaRectOff(*background);
    // Connected before the video is requested, so an outcome reported during the request itself is
    // not missed.
    m_videoOutcome = {AdsManager::OnRewardedFailedAction.Connect<&ParkingLevelManager::AdFailedToShowContinue>(this),
                      AdsManager::OnRewardUserAction.Connect<&ParkingLevelManager::AdFinishedContinue>(this),
                      AdsManager::OnRewardedClose.Connect<&ParkingLevelManager::AdClosedContinue>(this)};
    // With no ads manager no notification would come, so the failure handler is called directly
    // and the player still gets the game-over panel.
    if (AdsManager::instance() != nullptr)
        AdsManager::instance()->ShowRewardedAd();
    else
        AdFailedToShowContinue();
}

void ParkingLevelManager::AdFinishedContinue()
{
    // Dropping all three handlers first means the close that follows a payout no longer reaches
    // AdClosedContinue, which would otherwise be in line to end the level.
    DropVideoOutcome();
    // Must be cleared before control returns, or the next Update would end the level again on the
    // old hit. The place index and play time are kept, so the run goes on where it stopped.
    isCarHit = false;
    isRewardedFinished = true;
    SetActive(watchContinueRect, false);
    SetActive(controlCanvas, true);
    updateControl = true;
}

void ParkingLevelManager::AdClosedContinue()
{
    DropVideoOutcome();
    if (isRewardedFinished)
        return;
    // Brought in again because WatchToContinue took the backdrop off before the video.
    if (background != nullptr)
        Utils::FadeInGameBackground(*background, BACKDROP, BACKDROP_ALPHA);
    SetActive(gameOverMenu, true);
}

void ParkingLevelManager::AdFailedToShowContinue()
{
    DropVideoOutcome();
    SetActive(watchContinueRect, false);
    if (background != nullptr)
        Utils::FadeInGameBackground(*background, BACKDROP, BACKDROP_ALPHA);
    SetActive(gameOverMenu, true);
}

// --- Success ------------------------------------------------------------------------------

void ParkingLevelManager::MissionSuccess()
{
    if (m_map->hasTutorial && isTutorial)
        return;
    updateControl = false;
    if (isDemo)
    {
        // A demo ends in the bay: no panel, no coins, no unlock, no save.
        SetActive(gearAnimArrow, false);
        return;
    }
    if (background != nullptr)
        Utils::FadeInGameBackground(*background, BACKDROP, BACKDROP_ALPHA);
    SetActive(controlCanvas, false);
    SetActive(successMenu, true);
    // On a map of 40 levels, finishing 39 shows "40" and finishing 40 shows "-".
    if (nextLevelText != nullptr)
        nextLevelText->text = selectedLevel == m_map->levelCount ? std::string("-") : std::to_string(selectedLevel + 1);
    if (earnedGoldText != nullptr)
        earnedGoldText->text = FormatCoins(levelPrize);
    // The label already holds the full prize, so it is right even when the panel has no
    // GameEndAnim to count up to it.
    if (GameEndAnim* entrance = successMenu != nullptr ? successMenu->GetComponent<GameEndAnim>() : nullptr)
        entrance->CountUpTo(levelPrize);
    SaveManager* save = SaveManager::instance();
    if (save != nullptr)
        save->AddPlayerMoney(levelPrize);
    UnlockLevel();
    // A prize of exactly 500 makes no offer; 501 does.
    if (levelPrize > DOUBLE_COINS_ABOVE)
        StartSequence(DoubleGoldSplash());
    // Saved once, after both the coins and the unlock are in, so the two are stored together.
    if (save != nullptr)
        save->Save();
    Analytics::ProgressionComplete(m_map->progressionArea, "level" + std::to_string(selectedLevel));
    if (Random::Range(0, 2) == 1 && AdsManager::instance() != nullptr)
        AdsManager::instance()->ShowInterstitialAd();
}

void ParkingLevelManager::UnlockLevel()
{
    SaveManager* save = SaveManager::instance();
    if (save == nullptr)
        return;
    // A reference into the save data, so the assignment below changes the progress that
    // MissionSuccess then saves. With 7 unlocked, finishing 7 makes it 8 and finishing 5 leaves it
    // at 7.
    int& counter = save->progressOf(m_map->code).unlocked;
    // Replaying an older level unlocks nothing.
    if (selectedLevel == counter)
        counter = selectedLevel + 1;
}

Sequence ParkingLevelManager::DoubleGoldSplash()
{
    co_await Wait(DOUBLE_OFFER_DELAY);
    ShowDoubleGold();
}

void ParkingLevelManager::ShowDoubleGold()
{
    if (doubleGoldRect == nullptr)
        return;
    doubleGoldRect->gameObject().SetActive(true);
    if (TweenSystem* tweens = TweenSystem::Current())
        tweens->Scale(*doubleGoldRect, Vector3(1.0f), 0.5f).SetEase(Ease::OutBounce);
}

void ParkingLevelManager::DoubleEarnings()
{
    // The third entry stays empty because closing this video needs no answer: the success panel is
    // still up and the basic prize is already paid.
    m_videoOutcome = {AdsManager::OnRewardedFailedAction.Connect<&ParkingLevelManager::AdFailedToShowDouble>(this),
                      AdsManager::OnRewardUserAction.Connect<&ParkingLevelManager::AdFinishedDouble>(this),
                      EventConnection()};
    if (AdsManager::instance() != nullptr)
        AdsManager::instance()->ShowRewardedAd();
    else
        AdFailedToShowDouble();
    // Hidden whatever the video's outcome, so the offer can be taken only once.
    SetActive(doubleGoldRect, false);
}

void ParkingLevelManager::AdFinishedDouble()
{
    DropVideoOutcome();
    // Adds the prize once more rather than twice, since MissionSuccess has already paid it. For a
    // prize of 800 the label counts from 800 to 1600 while the balance gains a second 800. The
    // money does not wait for the animation.
    TextCountAnim(earnedGoldText, float(levelPrize), float(2 * levelPrize), 0.6f);
    if (SaveManager* save = SaveManager::instance())
    {
        save->AddPlayerMoney(levelPrize);
        save->Save();
    }
}

// Nothing to take back: the coins paid by MissionSuccess stay.
void ParkingLevelManager::AdFailedToShowDouble() { DropVideoOutcome(); }

void ParkingLevelManager::TextCountAnim(Text* txt, float current, float max, float delay)
{
    TweenSystem* tweens = TweenSystem::Current();
    if (tweens == nullptr)
        return;
    // The callback keeps `this` and `txt` as plain pointers, so both must outlive the delay and
    // the half second of counting. Values are cut to whole coins: 800.9 shows as 800.
    tweens
        ->Value(&gameObject(), current, max, 0.5f,
                [this, txt](float value) {
                    countValDouble = int(value);
                    // The count-up writes plain decimals (the first display has the separators).
                    if (txt != nullptr)
                        txt->text = std::to_string(countValDouble);
                })
        .SetDelay(delay);
}

// --- Panel buttons ------------------------------------------------------------------------

void ParkingLevelManager::ResetCarInput() { SetCarInputsToZero(); }

void ParkingLevelManager::Pause()
{
    SetActive(pause, true);
    SetActive(controlCanvas, false);
    // Sound and time are stopped separately, so Continue and NormalizeTime each have to undo both.
    AudioListener::SetPause(true);
    Time::SetTimeScale(0.0f);
}

void ParkingLevelManager::Continue()
{
    SetActive(pause, false);
    SetActive(controlCanvas, true);
    AudioListener::SetPause(false);
    Time::SetTimeScale(1.0f);
}

// Undoes a pause without touching the panels. Both settings are engine-wide rather than part of
// the scene, so leaving from the pause panel without this could start the next scene silent and
// frozen.
void ParkingLevelManager::NormalizeTime()
{
    AudioListener::SetPause(false);
    Time::SetTimeScale(1.0f);
}

void ParkingLevelManager::LeaveToStartScene()
{
    NormalizeTime();
    SceneManager::LoadScene(0);
}

void ParkingLevelManager::Menu() { LeaveToStartScene(); }

void ParkingLevelManager::Restart()
{
    NormalizeTime();
    // Reloading the active scene creates a new manager, whose Awake builds the level again from
    // the unchanged selected level.
    SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex());
}

void ParkingLevelManager::ShowMe()
{
    // Set before the reload, so that the next manager's Start finds it.
    demoRequested() = true;
    Restart();
}

bool& ParkingLevelManager::demoRequested()
{
    // A type of its own gives the flag its own Session entry, which outlives the manager that set
    // it.
    struct DemoRequest
    {
        bool isRequested = false;
    };
    return Session::Get<DemoRequest>().isRequested;
}

void ParkingLevelManager::Garage()
{
    // Raised before the load, so it is already set when the start scene comes up.
    CameraFly::isOpenGarage() = true;
    LeaveToStartScene();
}

void ParkingLevelManager::NextLevel()
{
    SaveManager* save = SaveManager::instance();
    // The last level has no successor: with 40 levels, 39 moves on to 40 and 40 goes to the menu,
    // as does a run without a save manager.
    if (save == nullptr || save->selectedLevel >= m_map->levelCount)
    {
        Menu();
        return;
    }
    // Changed in memory only, with no save here. The reloaded scene's InitMap reads it to pick the
    // layout.
    ++save->selectedLevel;
    SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex());
}

void ParkingLevelManager::SettingsMenu() { SetActive(settingsMenu, true); }
void ParkingLevelManager::SettingsBack() { SetActive(settingsMenu, false); }

}  // namespace kb
