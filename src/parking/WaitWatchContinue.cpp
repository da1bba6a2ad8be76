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
    // A code the map table does not hold reaches its last map.
    if (ParkingLevelManager* manager = ParkingLevelManager::InstanceOf(Enums::GameModes(gameMode)))
        manager->ShowGameOverAfterContinueEnded();
}

void WaitWatchContinue::OnDisable() { OfferCountdown::Rearm(gameObject(), img, time, DEFAULT_TIME); }

}  // namespace kb
