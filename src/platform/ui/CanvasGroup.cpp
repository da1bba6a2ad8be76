#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"

namespace kb {

float CanvasGroup::EffectiveAlpha(const GameObject& object)
{
    float alpha = 1.0f;
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group != nullptr && group->enabled())
                alpha *= group->alpha;
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object)
{
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* group = dynamic_cast<const CanvasGroup*>(c.get());
                group != nullptr && group->enabled() && !group->interactable)
                return false;
    return true;
}

GameObject* CanvasGroup::tweenObject() const { return &gameObject(); }

bool CanvasGroup::GetTweenValue(TweenProperty property, Vector4& value) const
{
    if (property != TweenProperty::Alpha)
        return false;
    value = Vector4(alpha, 0.0f, 0.0f, 0.0f);
    return true;
}

void CanvasGroup::SetTweenValue(TweenProperty property, const Vector4& value)
{
    if (property == TweenProperty::Alpha)
        alpha = Mathf::Clamp01(value.x);
}

}  // namespace kb
