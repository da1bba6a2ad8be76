/*
 * Slides the gear hint arrow to and fro while its object is enabled.
 */
#include "controls/PGearAnim.h"

#include "platform/core/Log.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/RectTransform.h"

namespace kb {

void PGearAnim::OnEnable()
{
    if (rect == nullptr)
        rect = GetComponent<RectTransform>();
    if (rect == nullptr)
        return;
    // Each showing starts from the same place, wherever the last slide was cut off.
    rect->anchoredPosition = Vector2(START_X, START_Y);
    TweenSystem* tweens = TweenSystem::Current();
    if (tweens == nullptr)
    {
        Log::Warning("controls", "gear hint: no tween system; the arrow stands still");
        return;
    }
    // The -1 repeats the slide without end, so OnDisable has to cancel it.
    tweens->MoveX(*rect, END_X, SLIDE_SECONDS).SetLoopPingPong(-1);
}

void PGearAnim::OnDisable()
{
    if (TweenSystem* tweens = TweenSystem::Current())
        tweens->CancelAll(gameObject());
}

}  // namespace kb
