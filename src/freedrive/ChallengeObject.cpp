/*
 * Turns a barrel's first qualifying hit into one step of GameManagerFree's count, with once as the
 * latch that Start arms and the hit clears.
 */
#include "freedrive/ChallengeObject.h"

#include "data/Constants.h"
#include "freedrive/GameManagerFree.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace kb {

void ChallengeObject::OnCollisionEnter(const Collision& collision)
{
    if (!once || collision.collider == nullptr)
        return;
    const bool byCar = collision.collider->gameObject().CompareTag(Constants::PLAYER_TAG);
    // The car counts at any speed, while another body must exceed 0.5 m/s: at exactly 0.5 it does
    // not count.
    const bool byMovingBody =
        collision.rigidbody != nullptr && Vec::Magnitude(collision.relativeVelocity) > HIT_SPEED;
    if (!byCar && !byMovingBody)
        return;
    once = false;
    if (GameManagerFree* manager = GameManagerFree::instance())
        manager->SetCurrentCount(manager->CurrentCount() + 1);
}

}  // namespace kb
