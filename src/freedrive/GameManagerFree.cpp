/*
 * Runs a free-drive session: it spawns the saved car, scatters challenge areas over the map and
 * takes one challenge at a time from offer to result. ShowOffer copies an area's kind and reward
 * into the manager, StartChallenge builds the layout and starts a fade, and the end of that fade
 * starts the countdown and the timer that Update drives. Wins go through CompleteRule and losses
 * through FailedChallenge. Two flags keep the order: m_live spans the whole challenge up to its
 * result panel, and m_settled goes up at the first decision so that no second one counts. Layouts
 * and area templates are checked in Awake, before anything is picked from them at random.
 */
#include "freedrive/GameManagerFree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "cameras/CameraFly.h"
#include "data/CoinFormat.h"
#include "data/SaveManager.h"
#include "freedrive/Counter.h"
#include "freedrive/FreeChallenge.h"
#include "freedrive/FreeLayouts.h"
#include "freedrive/FreeMarkers.h"
#include "parking/LevelMarkers.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/StateReport.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Analytics.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "menus/Utils.h"
#include "services/AdsManager.h"
#include "services/LocalizationService.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarStateJson.h"
#include "vehicle/CarTemplate.h"
#include "vehicle/RaveltController.h"
#include "vehicle/RaveltStandardInput.h"
#include "vehicle/RaveltView.h"

