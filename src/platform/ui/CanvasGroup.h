#pragma once

#include "platform/core/Component.h"
#include "platform/tween/TweenTarget.h"

namespace kb {

/// Fades and switches a whole UI subtree: its alpha multiplies every graphic below it, and it
/// can make the subtree's controls non-interactable or let pointers pass through it.
class CanvasGroup : public Component, public TweenTarget
{
public:
    float alpha = 1.0f;           ///< 0..1, multiplied down the tree
    bool interactable = true;     ///< false: controls below do not react
    bool blocksRaycasts = true;   ///< false: pointers pass through everything below

    CanvasGroup();
    ~CanvasGroup() override;

    /// Product of the alphas of this object's groups and its ancestors' (1 without groups).
    static float EffectiveAlpha(const GameObject& object);
    /// False when an enabled group on the object or above it is not interactable. Every
    /// selectable asks this every frame, so it looks only at the groups that exist (a few per
    /// screen) instead of every component of every ancestor.
    static bool AllowsInteraction(const GameObject& object);

    GameObject* tweenObject() const override;
    bool GetTweenValue(TweenProperty property, Vector4& value) const override;
    void SetTweenValue(TweenProperty property, const Vector4& value) override;
};

}  // namespace kb
