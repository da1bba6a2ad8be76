#include "menus/CarVideoButton.h"

#include "data/SettingsKeys.h"
#include "menus/Garage.h"
#include "menus/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/services/Analytics.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/AdsManager.h"

namespace kb {

void CarVideoButton::Awake()
{
    if (btn == nullptr)
        btn = GetComponent<Button>();
}

void CarVideoButton::OnEnable()
{
    if (btn == nullptr)
        return;
    if (!StoredSettings::HasKey(SettingsKeys::TUTORIAL_MENU))
    {
        // The menu tour points at other buttons first; videos for cars come after it.
        btn->SetInteractable(false);
        return;
    }
    btn->SetInteractable(true);
    if (StoredSettings::GetInt(SettingsKeys::CAR_FREE_TUTORIAL, SettingsKeys::CAR_FREE_TUTORIAL_DEFAULT) == 0)
        StartSequence(ShowHint());
}

void CarVideoButton::OnDisable()
{
    // A video's outcome that arrives after the garage is gone (in a level) is not ours.
    DropVideoOutcome();
    HideHint();
}

Sequence CarVideoButton::ShowHint()
{
    co_await Wait(HINT_DELAY);
    Garage* garage = Garage::instance();
    if (garage == nullptr || garage->carVideoTutorial == nullptr)
        co_return;
    // The "Not enough coins" bubble stands where the hint would: the hint waits for a later visit.
    if (garage->notEnoughCoins != nullptr && garage->notEnoughCoins->activeInHierarchy())
        co_return;
    garage->carVideoTutorial->SetLocalScale(Vector3(0.0f));
    Utils::PopUI(*garage->carVideoTutorial);
    StoredSettings::SetInt(SettingsKeys::CAR_FREE_TUTORIAL, 1);
    co_await Wait(HINT_SHOWN);
    HideHint();
}

void CarVideoButton::HideHint()
{
    if (Garage* garage = Garage::instance(); garage != nullptr && garage->carVideoTutorial != nullptr)
        garage->carVideoTutorial->gameObject().SetActive(false);
}

Sequence CarVideoButton::PressLockout()
{
    // Real seconds: a video on screen stops game time, and the button must come back after it.
    co_await WaitUnscaled(PRESS_LOCKOUT);
    if (btn != nullptr)
        btn->SetInteractable(true);
}

void CarVideoButton::CarVideoButtonPressed()
{
    if (btn == nullptr || !btn->interactable())
        return;
    btn->SetInteractable(false);
    StartSequence(PressLockout());
    HideHint();
    // Reassigning replaces an earlier wait of ours: one handler each, whoever else listens.
    m_videoOutcome = {AdsManager::OnRewardedFailedAction.Connect<&CarVideoButton::OnRewardedFailed>(this),
                      AdsManager::OnRewardUserAction.Connect<&CarVideoButton::OnUserRewarded>(this)};
    if (AdsManager* ads = AdsManager::instance())
        ads->ShowRewardedAd();
    else
        OnRewardedFailed();
}

void CarVideoButton::OnUserRewarded()
{
    DropVideoOutcome();
    Garage* garage = Garage::instance();
    if (garage == nullptr)
        return;
    Analytics::DesignEvent(garage->GetCarName());
    const int watched = garage->GetSetCarWatchedCount() + 1;
    garage->GetSetCarWatchedCount(watched);
    if (watched >= garage->GetCarVideoCount())
        garage->BuyCarFree();
    else if (garage->carVideoText != nullptr)
        garage->carVideoText->text = Garage::VideoCountText(watched, garage->GetCarVideoCount());
}

void CarVideoButton::OnRewardedFailed() { DropVideoOutcome(); }

void CarVideoButton::DropVideoOutcome()
{
    for (EventConnection& connection : m_videoOutcome)
        connection.Disconnect();
}

}  // namespace kb