namespace kb {
namespace {

GameManagerFree*& InstanceSlot() { return SingleInstanceSlot<GameManagerFree>(); }

constexpr const char* BLAST_HOLDER = "barrels";
constexpr const char* CP_HOLDER = "cpchallenge";
constexpr const char* STUNT_HOLDER = "stunts";
// Indexed by gameType: 0 is blast, 1 is checkpoints, 2 is stunt. The order must match kindUsable
// in ValidateContent and the switches in StartChallenge and ClearChallengeObjects, and the length
// must match CHALLENGE_KIND_COUNT, which guards the lookups.
constexpr const char* KIND_NAMES[] = {"blast", "checkpoints", "stunt"};
constexpr float OFFER_SHOWN_Y = 0.0f;
constexpr float OFFER_HIDDEN_Y = 500.0f;
const Color SECONDS_GREY(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f);
const Color SECONDS_RED(1.0f, 0.0f, 0.0f, 1.0f);
constexpr float PULSE_SECONDS = 0.5f;
constexpr int PULSE_TRIPS = 10;

void SetActive(GameObject* object, bool active)
{
    if (object != nullptr)
        object->SetActive(active);
}

bool IsShown(const RectTransform* rect) { return rect != nullptr && rect->gameObject().activeInHierarchy(); }

std::string TwoDigits(long long value)
{
    // A long long prints as at most 20 characters including its sign, so 24 bytes hold it with the
    // terminator. The width is a minimum: 7 gives "07", 125 stays "125".
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", value);
    return text;
}

/// The markers of kind T under `root`, in hierarchy order, active ones only.
template <class T>
std::vector<Transform*> MarkersOf(GameObject& root)
{
    std::vector<T*> markers;
    root.GetComponentsInChildren<T>(markers);
    std::vector<Transform*> out;
    out.reserve(markers.size());
    for (T* marker : markers)
        out.push_back(&marker->transform());
    return out;
}

const Transform* StartOf(GameObject& layout)
{
    // Null when the layout has no CarPosition. ValidateContent rejects blast and checkpoint
    // layouts on that result, and PlaceAtStart takes null as "leave the car where it is".
    CarPosition* start = layout.GetComponentInChildren<CarPosition>();
    return start != nullptr ? &start->transform() : nullptr;
}

}  // namespace

GameManagerFree* GameManagerFree::instance() { return InstanceSlot(); }

// --- Start-up -----------------------------------------------------------------------------

void GameManagerFree::Awake()
{
    // When the claim fails, Awake stops before it spawns a car or registers anything, and
    // m_hasInstance stays false so that OnDestroy does not release a slot held by another manager.
    m_hasInstance = ClaimSingleInstance(InstanceSlot(), *this, false);
    if (!m_hasInstance)
        return;
    carPos = SPAWN_POSITION;
    carRot = Quat::Euler(0.0f, SPAWN_YAW, 0.0f);
    // Without a SaveManager the first car template is used, so the scene can also run on its own.
    const int carIndex = SaveManager::instance() != nullptr ? SaveManager::instance()->ownedCarIndex : 0;
    std::string problem;
    // The range test comes before the indexing in the next branch. With an empty car list every
    // index fails it, 0 included.
    if (carIndex < 0 || carIndex >= int(playerCars.cars.size()))
        problem = "the chosen car " + std::to_string(carIndex) + " is not among the " +
                  std::to_string(playerCars.cars.size()) + " car templates";
    else if (auto car = RaveltPhysics::LoadCarTemplate(playerCars.cars[std::size_t(carIndex)]); !car)
        problem = car.error();
    else
    {
        // The references below are taken from the spawned instance, not from the template, because
        // the spawned car is the one that is driven, held and moved.
        GameObject& spawned =
            Instantiate(RaveltPhysics::CarBuilder::MakeTemplate(std::move(car).value()), carPos, carRot);
        currentCar = spawned.GetComponentInChildren<RaveltPhysics::RaveltController>();
        carRigidbody = spawned.GetComponentInChildren<Rigidbody>();
        vehicleInput = spawned.GetComponentInChildren<RaveltPhysics::RaveltStandardInput>();
        if (auto* view = spawned.GetComponentInChildren<RaveltPhysics::RaveltView>())
            mirrorCamTransform = view->mirrorView;
        if (mirrorCamTransform != nullptr)
            mirrorCamTransform->SetLocalRotation(Quat::Euler(0.0f, 180.0f, 0.0f));
    }
    // Both failures, a bad index and a template that does not load, end here. No areas are placed
    // and no report sections are added, so nothing after this point has to cope with a missing
    // template.
    if (!problem.empty())
    {
        Log::Error("free", "Free: " + problem + "; back to the menu");
        SceneManager::LoadScene(0);
        return;
    }
    // Validation has to come first: PlaceChallengeAreas and the Create methods draw from these
    // lists at random and do not check the single entries again.
    ValidateContent();
    PlaceChallengeAreas();
    // The section callbacks capture this, so OnDestroy must remove them before the manager goes
    // away.
    StateReport::AddSection(this, "free", [this](nlohmann::json& out) { WriteState(out); });
    StateReport::AddSection(this, "car", [this](nlohmann::json& out) {
        if (currentCar != nullptr)
            out = RaveltPhysics::CarStateJson(*currentCar);
    });
}

void GameManagerFree::OnDestroy()
{
    StateReport::RemoveSections(this);
    if (m_hasInstance)
        ReleaseSingleInstance(InstanceSlot(), *this);
}

void GameManagerFree::ValidateContent()
{
    // An area template of a kind without usable layouts would start a challenge with nothing
    // to play: it is left out, with the reason, before any area is placed.
    std::erase_if(blastLevels, [](GameObject* layout) {
        // Two spots are the minimum because the goal is one less than the number of barrels: a
        // single spot would give a goal of 0. The null test has to stay first, since the other two
        // dereference the layout.
        const bool usable = layout != nullptr && MarkersOf<CpPos>(*layout).size() >= 2 && StartOf(*layout);
        if (!usable)
            Log::Error("free", "a blast layout without a car start or with fewer than two barrel spots is left out");
        return !usable;
    });
    std::erase_if(cpLevels, [](GameObject* layout) {
        // One spot is enough here, because every checkpoint counts towards the goal.
        const bool usable = layout != nullptr && !MarkersOf<CpPos>(*layout).empty() && StartOf(*layout);
        if (!usable)
            Log::Error("free", "a checkpoint course without a car start or without spots is left out");
        return !usable;
    });
    // Taken after both erasures, so a kind whose layouts were all rejected counts as unusable.
    // Stunt tracks are templates, not built objects, and only their presence is tested.
    const std::array<bool, 3> kindUsable{!blastLevels.empty(), !cpLevels.empty(), !stuntLevels.empty()};
    std::vector<ObjectTemplate> usable;
    for (std::size_t i = 0; i < challengeAreas.size(); ++i)
    {
        const ObjectTemplate& area = challengeAreas[i];
        // Yields -1 for an invalid template or one without a FreeChallenge, which the range test
        // below then rejects along with kinds that are out of range.
        const int kind = [&] {
            if (!area.valid())
                return -1;
            // The kind is authored on the template's FreeChallenge: read it from a copy built
            // under a switched-off parent, so nothing of it wakes up.
            GameObject& probe = GameObject::Create("AreaTemplateProbe");
            probe.SetActive(false);
            Instantiate(area, &probe.transform());
            // The search must include inactive objects, because everything under the probe is
            // switched off. The kind is copied out as a plain int before the probe is destroyed.
            const FreeChallenge* trigger = probe.GetComponentInChildren<FreeChallenge>(true);
            const int read = trigger != nullptr ? trigger->gameType : -1;
            Destroy(probe);
            return read;
        }();
        if (kind < 0 || kind >= CHALLENGE_KIND_COUNT)
            Log::Error("free", "challenge area template " + std::to_string(i) + " has kind " + std::to_string(kind) +
                                   ", outside 0..2; it is left out");
        else if (!kindUsable[std::size_t(kind)])
            Log::Error("free", std::string("challenge area template ") + std::to_string(i) + " is a " +
                                   KIND_NAMES[kind] + " challenge, which has no layouts; it is left out");
        else
            usable.push_back(area);
    }
    challengeAreas = std::move(usable);
    if (challengeAreas.empty())
        Log::Error("free", "no usable challenge area templates: the map has free driving only");
}

void GameManagerFree::PlaceChallengeAreas()
{
    // Without a marker prefab or usable areas the map simply gets no challenges; driving goes on.
    if (!challengePosPrefab.valid() || challengeAreas.empty())
        return;
    GameObject& holder = Instantiate(challengePosPrefab);
    const std::vector<Transform*> markers = MarkersOf<ChallengePos>(holder);
    if (markers.empty())
    {
        Log::Warning("free", "the marker holder has no ChallengePos: no challenge areas");
        return;
    }
    // As many areas as there are markers at most, each at a marker of its own.
    randomChallengeCount = std::min(Random::Range(MIN_AREAS, MAX_AREAS + 1), int(markers.size()));
    // Starts as the list 0, 1, 2 and so on of all marker indices. After the shuffle its first
    // randomChallengeCount entries are the chosen markers, all different.
    randomChallenge.clear();
    for (int i = 0; i < int(markers.size()); ++i)
        randomChallenge.push_back(i);
    // A Fisher-Yates shuffle; the upper bound of Range is exclusive, so i + 1 lets an entry stay
    // in place. With four markers, i = 3 and a draw of 1 turn 0 1 2 3 into 0 3 2 1, and position 3
    // is then final.
    for (int i = int(randomChallenge.size()) - 1; i > 0; --i)
        std::swap(randomChallenge[std::size_t(i)], randomChallenge[std::size_t(Random::Range(0, i + 1))]);
    challengeObjects.clear();
    for (int i = 0; i < randomChallengeCount; ++i)
    {
        const Transform& marker = *markers[std::size_t(randomChallenge[std::size_t(i)])];
        // Templates are drawn independently for each marker, so the same challenge may appear at
        // several places although no marker is used twice.
        const ObjectTemplate& area = challengeAreas[std::size_t(Random::Range(0, int(challengeAreas.size())))];
        GameObject& placed = Instantiate(area, marker.position(), Quat::identity, &transform());
        // The name is the area's index in challengeObjects. ShowOffer parses it back into
        // challengeIndex, so renaming a placed area breaks the link to the played list.
        placed.name = std::to_string(i);
        challengeObjects.push_back(&placed);
    }
}

// --- Offers -------------------------------------------------------------------------------

void GameManagerFree::ShowOffer(FreeChallenge& area)
{
    // Ignoring offers during a challenge also protects gameType and rewardAmount: the payout and
    // the clean-up at the end still read them.
    if (m_live)
        return;
    if (challengeMenu != nullptr)
        Utils::MoveYIn(*challengeMenu, OFFER_SHOWN_Y);
    if (rewardAmountText != nullptr)
        rewardAmountText->text = FormatCoins(area.rewardAmount);
    LocalizationService* texts = LocalizationService::Instance();
    if (titleText != nullptr)
        titleText->text = texts != nullptr ? texts->GetTextByKey(area.title) : area.title;
    if (descriptionText != nullptr)
        descriptionText->text = texts != nullptr ? texts->GetTextByKey(area.description) : area.description;
    rewardAmount = area.rewardAmount;
    gameType = area.gameType;
    const std::string& name = area.gameObject().name;
    challengeIndex = 0;
    // Only names made of digits and shorter than nine characters are parsed, so the largest value
    // is 99999999, which fits an int, and stoi cannot throw. "3" gives 3; an empty name or "Area3"
    // gives 0.
    if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        name.size() < 9)
        challengeIndex = std::stoi(name);
    // From here StartChallenge accepts the offer; -1 in this field means that none is up.
    m_offerArea = challengeIndex;
    SetChallengeIcon(gameType);
}

