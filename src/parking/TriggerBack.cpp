/*
 * Keeps a flag that turns true when a player-tagged collider enters this trigger and false when
 * one leaves.
 */
#include "parking/TriggerBack.h"

#include "parking/ParkingTags.h"

namespace kb {

void TriggerBack::Start() { isColliding = false; }

void TriggerBack::OnTriggerEnter(Collider& other)
{
    if (IsPlayerCollider(other))
        isColliding = true;
}

void TriggerBack::OnTriggerExit(Collider& other)
{
    // One player collider leaving clears the flag, whichever others remain inside.
    if (IsPlayerCollider(other))
        isColliding = false;
}

}  // namespace kb
