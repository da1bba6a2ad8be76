/*
 * Starts one endless back-and-forth turn, on the object's RectTransform when it has one and on its
 * plain transform otherwise; without a tween system the icon stays still.
 */
#include "menus/IconRotate.h"

#include "platform/tween/TweenSystem.h"
#include "platform/ui/RectTransform.h"

namespace kb {

void IconRotate::Start()
{
    TweenSystem* tweens = TweenSystem::Current();
    if (tweens == nullptr)
        return;
    if (auto* rect = GetComponent<RectTransform>())
        tweens->RotateAroundLocal(*rect, Vec::up, DEGREES, SECONDS).SetLoopPingPong(-1);
    else
        tweens->RotateAroundLocal(transform(), Vec::up, DEGREES, SECONDS).SetLoopPingPong(-1);
}

}  // namespace kb