void GameManagerFree::HideOffer()
{
    // Withdraws the offer even during a challenge. The panel is left alone then, because
    // StartChallenge has already sent it out.
    m_offerArea = -1;
    if (challengeMenu != nullptr && !m_live)
        Utils::MoveYOut(*challengeMenu, OFFER_HIDDEN_Y);
}

void GameManagerFree::SetChallengeIcon(int kind)
{
    // Switches one icon on and the others off in a single pass; a kind without an icon switches
    // all of them off.
    for (int i = 0; i < int(icons.size()); ++i)
        SetActive(icons[std::size_t(i)], i == kind);
}

void GameManagerFree::HideChallengeAreas()
{
    for (GameObject* area : challengeObjects)
        SetActive(area, false);
}

void GameManagerFree::ShowChallengeAreas()
{
    // All areas go on first and the played ones off afterwards; the other way round the played
    // ones would come back.
    for (GameObject* area : challengeObjects)
        SetActive(area, true);
    for (int played : removedChallenges)
        if (played >= 0 && played < int(challengeObjects.size()))
            SetActive(challengeObjects[std::size_t(played)], false);
}

// --- Starting a challenge -----------------------------------------------------------------

void GameManagerFree::StartChallenge()
{
    // One challenge at a time, and only from an offer that is up.
    if (m_live || m_offerArea < 0)
        return;
    // These flags must be reset before FadeInCustom below, since the start of the countdown
    // depends on m_settled being false, and it is still true from the previous challenge.
    m_live = true;
    m_settled = false;
    isFailed = false;
    checkStuntFinishState = false;
    m_isFinishTrigger = false;
    m_isFallDown = false;
    SetActive(controlCanvas, false);
    if (challengeMenu != nullptr)
        Utils::MoveYOut(*challengeMenu, OFFER_HIDDEN_Y);
    FadeInCustom(true);
    totalTime = CHALLENGE_SECONDS;
    currentCount = 0;
    // Arms the low-time warning again; UpdateTimer clears this flag when the warning fires.
    doOnce = true;
    StopWarningPulse();
    if (timeSec != nullptr)
        timeSec->color = SECONDS_GREY;
    // Must be read before a Create method moves the car to its start. After a stunt,
    // LateCarPosBack returns the car to this position.
    lastCarPos = carRigidbody != nullptr ? carRigidbody->position() : Vec::zero;
    switch (gameType)
    {
    case 2:
        Analytics::DesignEvent("free_stunt");
        CreateStuntChallenge();
        break;
    case 1:
        Analytics::DesignEvent("free_cp");
        CreateCpChallenge();
        break;
    default:
        Analytics::DesignEvent("free_blast");
        CreateBlastChallenge();
        break;
    }
    HideChallengeAreas();
    // An area counts as played from its start, so it stays off after a failure as well as after a
    // win. The search keeps an index from being listed twice.
    if (challengeIndex >= 0 && challengeIndex < int(challengeObjects.size()) &&
        std::find(removedChallenges.begin(), removedChallenges.end(), challengeIndex) == removedChallenges.end())
        removedChallenges.push_back(challengeIndex);
    m_offerArea = -1;
    SetActive(challengeInfo, true);
    // Written only after the Create call, which is what sets totalCount.
    if (challengeCountText != nullptr)
        challengeCountText->text = std::to_string(currentCount) + "/" + std::to_string(totalCount);
    SetActive(challengeCountInfo, gameType != 2);
    if (timeMin != nullptr && timeSec != nullptr)
    {
        // UpdateTimer writes these texts only while the timer runs, so without this the last
        // challenge's time would stand there during the fade and countdown.
        timeMin->text = TwoDigits(static_cast<long long>(CHALLENGE_SECONDS) / 60);
        timeSec->text = TwoDigits(static_cast<long long>(CHALLENGE_SECONDS) % 60);
    }
}

