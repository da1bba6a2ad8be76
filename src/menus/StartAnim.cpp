/*
 * Pulses the alpha of its own rectangle endlessly, and does nothing if the rectangle or tween
 * system is missing.
 */
#include "menus/StartAnim.h"

#include "platform/tween/TweenSystem.h"
#include "platform/ui/RectTransform.h"

namespace kb {

void StartAnim::Start()
{
    auto* rect = GetComponent<RectTransform>();
    TweenSystem* tweens = TweenSystem::Current();
    if (rect == nullptr || tweens == nullptr)
        return;
    tweens->Alpha(*rect, 1.0f, SECONDS).SetLoopPingPong(-1);
}

}  // namespace kb
