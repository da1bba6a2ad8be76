/*
 * Fade and interaction state that a UI tree inherits from the groups above it. Alpha is gathered
 * by walking from the object up through its parents, while interaction is decided from one shared
 * list of groups, which the constructor and destructor maintain. Disabled groups count in neither
 * answer. Tweens change the same alpha field through the TweenTarget methods.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"

namespace kb {

namespace {

/// Every group that exists, in the order they were made; each adds itself when made and
/// leaves when destroyed.
std::vector<const CanvasGroup*>& LiveGroups()
{
    static std::vector<const CanvasGroup*> groups;
    return groups;
}

}  // namespace

CanvasGroup::CanvasGroup() { LiveGroups().push_back(this); }

CanvasGroup::~CanvasGroup()
{
    std::vector<const CanvasGroup*>& groups = LiveGroups();
    groups.erase(std::find(groups.begin(), groups.end(), this));
}

float CanvasGroup::EffectiveAlpha(const GameObject& object)
{
    float alpha = 1.0f;
    // Nested fades multiply: a group at 0.5 below one at 0.4 gives 0.2.
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group != nullptr && group->enabled())
                alpha *= group->alpha;
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object)
{
    for (const CanvasGroup* group : LiveGroups())
        if (group->enabled() && !group->interactable && object.transform().IsChildOf(group->transform()))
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
    // Out-of-range tween values are clamped, so 1.2 is stored as 1.
    if (property == TweenProperty::Alpha)
        alpha = Mathf::Clamp01(value.x);
}

}  // namespace kb