void GameManagerFree::FadeInCustom(bool showCounter)
{
    // Without a fade image the countdown starts at once. The timer flag goes up together with the
    // countdown image, which is why Continue asks isCountingDown as well as isTimeStarted.
    if (background == nullptr)
    {
        if (showCounter && !m_settled)
        {
            SetActive(counterImg, true);
            isTimeStarted = true;
        }
        return;
    }
    // A fall can start a new fade while the opening one still runs. Both old tweens are cancelled
    // so that the earlier completion cannot switch the image off in the middle of the new fade.
    m_fadeIn.Cancel();
    m_fadeBack.Cancel();
    background->gameObject().SetActive(true);
    background->SetTweenValue(TweenProperty::Color, Vector4(0.0f, 0.0f, 0.0f, 0.0f));
    TweenSystem* tweens = TweenSystem::Current();
    if (tweens == nullptr)
        return;
    m_fadeIn = tweens->Alpha(*background, 1.0f, FADE_SECONDS);
    // Both tweens are created now and the second waits out its delay before fading back.
    // showCounter is captured by value, while m_live and m_settled are read when the fade ends, so
    // they reflect what happened in between.
    m_fadeBack = tweens->Alpha(*background, 0.0f, FADE_SECONDS).SetDelay(FADE_BACK_DELAY).SetOnComplete([this, showCounter] {
        background->gameObject().SetActive(false);
        // A challenge that failed while the screen was dark gets no countdown and no timer.
        if (showCounter && m_live && !m_settled)
        {
            SetActive(counterImg, true);
            isTimeStarted = true;
        }
    });
}

void GameManagerFree::HoldCar()
{
    // Freezes and hides the car for a move; each call needs a ReleaseCar afterwards. The kinematic
    // body keeps physics from moving the car during the wait.
    if (vehicleInput != nullptr)
        vehicleInput->gas = 0.0f;
    if (carRigidbody != nullptr)
        carRigidbody->SetKinematic(true);
    SetCarShown(false);
}

void GameManagerFree::ReleaseCar()
{
    if (carRigidbody != nullptr)
        carRigidbody->SetKinematic(false);
    SetCarShown(true);
}

void GameManagerFree::SetCarShown(bool shown)
{
    if (currentCar == nullptr)
        return;
    // Only the renderers are switched, not the game object, so the car's components stay active
    // while it is invisible.
    GameObject& root = currentCar->gameObject();
    for (MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>(true))
        renderer->SetEnabled(shown);
}

void GameManagerFree::PlaceAtStart(const Transform* start)
{
    if (start == nullptr)
        return;
    if (carRigidbody != nullptr)
    {
        // The car must not arrive at the start with the speed it had on the map, so its motion is
        // cleared before the sequence makes the body kinematic.
        carRigidbody->SetVelocity(Vec::zero);
        carRigidbody->SetAngularVelocity(Vec::zero);
    }
    // Position and rotation are passed by value and live in the sequence's own frame, so the
    // marker is not needed after this call.
    StartSequence(LateCarPos(start->position(), start->rotation()));
}

Sequence GameManagerFree::LateCarPos(Vector3 position, Quaternion rotation)
{
    HoldCar();
    co_await Wait(CAR_PLACEMENT_SECONDS);
    // The transform and the rigidbody are both set, so that the visible pose and the physics pose
    // agree when the car is released.
    if (currentCar != nullptr)
        currentCar->transform().SetPositionAndRotation(position, rotation);
    if (carRigidbody != nullptr)
    {
        carRigidbody->SetPosition(position);
        carRigidbody->SetRotation(rotation);
    }
    ReleaseCar();
    // HoldCar clears only the gas. This also drops steering, brake and handbrake input that would
    // otherwise act as soon as the car is free.
    SetCarInputsToZero();
}

