/*
 * Turns the boom on the player's entry and exit; without a boom or a tween system nothing moves.
 */
#include "parking/Barrier.h"

#include "parking/ParkingTags.h"
#include "platform/tween/TweenSystem.h"

namespace kb {

void Barrier::TurnTo(float degrees)
{
    TweenSystem* tweens = TweenSystem::Current();
    if (barrierObject == nullptr || tweens == nullptr)
        return;
    // A car leaving during the lift would otherwise have two rotations writing to the boom at
    // once.
    tweens->CancelAll(barrierObject->gameObject());
    tweens->Rotate(*barrierObject, Quat::Euler(degrees, 0.0f, 0.0f), SECONDS);
}

void Barrier::OnTriggerEnter(Collider& other)
{
    if (IsPlayerCollider(other))
        TurnTo(OPEN_ANGLE);
}

void Barrier::OnTriggerExit(Collider& other)
{
    if (IsPlayerCollider(other))
        TurnTo(0.0f);
}

}  // namespace kb
