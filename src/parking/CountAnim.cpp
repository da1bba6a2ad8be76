/*
 * Starts one scale tween, on the RectTransform if the object has one and on the plain Transform
 * otherwise; without a tween system the authored scale stays.
 */
#include "parking/CountAnim.h"

#include "platform/core/GameObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/RectTransform.h"

namespace kb {

void CountAnim::Start()
{
    TweenSystem* tweens = TweenSystem::Current();
    if (tweens == nullptr)
        return;
    if (auto* rect = gameObject().GetComponent<RectTransform>())
        tweens->Scale(*rect, Vector3(1.0f), 0.4f).SetEase(Ease::OutBounce);
    else
        tweens->Scale(transform(), Vector3(1.0f), 0.4f).SetEase(Ease::OutBounce);
}

}  // namespace kb