Sequence GameManagerFree::LateCarPosBack(Vector3 position)
{
    // Works like LateCarPos, but turns the car to the identity rotation, because only the position
    // was saved when the stunt started.
    HoldCar();
    co_await Wait(CAR_PLACEMENT_SECONDS);
    if (currentCar != nullptr)
        currentCar->transform().SetPositionAndRotation(position, Quat::identity);
    if (carRigidbody != nullptr)
    {
        carRigidbody->SetPosition(position);
        carRigidbody->SetRotation(Quat::identity);
        // A car put back after a stunt would otherwise carry the speed of its fall.
        carRigidbody->SetVelocity(Vec::zero);
        carRigidbody->SetAngularVelocity(Vec::zero);
    }
    ReleaseCar();
}

// --- The kinds ----------------------------------------------------------------------------

void GameManagerFree::CreateBlastChallenge()
{
    currentCount = 0;
    totalCount = 0;
    // The holder keeps everything spawned for this challenge under one name, by which
    // DestroyHolder later finds and removes it.
    GameObject& holder = GameObject::Create(BLAST_HOLDER, &transform());
    if (blastLevels.empty())
        return;
    // A blast layout is only read for its spots and its start; the barrels are instantiated under
    // the holder, so destroying that leaves the layout ready for another challenge.
    GameObject& layout = *blastLevels[std::size_t(Random::Range(0, int(blastLevels.size())))];
    layoutName = layout.name;
    const std::vector<Transform*> spots = MarkersOf<CpPos>(layout);
    if (!spots.empty() && blastPrefab.valid())
    {
        for (Transform* spot : spots)
            Instantiate(blastPrefab, spot->position(), Quat::identity, &holder.transform());
        // One barrel may be left over: five spots spawn five barrels and the goal is 4.
        totalCount = int(spots.size()) - 1;
    }
    PlaceAtStart(StartOf(layout));
}

void GameManagerFree::CreateCpChallenge()
{
    currentCount = 0;
    totalCount = 0;
    cpTransforms.clear();
    cpIcon = nullptr;
    GameObject& holder = GameObject::Create(CP_HOLDER, &transform());
    if (cpLevels.empty())
        return;
    GameObject& layout = *cpLevels[std::size_t(Random::Range(0, int(cpLevels.size())))];
    layoutName = layout.name;
    cpTransforms = MarkersOf<CpPos>(layout);
    // A single icon serves the whole course: it starts at the first spot and NextPoint moves it on
    // from there.
    if (!cpTransforms.empty() && cpPrefab.valid())
        cpIcon = &Instantiate(cpPrefab, cpTransforms[0]->position(), cpTransforms[0]->rotation(), &holder.transform());
    totalCount = int(cpTransforms.size());
    PlaceAtStart(StartOf(layout));
}

void GameManagerFree::CreateStuntChallenge()
{
    currentCount = 0;
    totalCount = 0;
    GameObject& holder = GameObject::Create(STUNT_HOLDER, &transform());
    if (stuntLevels.empty())
        return;
    // A track must be instantiated before its start can be looked up, so StartOf searches the
    // copy. totalCount stays 0, because a stunt is won by stopping in the finish zone and not by a
    // count.
    const ObjectTemplate& track = stuntLevels[std::size_t(Random::Range(0, int(stuntLevels.size())))];
    layoutName = track.name;
    GameObject& copy = Instantiate(track, &holder.transform());
    PlaceAtStart(StartOf(copy));
}

void GameManagerFree::DestroyHolder(const char* name)
{
    // Goes through all children instead of stopping at the first match, and passes over a holder
    // that is already destroyed but still listed.
    for (Transform* child : transform().children())
        if (child->gameObject().name == name && !child->gameObject().isDestroyed())
        {
            // Deactivated at once so its triggers and barrels stop counting this frame.
            child->gameObject().SetActive(false);
            Destroy(child->gameObject());
        }
}

void GameManagerFree::DestroyBlastChallenge() { DestroyHolder(BLAST_HOLDER); }
void GameManagerFree::DestroyCpChallenge()
{
    DestroyHolder(CP_HOLDER);
    // The icon is a child of the destroyed holder, so the pointer is dropped; SetCpTransform and
    // SetActive both accept null.
    cpIcon = nullptr;
}
void GameManagerFree::DestroyStuntChallenge() { DestroyHolder(STUNT_HOLDER); }

// --- Progress -----------------------------------------------------------------------------

void GameManagerFree::SetCurrentCount(int count)
{
    // A won challenge keeps the count it was won with (a barrel rolling into another in the
    // half second before the panel would show 5/4).
    if (m_settled)
        return;
    currentCount = count;
    if (challengeCountText != nullptr)
        challengeCountText->text = std::to_string(currentCount) + "/" + std::to_string(totalCount);
    // The win needs an exact match: with five barrels the goal is 4, and the call that brings the
    // count to 4 settles the challenge.
    if (currentCount == totalCount && !isFailed)
        CompleteRule();
}

