#pragma once

#include "platform/core/Component.h"
#include "platform/render/Batch2D.h"
#include "platform/render/Color.h"
#include "platform/tween/TweenTarget.h"
#include "platform/ui/RectTransform.h"

namespace kb {

/// Something a UI rectangle shows (image, text, mask). Its colour (with alpha) tints the
/// picture; `raycastTarget` decides whether it catches pointers. Controls tint it on top of
/// its colour (pressed, disabled) without touching `color`.
class Graphic : public Component, public TweenTarget
{
public:
    Color color = Colors::white;   ///< tint and opacity, 0..1
    bool raycastTarget = true;     ///< false: pointers pass through

    /// Multiplier set by a control's colour transition (white = none).
    Color tint = Colors::white;

    RectTransform& rectTransform() const;

    /// True when a pointer at `screen` hits this graphic (inside its rectangle by default).
    virtual bool Raycast(Vector2 screen, const RectLayout& layout) const;
    /// Records the picture into the 2D batch; `alpha` is the canvas groups' product.
    virtual void Draw(Batch2D& batch, const RectLayout& layout, float alpha) = 0;

    /// color x tint x alpha.
    Color DrawColor(float alpha) const;

    GameObject* tweenObject() const override;
    bool GetTweenValue(TweenProperty property, Vector4& value) const override;
    void SetTweenValue(TweenProperty property, const Vector4& value) override;

protected:
    void Awake() override;
};

}  // namespace kb
