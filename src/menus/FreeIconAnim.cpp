/*
 * Restarts an endless vertical ping-pong tween on every enable and cancels the object's tweens on
 * disable, so repeated activations do not stack loops on one icon.
 */
#include "menus/FreeIconAnim.h"

#include "platform/tween/TweenSystem.h"
#include "platform/ui/RectTransform.h"

namespace kb {

void FreeIconAnim::OnEnable()
{
    auto* rect = GetComponent<RectTransform>();
    if (rect == nullptr)
        return;
    rect->anchoredPosition = Vector2(0.0f, START_Y);
    if (TweenSystem* tweens = TweenSystem::Current())
        tweens->MoveY(*rect, 0.0f, SECONDS).SetLoopPingPong(-1);
}

void FreeIconAnim::OnDisable()
{
    if (TweenSystem* tweens = TweenSystem::Current())
        tweens->CancelAll(gameObject());
}

}  // namespace kb
