#include "freedrive/FreeChallenge.h"

#include "freedrive/GameManagerFree.h"
#include "platform/core/Random.h"

namespace kb {

void FreeChallenge::Start() { rewardAmount = Random::Range(1, 5) * GameManagerFree::REWARD_STEP; }

// A hidden area forgets the car: the physics world sends no exit for a volume switched off.
void FreeChallenge::OnDisable() { m_presence.Clear(); }

void FreeChallenge::OnTriggerEnter(Collider& other)
{
    if (m_presence.Enter(other))
        if (GameManagerFree* manager = GameManagerFree::instance())
            manager->ShowOffer(*this);
}

void FreeChallenge::OnTriggerExit(Collider& other)
{
    if (m_presence.Exit(other))
        if (GameManagerFree* manager = GameManagerFree::instance())
            manager->HideOffer();
}

}  // namespace kb
