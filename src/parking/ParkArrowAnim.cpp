/*
 * Runs an endless up-and-down tween on the object's local height for as long as the object is
 * enabled.
 */
#include "parking/ParkArrowAnim.h"

#include "platform/core/GameObject.h"
#include "platform/tween/TweenSystem.h"

namespace kb {

void ParkArrowAnim::OnEnable()
{
    // A disable can stop the bob at any height, so the start is set again before the tween reads
    // it.
    transform().SetLocalPosition(Vector3(0.0f, TOP_HEIGHT, 0.0f));
    if (TweenSystem* tweens = TweenSystem::Current())
        tweens->MoveLocalY(transform(), LOW_HEIGHT, SECONDS_EACH_WAY).SetLoopPingPong(-1);
}

void ParkArrowAnim::OnDisable()
{
    // The loop has no end of its own; left running, it would be joined by a second one on the next
    // enable.
    if (TweenSystem* tweens = TweenSystem::Current())
        tweens->CancelAll(gameObject());
}

}  // namespace kb
