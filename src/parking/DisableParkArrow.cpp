/*
 * Switches the arrow off instead of destroying it, so it can be shown again.
 */
#include "parking/DisableParkArrow.h"

#include "parking/ParkingTags.h"

namespace kb {

void DisableParkArrow::OnTriggerEnter(Collider& other)
{
    if (IsPlayerCollider(other))
        gameObject().SetActive(false);
}

}  // namespace kb