void GameManagerFree::NextPoint()
{
    // The number of spots reached is also the index of the next one. On a course of three, the
    // first point raises the count to 1 and moves the icon to spot 1; the third raises it to 3,
    // which settles the challenge here, and the icon is then hidden.
    SetCurrentCount(currentCount + 1);
    if (currentCount == GetCpCount() && totalTime > 0.0f)
        SetActive(cpIcon, false);
    else if (currentCount < GetCpCount())
        SetCpTransform(currentCount);
}

void GameManagerFree::SetCpTransform(int index)
{
    if (cpIcon == nullptr || index < 0 || index >= GetCpCount())
        return;
    const Transform& spot = *cpTransforms[std::size_t(index)];
    cpIcon->transform().SetPositionAndRotation(spot.position(), spot.rotation());
}

void GameManagerFree::SetIsFinishTrigger(bool value)
{
    // Entering the zone does not win by itself. It arms the check, and CheckStuntFinish completes
    // the challenge once the car has come to a stand.
    m_isFinishTrigger = value;
    if (value && m_live && !m_settled)
        checkStuntFinishState = true;
}

void GameManagerFree::SetIsFallDown(bool value)
{
    m_isFallDown = value;
    // Only a live, undecided challenge can be lost by a fall, and only once.
    if (!value || !m_live || m_settled)
        return;
    // Passing false replaces a start fade that may still be running with one that does not lead to
    // a countdown.
    FadeInCustom(false);
    FailedChallenge();
}

// --- Outcomes -----------------------------------------------------------------------------

// The first success rule settles the challenge: the timer stops, so a time-out, a fall or a
// second success in the half second before the panel cannot also decide it.
void GameManagerFree::CompleteRule()
{
    if (!m_live || m_settled)
        return;
    // m_live stays true until the panel is up, so no new offer can be taken and gameType and
    // rewardAmount are still valid when CompletedChallenge uses them.
    m_settled = true;
    isTimeStarted = false;
    checkStuntFinishState = false;
    StartSequence(CompletedChallenge());
}

Sequence GameManagerFree::CompletedChallenge()
{
    // This is the only suspension in the sequence; everything after it runs in one go, from the
    // panel to the end of m_live.
    co_await Wait(COMPLETION_WAIT);
    SetActive(controlCanvas, false);
    SetActive(counterImg, false);
    SetCarInputsToZero();
    if (challengeSuccess != nullptr)
        Utils::MoveYIn(*challengeSuccess, 0.0f);
    SetActive(challengeInfo, false);
    isTimeStarted = false;
    m_isFinishTrigger = false;
    StopWarningPulse();
    ShowChallengeAreas();
    if (earnedText != nullptr)
        earnedText->text = std::to_string(rewardAmount);
    SaveManager* save = SaveManager::instance();
    if (save != nullptr)
        save->AddPlayerMoney(rewardAmount);
    ClearChallengeObjects();
    // Comes after AddPlayerMoney, so that the saved state includes the reward.
    if (save != nullptr)
        save->Save();
    lastResult = "success";
    m_live = false;
    // Range(0, 2) gives 0 or 1, so the ad is shown after some of the wins, whereas FailedChallenge
    // asks for one every time.
    if (Random::Range(0, 2) == 1 && AdsManager::instance() != nullptr)
        AdsManager::instance()->ShowInterstitialAd();
}

void GameManagerFree::FailedChallenge()
{
    if (!m_live || m_settled)
        return;
    // A failure takes effect at once, without the wait a win has. Setting this first turns away
    // any further outcome, including a fall in the frame of a time-out.
    m_settled = true;
    isTimeStarted = false;
    isFailed = true;
    m_isFinishTrigger = false;
    checkStuntFinishState = false;
    SetActive(controlCanvas, false);
    // A failure during the countdown ends it, so it does not hand the controls back.
    SetActive(counterImg, false);
    SetCarInputsToZero();
    // The reward is only displayed here; money is added on the success path alone.
    if (earnedFailedText != nullptr)
        earnedFailedText->text = std::to_string(rewardAmount);
    if (challengeFailed != nullptr)
        Utils::MoveYIn(*challengeFailed, 0.0f);
    SetActive(challengeInfo, false);
    StopWarningPulse();
    ShowChallengeAreas();
    ClearChallengeObjects();
    lastResult = "failed";
    m_live = false;
    if (AdsManager::instance() != nullptr)
        AdsManager::instance()->ShowInterstitialAd();
}

void GameManagerFree::ClearChallengeObjects()
{
    // gameType must still be the kind that was started, or the wrong holder would be looked for.
    switch (gameType)
    {
    case 2:
        // Only a stunt sends the car back, because it stands on or below a track that is about to
        // vanish. After the other kinds the car stays where the challenge ended.
        StartSequence(LateCarPosBack(lastCarPos));
        DestroyStuntChallenge();
        break;
    case 1: DestroyCpChallenge(); break;
    default: DestroyBlastChallenge(); break;
    }
}

void GameManagerFree::StopWarningPulse()
{
    // A pulse cancelled halfway can leave the digits at any size up to 1.1 and in red, so scale
    // and colour are put back by hand. StartChallenge relies on this for a plain display.
    m_warningPulse.Cancel();
    if (timeSec == nullptr)
        return;
    if (auto* rect = timeSec->gameObject().GetComponent<RectTransform>())
        rect->SetLocalScale(Vector3(1.0f));
    timeSec->color = SECONDS_GREY;
}

