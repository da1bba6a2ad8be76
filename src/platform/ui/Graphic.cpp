/*
 * Gives drawn UI elements their common ground: a RectTransform made sure of on Awake, a hit test
 * in the rectangle's own space, and the final colour for drawing. Tweens read and write `color`
 * and leave `tint` alone, so a fade and a control's pressed look combine when DrawColor multiplies
 * them.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"

namespace kb {

void Graphic::Awake()
{
    if (GetComponent<RectTransform>() == nullptr)
        gameObject().AddComponent<RectTransform>();
}

RectTransform& Graphic::rectTransform() const
{
    RectTransform* rt = GetComponent<RectTransform>();
    KB_ASSERT(rt != nullptr, "a UI graphic needs a RectTransform on its object");
    return *rt;
}

bool Graphic::Raycast(Vector2 screen, const RectLayout& layout) const
{
    // Testing in local units keeps the hit right for a turned or scaled rectangle; points on the
    // edges count as inside.
    Vector2 local;
    if (!layout.ToLocal(screen, local))
        return false;
    const Rect& r = layout.rect;
    return local.x >= r.x && local.x <= r.xMax() && local.y >= r.y && local.y <= r.yMax();
}

Color Graphic::DrawColor(float alpha) const
{
    return Color(color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * alpha);
}

GameObject* Graphic::tweenObject() const { return &gameObject(); }

bool Graphic::GetTweenValue(TweenProperty property, Vector4& value) const
{
    if (property == TweenProperty::Alpha)
    {
        // Alpha travels in x alone, and SetTweenValue reads it back from there.
        value = Vector4(color.a, 0.0f, 0.0f, 0.0f);
        return true;
    }
    if (property == TweenProperty::Color)
    {
        value = color.ToVector4();
        return true;
    }
    return false;
}

void Graphic::SetTweenValue(TweenProperty property, const Vector4& value)
{
    if (property == TweenProperty::Alpha)
        color.a = value.x;
    else if (property == TweenProperty::Color)
        color = Color(value.x, value.y, value.z, value.w);
}

}  // namespace kb
