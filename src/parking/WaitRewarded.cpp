/*
 * Drives the shared offer countdown from this panel's enable, update and disable events.
 */
#include "parking/WaitRewarded.h"

#include "parking/OfferCountdown.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace kb {

// The fill found is stored, so later enables pass it back in.
void WaitRewarded::OnEnable() { img = OfferCountdown::FindFill(gameObject(), img); }

void WaitRewarded::Update()
{
    // Hiding the panel triggers OnDisable, which restores the time that Drain left at 0.
    if (OfferCountdown::Drain(img, time, Time::deltaTime()))
        gameObject().SetActive(false);
}

void WaitRewarded::OnDisable() { OfferCountdown::Rearm(gameObject(), img, time, DEFAULT_TIME); }

}  // namespace kb