// --- Per frame ----------------------------------------------------------------------------

bool GameManagerFree::isCountingDown() const
{
    // False when the image or its Counter is missing, so a scene without a countdown is treated as
    // one where it has finished.
    const Counter* counter = counterImg != nullptr ? counterImg->GetComponent<Counter>() : nullptr;
    return counter != nullptr && counter->isRunning();
}

void GameManagerFree::Update()
{
    if (!isTimeStarted)
        return;
    UpdateTimer();
    // The flag is tested again because UpdateTimer may just have failed the challenge. A time-out
    // therefore wins over a stunt finish in the same frame.
    if (isTimeStarted)
        CheckStuntFinish();
}

void GameManagerFree::UpdateTimer()
{
    // The time left before this frame, to the millisecond, as minutes and seconds.
    const long long millis = std::llround(double(std::max(totalTime, 0.0f)) * 1000.0);
    // 61.5 seconds become 61500 ms and show as "01" and "01"; 59.999 seconds show as "00" and
    // "59". Rounding to milliseconds first keeps a float just under a whole second from showing
    // one second less.
    if (timeMin != nullptr)
        timeMin->text = TwoDigits(millis / 60000);
    if (timeSec != nullptr)
        timeSec->text = TwoDigits((millis / 1000) % 60);
    totalTime -= Time::deltaTime();
    // The time left stays below the limit from here on, so doOnce is what keeps the pulse from
    // restarting every frame.
    if (totalTime <= WARNING_SECONDS && doOnce)
    {
        doOnce = false;
        if (timeSec != nullptr)
        {
            timeSec->color = SECONDS_RED;
            auto* rect = timeSec->gameObject().GetComponent<RectTransform>();
            if (TweenSystem* tweens = TweenSystem::Current(); tweens != nullptr && rect != nullptr)
                m_warningPulse = tweens->Scale(*rect, Vector3(1.1f, 1.1f, 1.0f), PULSE_SECONDS)
                                     .SetLoopPingPong(PULSE_TRIPS)
                                     .SetOnComplete([this] {
                                         if (timeSec != nullptr)
                                             timeSec->color = Colors::white;
                                     });
        }
    }
    if (totalTime <= 0.0f)
    {
        // The time left is at or below zero here, and clearing the flag stops Update from counting
        // further even if FailedChallenge returns early.
        isTimeStarted = false;
        FailedChallenge();
    }
}

void GameManagerFree::CheckStuntFinish()
{
    if (!checkStuntFinishState || carRigidbody == nullptr || m_settled)
        return;
    // The speed is the length of the whole velocity vector, vertical part included, so a car that
    // is still dropping fast does not count as standing.
    if (Vec::Magnitude(carRigidbody->velocity()) >= STANDING_SPEED)
        return;
    // Disarmed before the challenge is settled, so one stop leads to one fade and one completion.
    checkStuntFinishState = false;
    FadeInCustom(false);
    CompleteRule();
}

// --- Panel buttons ------------------------------------------------------------------------

void GameManagerFree::ChallengeOk()
{
    // Closes whichever result panel is up, success first, and then hands the controls back, which
    // Continue refuses to do while such a panel is shown.
    if (IsShown(challengeSuccess))
        Utils::MoveYOut(*challengeSuccess, OFFER_HIDDEN_Y);
    else if (IsShown(challengeFailed))
        Utils::MoveYOut(*challengeFailed, OFFER_HIDDEN_Y);
    SetActive(controlCanvas, true);
}

void GameManagerFree::Pause()
{
    SetActive(pause, true);
    SetActive(controlCanvas, false);
    AudioListener::SetPause(true);
    Time::SetTimeScale(0.0f);
    if (Random::Range(0, 2) == 1 && AdsManager::instance() != nullptr)
        AdsManager::instance()->ShowInterstitialAd();
}

void GameManagerFree::Continue()
{
    SetActive(pause, false);
    // The controls come back only where the player had them: not during a challenge's fade
    // and countdown, and not under a result panel (its OK button brings them back).
    const bool driving = m_live ? isTimeStarted && !isCountingDown()
                                : !IsShown(challengeSuccess) && !IsShown(challengeFailed);
    // During the fade isTimeStarted is false, and during the countdown isCountingDown is true, so
    // both keep the controls hidden. The half second after a win does too, because CompleteRule
    // has stopped the timer.
    SetActive(controlCanvas, driving);
    NormalizeTime();
}

void GameManagerFree::NormalizeTime()
{
    // Undoes the time scale and audio pause set by Pause. Menu, Garage and Restart call it before
    // loading a scene, because both settings are made through static calls and do not belong to
    // this object.
    AudioListener::SetPause(false);
    Time::SetTimeScale(1.0f);
}

void GameManagerFree::Menu()
{
    NormalizeTime();
    SceneManager::LoadScene(0);
}

void GameManagerFree::Garage()
{
    NormalizeTime();
    // Garage loads the same scene as Menu; this flag, set before the load, is the only difference
    // between the two.
    CameraFly::isOpenGarage() = true;
    SceneManager::LoadScene(0);
}

