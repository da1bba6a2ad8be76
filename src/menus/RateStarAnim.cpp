/*
 * Spins the object's rectangle with an endless tween; OnDisable cancels it, so that switching the
 * object off and on does not stack a second rotation.
 */
#include "menus/RateStarAnim.h"

#include "platform/tween/TweenSystem.h"
#include "platform/ui/RectTransform.h"

namespace kb {

void RateStarAnim::OnEnable()
{
    auto* rect = GetComponent<RectTransform>();
    TweenSystem* tweens = TweenSystem::Current();
    if (rect == nullptr || tweens == nullptr)
        return;
    // A full turn ends where it began, so the restart shows no jump.
    tweens->RotateAround(*rect, Vec::forward, 360.0f, SECONDS).SetLoopRestart(-1);
}

void RateStarAnim::OnDisable()
{
    if (TweenSystem* tweens = TweenSystem::Current())
        tweens->CancelAll(gameObject());
}

}  // namespace kb
