/*
 * Maps a pointer position along the control to a value in the range and shows that value through
 * the anchors of the fill and the handle. Presses and drags take the same path: UpdateFromPointer
 * finds the fraction of the sliding area, SetNormalizedValue turns it into a value, and Set limits
 * it, redraws and notifies on a change. Either rectangle may be missing.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/ui/RectTransform.h"

namespace kb {

float Slider::normalizedValue() const
{
    // A range of zero length has no fraction to compute, so the control shows its start.
    if (maxValue == minValue)
        return 0.0f;
    return Mathf::InverseLerp(minValue, maxValue, m_value);
}

void Slider::SetNormalizedValue(float normalized) { SetValue(Mathf::Lerp(minValue, maxValue, normalized)); }
void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::Set(float value, bool notify)
{
    if (std::isnan(value))
        return;
    // minValue may be the larger one, which makes the range run downwards; the clamp still needs
    // its limits in ascending order.
    float lo = std::min(minValue, maxValue);
    float hi = std::max(minValue, maxValue);
    float v = Mathf::Clamp(value, lo, hi);
    if (wholeNumbers)
        v = std::round(v);
    if (v == m_value)
        return;
    m_value = v;
    UpdateVisuals();
    if (notify)
        onValueChanged.Invoke(m_value);
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    // The limits are public fields that may have changed since the value was stored, so it is
    // fitted to them again without notifying. Set returns early when nothing changed, hence the
    // separate redraw.
    Set(m_value, false);
    UpdateVisuals();
}

void Slider::UpdateVisuals()
{
    float n = normalizedValue();
    int a = axis();
    if (fillRect != nullptr)
    {
        Vector2 mn(0.0f), mx(1.0f);
        // At 0.3 the fill covers 0 to 0.3, or 0.7 to 1 when reversed.
        if (isReversed())
            mn[a] = 1.0f - n;
        else
            mx[a] = n;
        fillRect->anchorMin = mn;
        fillRect->anchorMax = mx;
    }
    if (handleRect != nullptr)
    {
        Vector2 mn(0.0f), mx(1.0f);
        float at = isReversed() ? 1.0f - n : n;
        // Equal anchors shrink the anchor span to a point on the sliding axis; the other axis
        // stays stretched over the parent.
        mn[a] = at;
        mx[a] = at;
        handleRect->anchorMin = mn;
        handleRect->anchorMax = mx;
    }
}

std::uint32_t Slider::pointerEvents() const
{
    return Down | Up | InitializePotentialDrag | BeginDrag | Drag | EndDrag;
}

void Slider::OnPointerDown(PointerEventData& data)
{
    Selectable::OnPointerDown(data);
    if (IsInteractable())
        UpdateFromPointer(data.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& data)
{
    if (IsInteractable())
        UpdateFromPointer(data.position);
}

void Slider::UpdateFromPointer(Vector2 screen)
{
    // The handle (or fill) moves within its parent: map the pointer into that area.
    const RectTransform* area = nullptr;
    if (handleRect != nullptr)
        area = handleRect->parentRect();
    if (area == nullptr && fillRect != nullptr)
        area = fillRect->parentRect();
    if (area == nullptr)
        area = GetComponent<RectTransform>();
    if (area == nullptr)
        return;
    RectLayout layout = area->ComputeLayout();
    Vector2 local;
    if (!layout.ToLocal(screen, local))
        return;
    int a = axis();
    float start = a == 0 ? layout.rect.x : layout.rect.y;
    float length = a == 0 ? layout.rect.width : layout.rect.height;
    if (length <= 0.0f)
        return;
    // In an area that starts at -100 and is 400 long, a local 150 gives 250 / 400 = 0.625, or
    // 0.375 when reversed.
    float n = Mathf::Clamp01((local[a] - start) / length);
    if (isReversed())
        n = 1.0f - n;
    SetNormalizedValue(n);
}

}  // namespace kb