void GameManagerFree::Restart()
{
    NormalizeTime();
    SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex());
}

void GameManagerFree::SettingsMenu() { SetActive(settingsMenu, true); }
void GameManagerFree::SettingsBack() { SetActive(settingsMenu, false); }

void GameManagerFree::ResetCar()
{
    // The flag is true while a reset is allowed, despite its name. It drops with each reset and
    // ReleaseResetLimiter raises it again after RESET_LOCKOUT, so repeated presses in between do
    // nothing.
    if (!resetLimiter || currentCar == nullptr)
        return;
    currentCar->ResetForStunt();
    resetLimiter = false;
    StartSequence(ReleaseResetLimiter());
}

Sequence GameManagerFree::ReleaseResetLimiter()
{
    co_await Wait(RESET_LOCKOUT);
    resetLimiter = true;
}

void GameManagerFree::ResetCarInput() { SetCarInputsToZero(); }

void GameManagerFree::SetCarInputsToZero()
{
    if (vehicleInput == nullptr)
        return;
    vehicleInput->gas = 0.0f;
    vehicleInput->gasBack = 0.0f;
    vehicleInput->steer = 0.0f;
    vehicleInput->handbrake = 0.0f;
    vehicleInput->brake = 0.0f;
}

// --- State report -------------------------------------------------------------------------

void GameManagerFree::WriteState(nlohmann::json& out) const
{
    nlohmann::json areas = nlohmann::json::array();
    for (std::size_t i = 0; i < challengeObjects.size(); ++i)
    {
        const GameObject* area = challengeObjects[i];
        // Inactive objects are included because all areas are switched off during a challenge and
        // played ones stay off, yet the report still lists their kind and reward.
        const FreeChallenge* trigger = area != nullptr ? area->GetComponentInChildren<FreeChallenge>(true) : nullptr;
        // Area i was placed at the marker in entry i of the shuffled list. That list covers all
        // markers and can be longer than the list of areas.
        const int marker = i < randomChallenge.size() ? randomChallenge[i] : -1;
        const Vector3 p = area != nullptr ? area->transform().position() : Vec::zero;
        const bool played = std::find(removedChallenges.begin(), removedChallenges.end(), int(i)) != removedChallenges.end();
        const int kind = trigger != nullptr ? trigger->gameType : -1;
        areas.push_back({{"area", int(i)},
                         {"marker", marker},
                         {"kind", kind},
                         {"kindName", kind >= 0 && kind < CHALLENGE_KIND_COUNT ? KIND_NAMES[kind] : "unknown"},
                         {"reward", trigger != nullptr ? trigger->rewardAmount : 0},
                         {"played", played},
                         {"shown", area != nullptr && area->activeInHierarchy()},
                         {"position", {p.x, p.y, p.z}}});
    }
    out["areas"] = areas;
    out["offer"] = {{"shown", IsShown(challengeMenu)},
                    {"area", m_offerArea},
                    {"title", titleText != nullptr ? titleText->text : ""},
                    {"reward", rewardAmountText != nullptr ? rewardAmountText->text : ""}};
    // Between a win and its panel, live and settled are both true; once the result is shown, live
    // is false and settled stays true until the next start. secondsLeft is the raw timer and can
    // be slightly negative after a time-out, while time repeats the text on screen.
    out["challenge"] = {{"live", m_live},
                        {"kind", gameType},
                        {"layout", layoutName},
                        {"kindName", gameType >= 0 && gameType < CHALLENGE_KIND_COUNT ? KIND_NAMES[gameType] : "unknown"},
                        {"secondsLeft", totalTime},
                        {"timerRunning", isTimeStarted},
                        {"countingDown", isCountingDown()},
                        {"count", currentCount},
                        {"total", totalCount},
                        {"settled", m_settled},
                        {"reward", rewardAmount},
                        {"stuntCheckArmed", checkStuntFinishState},
                        {"inFinishZone", m_isFinishTrigger},
                        {"time", (timeMin != nullptr ? timeMin->text : "") + ":" + (timeSec != nullptr ? timeSec->text : "")},
                        {"progress", challengeCountText != nullptr ? challengeCountText->text : ""}};
    out["lastResult"] = lastResult;
    out["earned"] = earnedText != nullptr ? earnedText->text : "";
    out["played"] = removedChallenges;
    out["panels"] = {{"offer", IsShown(challengeMenu)},
                     {"success", IsShown(challengeSuccess)},
                     {"failed", IsShown(challengeFailed)},
                     {"pause", pause != nullptr && pause->activeInHierarchy()},
                     {"settings", settingsMenu != nullptr && settingsMenu->activeInHierarchy()},
                     {"controls", controlCanvas != nullptr && controlCanvas->activeInHierarchy()},
                     {"fade", IsShown(background)},
                     {"countdown", counterImg != nullptr && counterImg->activeInHierarchy()},
                     {"challengeInfo", challengeInfo != nullptr && challengeInfo->activeInHierarchy()},
                     {"countInfo", challengeCountInfo != nullptr && challengeCountInfo->activeInHierarchy()}};
    out["resetAllowed"] = resetLimiter;
}

}  // namespace kb
