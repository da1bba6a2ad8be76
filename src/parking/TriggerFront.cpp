/*
 * Tracks, through enter and exit events, whether a player-tagged collider has reached this
 * trigger, ignoring other colliders.
 */
#include "parking/TriggerFront.h"

#include "parking/ParkingTags.h"

namespace kb {

// Clears the flag so that play begins with the place unoccupied.
void TriggerFront::Start() { isColliding = false; }

void TriggerFront::OnTriggerEnter(Collider& other)
{
    if (IsPlayerCollider(other))
        isColliding = true;
}

void TriggerFront::OnTriggerExit(Collider& other)
{
    if (IsPlayerCollider(other))
        isColliding = false;
}

}  // namespace kb
