#include "parking/WaitWatchContinue.h"

#include "parking/GameManagers.h"
#include "parking/OfferCountdown.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace kb {

void WaitWatchContinue::OnEnable() { img = OfferCountdown::FindFill(gameObject(), img); }

void WaitWatchContinue::Update()
{
    if (!OfferCountdown::Drain(img, time, Time::deltaTime()))
        return;
    gameObject().SetActive(false);
    ParkingLevelManager* manager = gameMode == 0   ? static_cast<ParkingLevelManager*>(GameManagerIndustrial::instance)
                                   : gameMode == 1 ? static_cast<ParkingLevelManager*>(GameManagerNightCity::instance)
                                                   : static_cast<ParkingLevelManager*>(GameManagerBackStreet::instance);
    if (manager != nullptr)
        manager->ShowGameOverAfterContinueEnded();
}

void WaitWatchContinue::OnDisable() { OfferCountdown::Rearm(gameObject(), img, time, DEFAULT_TIME); }

}  // namespace kb
