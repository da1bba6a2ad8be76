/*
 * Reports a fall to the run manager when the car's first collider enters, then ignores further
 * entries until the quiet time has passed.
 */
#include "freedrive/StuntFallTrigger.h"

#include "freedrive/GameManagerFree.h"

namespace kb {

void StuntFallTrigger::OnTriggerEnter(Collider& other)
{
    // Presence is updated before the quiet check, so colliders entering during the quiet time are
    // still counted.
    if (!m_presence.Enter(other) || !once)
        return;
    once = false;
    if (GameManagerFree* manager = GameManagerFree::instance())
        manager->SetIsFallDown(true);
    StartSequence(Rearm());
}

Sequence StuntFallTrigger::Rearm()
{
    co_await Wait(QUIET_SECONDS);
    once = true;
}

}  // namespace kb
