/*
 * Gives the arrow private material copies, runs an endless opacity tween over them and destroys
 * the object when the player's collider enters. The copies have to be in place before the tween
 * first calls SetAlpha, which writes straight into whatever material each renderer holds.
 */
#include "parking/ArrowAlpha.h"

#include "parking/ParkingTags.h"
#include "platform/core/Objects.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenSystem.h"

namespace kb {

void ArrowAlpha::Start()
{
    // Own copies of the materials: arrows share theirs, and each fades on its own.
    gameObject().GetComponentsInChildren<MeshRenderer>(m_renderers);
    for (MeshRenderer* r : m_renderers)
        if (const MaterialPtr& m = r->material())
            r->SetMaterial(std::make_shared<Material>(*m));
    TweenSystem* tweens = TweenSystem::Current();
    if (tweens == nullptr)
        return;
    // The count -1 means no end. The callback captures `this`, so it must not run once the
    // component is gone.
    tweens->Value(&gameObject(), 1.0f, LOW_ALPHA, 1.0f, [this](float alpha) { SetAlpha(alpha); })
        .SetLoopPingPong(-1);
}

void ArrowAlpha::SetAlpha(float alpha)
{
    for (MeshRenderer* r : m_renderers)
        if (const MaterialPtr& m = r->material())
            m->color.a = alpha;
}

void ArrowAlpha::OnTriggerEnter(Collider& other)
{
    if (IsPlayerCollider(other))
        Destroy(gameObject());
}

}  // namespace kb
