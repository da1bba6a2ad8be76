#include "tutorial/TutorialGame.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "controls/ControlButtons.h"
#include "controls/GearScroll.h"
#include "controls/SetControlButtons.h"
#include "controls/UIController.h"
#include "data/SettingsKeys.h"
#include "menus/Utils.h"
#include "parking/DisableParkArrow.h"
#include "parking/GameManagers.h"
#include "parking/TriggerBack.h"
#include "parking/TriggerFront.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/StateReport.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/StoredSettings.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/LocalizationService.h"

namespace kb {
namespace {

bool IsPressing(const UIController* control) { return control != nullptr && control->pressing; }

int CurrentGear()
{
    const GearScroll* selector = GearScroll::instance();
    return selector != nullptr ? selector->gear : GearScroll::GEAR_D;
}

/// The first two images of a button's hierarchy (its picture and, where it has one, its icon).
void SetArrowImagesTakeTouches(Button* button, bool takeTouches)
{
    if (button == nullptr)
        return;
    std::vector<Image*> images;
    button->gameObject().GetComponentsInChildren<Image>(images, true);
    for (std::size_t i = 0; i < images.size() && i < 2; ++i)
        images[i]->raycastTarget = takeTouches;
}

}  // namespace

// --- Creation -----------------------------------------------------------------------------

TutorialGame* TutorialGame::instance() { return SingleInstanceSlot<TutorialGame>(); }

void TutorialGame::Awake()
{
    m_hasInstance = ClaimSingleInstance(SingleInstanceSlot<TutorialGame>(), *this, false);
    if (!m_hasInstance)
        return;
    StateReport::AddSection(this, "tutorial", [this](nlohmann::json& out) {
        out["index"] = tutorialIndex;
        out["canGoNext"] = canGoNext;
        out["text"] = tutorialString;
        out["panelShown"] = tutorialRect != nullptr && tutorialRect->gameObject().activeInHierarchy();
        out["panelY"] = tutorialRect != nullptr ? tutorialRect->anchoredPosition.y : 0.0f;
        out["arrowShown"] = arrowRect != nullptr && arrowRect->gameObject().activeInHierarchy();
        if (arrowRect != nullptr)
            out["arrow"] = {arrowRect->anchoredPosition.x, arrowRect->anchoredPosition.y,
                            arrowRect->localEulerAngles().z};
        out["timeScale"] = Time::timeScale();
        out["closeButton"] = closeButton != nullptr && closeButton->activeInHierarchy();
    });
}

void TutorialGame::OnDestroy()
{
    StateReport::RemoveSections(this);
    // A scene left during a frozen step must not start the next one frozen.
    if (m_hasFrozen)
        Time::SetTimeScale(1.0f);
    if (m_hasInstance)
        ReleaseSingleInstance(SingleInstanceSlot<TutorialGame>(), *this);
}

void TutorialGame::Start()
{
    if (!m_hasInstance)
        return;
    HideArrow();
    canGoNext = true;
    showOnceGearAnim = true;
    showOncePGear = true;
    if (GameManagerIndustrial* manager = GameManagerIndustrial::instance())
        carRigidbody = manager->level.carRigidbody;
    else
        Log::Warning("tutorial", "no Industrial level manager: the parking steps cannot complete");
    controlButtons = FindObjectOfType<ControlButtons>();
    ForceArrowScheme();
    StartSequence(ShowFirstStep());
    // Written at once, so a tutorial left before its end does not come back.
    StoredSettings::SetInt(SettingsKeys::TUTORIAL_GAME, 1);
}

Sequence TutorialGame::ShowFirstStep()
{
    co_await Wait(FIRST_STEP_DELAY);
    Show_1();
}

void TutorialGame::ForceArrowScheme()
{
    // Steps 5 and 6 teach the arrow buttons, which the wheel and tilt schemes hide; the panel
    // re-applies the stored scheme whenever it is re-activated, so this is checked every frame.
    if (controlButtons == nullptr || controlButtons->scheme() == ControlButtons::SCHEME_ARROW)
        return;
    controlButtons->Arrow();
    if (auto* groups = controlButtons->GetComponent<SetControlButtons>())
        groups->Arrow();
}

// --- Per frame ----------------------------------------------------------------------------

void TutorialGame::Update()
{
    if (!m_hasInstance)
        return;
    ForceArrowScheme();
    if (!canGoNext)
        return;
    // Pressed flags, not the ramped values: at time scale 0 a held pedal does not ramp.
    switch (tutorialIndex)
    {
    case 1:
        if (controlButtons != nullptr && IsPressing(controlButtons->gasButton))
            WaitClose_1();
        break;
    case 2:
        if (controlButtons != nullptr && IsPressing(controlButtons->brakeButton))
            WaitClose_2();
        break;
    case 3: CheckFinish(); break;
    case 4:
        if (CurrentGear() == GearScroll::GEAR_R)
        {
            Close_Tutorial();
            canGoNext = false;
            WaitShow_5();
        }
        break;
    case 5:
        if (controlButtons != nullptr &&
            (IsPressing(controlButtons->leftButton) || IsPressing(controlButtons->rightButton)))
            WaitClose_5();
        break;
    case 6: CheckFinish_2(); break;
    default: break;
    }
}

// --- Steps --------------------------------------------------------------------------------

void TutorialGame::ShowText(const char* key)
{
    LocalizationService* texts = LocalizationService::Instance();
    tutorialString = texts != nullptr ? texts->GetTextByKey(key) : std::string(key);
    if (tutorialText != nullptr)
        tutorialText->text = tutorialString;
    // The close button only makes sense with the message of the parking steps, where nothing
    // is frozen.
    if (closeButton != nullptr)
        closeButton->SetActive(std::string_view(key) == KEY_PARK);
}

void TutorialGame::SlidePanel(bool in, bool unscaled)
{
    m_isPanelIn = in;
    if (tutorialRect == nullptr)
        return;
    // A slide out that is still running would hide the panel at its end, after a newer slide
    // in: the newer motion replaces the older one.
    if (TweenSystem* tweens = TweenSystem::Current())
        tweens->CancelAll(*tutorialRect);
    if (!in)
        Utils::MoveYOut(*tutorialRect, PANEL_HIDDEN_Y);
    else if (unscaled)
        Utils::MoveYInTimeScaled(*tutorialRect, PANEL_SHOWN_Y);
    else
        Utils::MoveYIn(*tutorialRect, PANEL_SHOWN_Y);
}

void TutorialGame::Freeze()
{
    Time::SetTimeScale(0.0f);
    m_hasFrozen = true;
    SlidePanel(true, true);
}

void TutorialGame::KeepPanelShown()
{
    // Show_4 and Show_6 only change the text of the "finishPark" message that the same place
    // slid in. A car that was shifted to P before it came to rest skips that message, and its
    // next instruction would be written into a hidden panel; slide it in then.
    if (!m_isPanelIn)
        SlidePanel(true, false);
}

void TutorialGame::Show_1()
{
    ShowText(KEY_GAS);
    Freeze();
    tutorialIndex = 1;
    StartArrow(nullptr, nullptr, ARROW_TARGET_GAS);
    DisableButtons();
    canGoNext = true;
}

void TutorialGame::Show_2()
{
    ShowText(KEY_BRAKE);
    Freeze();
    tutorialIndex = 2;
    canGoNext = true;
    StartArrow(arrowRectPositions[0], nullptr, ARROW_TARGET_BRAKE);
}

void TutorialGame::Show_3()
{
    ShowText(KEY_PARK);
    SlidePanel(true, false);
    canGoNext = true;
}

void TutorialGame::Show_4()
{
    ShowText(KEY_REAR_GEAR);
    KeepPanelShown();
    tutorialIndex = 4;
    canGoNext = true;
    showOnceGearAnim = true;
    showOncePGear = true;
    StartArrow(arrowRectPositions[1], &ARROW_ROTATION_GEAR, ARROW_TARGET_GEAR);
}

void TutorialGame::Show_5()
{
    ShowText(KEY_STEER);
    ShowArrowButtons();
    Freeze();
    StartArrow(arrowRectPositions[2], &ARROW_ROTATION_STEER, ARROW_TARGET_STEER);
    tutorialIndex = 5;
    canGoNext = true;
}

void TutorialGame::Show_6()
{
    ShowText(KEY_CONGRATS);
    KeepPanelShown();
    canGoNext = false;
    BackToMenu();
}

// --- Closing ------------------------------------------------------------------------------

Sequence TutorialGame::CloseStep()
{
    canGoNext = false;
    Time::SetTimeScale(1.0f);
    m_hasFrozen = false;
    co_await Wait(CLOSE_DELAY);
    Close_Tutorial();
}

void TutorialGame::WaitClose_1() { StartSequence(CloseStep()); }

void TutorialGame::WaitClose_2()
{
    tutorialIndex = 3;
    StartSequence(CloseStep());
}

void TutorialGame::WaitClose_3()
{
    // Bound to the panel's close button. At the frozen steps it would let time run without
    // moving on, and nothing would ever check that step again.
    if (tutorialIndex != 3 && tutorialIndex != 6)
        return;
    StartSequence(CloseStep());
}

void TutorialGame::WaitClose_5()
{
    tutorialIndex = 6;
    StartSequence(CloseStep());
}

void TutorialGame::Close_Tutorial()
{
    SlidePanel(false, false);
    HideArrow();
    if (tutorialIndex == 3 || tutorialIndex == 6)
        canGoNext = true;
}

void TutorialGame::WaitShow_5() { StartSequence(ShowSteerStep()); }

Sequence TutorialGame::ShowSteerStep()
{
    co_await Wait(STEER_STEP_DELAY);
    Show_5();
}

void TutorialGame::BackToMenu() { StartSequence(LoadStartScene()); }

Sequence TutorialGame::LoadStartScene()
{
    co_await Wait(BACK_TO_MENU_DELAY);
    Time::SetTimeScale(1.0f);
    SceneManager::LoadScene(0);
}

// --- Parking checks -----------------------------------------------------------------------

void TutorialGame::CheckFinish() { ParkingCheck(true); }
void TutorialGame::CheckFinish_2() { ParkingCheck(false); }

void TutorialGame::ParkingCheck(bool isFirstPlace)
{
    if (!TriggerFront::isColliding() || !TriggerBack::isColliding())
        return;
    if (carRigidbody == nullptr || Vec::Magnitude(carRigidbody->velocity()) >= ParkingLevelManager::STANDING_SPEED)
        return;
    GameManagerIndustrial* manager = GameManagerIndustrial::instance();
    const bool inPark = CurrentGear() == GearScroll::GEAR_P;
    // The hint points at P, so it is left off for a car that already stands in P (the
    // manager hides its hint in that same frame and would not hide it again).
    if (showOnceGearAnim && !inPark)
    {
        if (manager != nullptr && manager->gearAnimArrow != nullptr)
            manager->gearAnimArrow->SetActive(true);
        showOnceGearAnim = false;
    }
    if (inPark)
    {
        canGoNext = false;
        if (isFirstPlace)
        {
            Show_4();
            if (manager != nullptr)
            {
                manager->GoNextFinish(1);
                if (GameObject* finish = manager->level.finish)
                    if (auto* arrow = finish->GetComponentInChildren<DisableParkArrow>(true))
                        arrow->gameObject().SetActive(true);
            }
        }
        else
        {
            Show_6();
        }
    }
    else if (showOncePGear)
    {
        Show_3();
        showOncePGear = false;
    }
}

// --- Buttons and the arrow ----------------------------------------------------------------

void TutorialGame::DisableButtons()
{
    GameObject* panel = controlButtons != nullptr ? &controlButtons->gameObject() : nullptr;
    for (std::size_t i = 0; i < DISABLED_BUTTON_NAMES.size(); ++i)
    {
        // Looked up in the control panel, so that a like-named object elsewhere is not taken.
        GameObject* object = panel != nullptr ? panel->FindInChildren(DISABLED_BUTTON_NAMES[i])
                                              : FindGameObject(DISABLED_BUTTON_NAMES[i]);
        disabledButtons[i] = object != nullptr ? object->GetComponent<Button>() : nullptr;
        if (disabledButtons[i] == nullptr)
        {
            Log::Warning("tutorial", std::string("no button \"") + DISABLED_BUTTON_NAMES[i] + "\" to switch off");
            continue;
        }
        disabledButtons[i]->SetInteractable(false);
    }
    SetArrowImagesTakeTouches(disabledButtons[LEFT_ARROW_INDEX], false);
    SetArrowImagesTakeTouches(disabledButtons[RIGHT_ARROW_INDEX], false);
}

void TutorialGame::ShowArrowButtons()
{
    for (int i : {LEFT_ARROW_INDEX, RIGHT_ARROW_INDEX})
    {
        if (disabledButtons[std::size_t(i)] == nullptr)
            continue;
        disabledButtons[std::size_t(i)]->SetInteractable(true);
        SetArrowImagesTakeTouches(disabledButtons[std::size_t(i)], true);
    }
}

void TutorialGame::StartArrow(const RectTransform* placement, const float* rotation, Vector2 target)
{
    if (arrowRect == nullptr)
        return;
    arrowRect->gameObject().SetActive(true);
    TweenSystem* tweens = TweenSystem::Current();
    if (tweens != nullptr)
        tweens->CancelAll(*arrowRect);
    if (placement != nullptr)
        Utils::SwapRectTransform(*arrowRect, *placement);
    if (rotation != nullptr)
        arrowRect->SetLocalEulerAngles(Vector3(0.0f, 0.0f, *rotation));
    if (tweens != nullptr)
        tweens->Move(*arrowRect, target, ARROW_PULSE_SECONDS).SetLoopPingPong(-1).SetUnscaledTime();
}

void TutorialGame::HideArrow()
{
    if (arrowRect == nullptr)
        return;
    if (TweenSystem* tweens = TweenSystem::Current())
        tweens->CancelAll(*arrowRect);
    arrowRect->gameObject().SetActive(false);
}

}  // namespace kb
