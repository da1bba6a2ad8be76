/*
 * Turns setter calls and pointer positions into one clamped, optionally stepped value and shows it
 * through the handle's anchors. A pointer is first mapped to a fraction of the sliding area, then
 * to a value that allows for the handle's own length; Set stores it, moves the handle and notifies
 * only on a change. A press records the grip offset that later drags subtract, so OnPointerDown
 * has to come before OnDrag.
 */
#include "platform/ui/Scrollbar.h"

#include <cmath>

#include "platform/ui/RectTransform.h"

namespace kb {

void Scrollbar::SetValue(float value) { Set(value, true); }
void Scrollbar::SetValueWithoutNotify(float value) { Set(value, false); }

void Scrollbar::SetSize(float size)
{
    if (std::isnan(size))
        return;
    m_size = Mathf::Clamp01(size);
    UpdateVisuals();
}

void Scrollbar::Set(float value, bool notify)
{
    if (std::isnan(value))
        return;
    float v = Mathf::Clamp01(value);
    // With 5 steps, 0.6 becomes round(2.4) / 4 = 0.5. One step is left out because it would divide
    // by zero.
    if (numberOfSteps > 1)
        v = std::round(v * float(numberOfSteps - 1)) / float(numberOfSteps - 1);
    // Compared after clamping and stepping, so a drag that stays within one step neither moves the
    // handle nor notifies.
    if (v == m_value)
        return;
    m_value = v;
    UpdateVisuals();
    if (notify)
        onValueChanged.Invoke(m_value);
}

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals()
{
    if (handleRect == nullptr)
        return;
    int a = axis();
    // The handle's start travels only 1 - size: size 0.2 and value 0.5 put it at 0.4, so the
    // handle covers 0.4 to 0.6.
    float start = m_value * (1.0f - m_size);
    if (isReversed())
        start = 1.0f - m_size - start;
    Vector2 mn(0.0f), mx(1.0f);
    mn[a] = start;
    mx[a] = start + m_size;
    handleRect->anchorMin = mn;
    handleRect->anchorMax = mx;
}

bool Scrollbar::AlongArea(Vector2 screen, float& along) const
{
    const RectTransform* area = handleRect != nullptr ? handleRect->parentRect() : nullptr;
    if (area == nullptr)
        area = GetComponent<RectTransform>();
    if (area == nullptr)
        return false;
    RectLayout layout = area->ComputeLayout();
    Vector2 local;
    if (!layout.ToLocal(screen, local))
        return false;
    int a = axis();
    float start = a == 0 ? layout.rect.x : layout.rect.y;
    float length = a == 0 ? layout.rect.width : layout.rect.height;
    if (length <= 0.0f)
        return false;
    along = (local[a] - start) / length;
    if (isReversed())
        along = 1.0f - along;
    return true;
}

std::uint32_t Scrollbar::pointerEvents() const
{
    return Down | Up | InitializePotentialDrag | BeginDrag | Drag | EndDrag;
}

void Scrollbar::OnPointerDown(PointerEventData& data)
{
    Selectable::OnPointerDown(data);
    if (!IsInteractable())
        return;
    float along = 0.0f;
    if (!AlongArea(data.position, along))
        return;
    // No mirroring here, since AlongArea has already flipped the position for reversed directions.
    float handleStart = m_value * (1.0f - m_size);
    float middle = handleStart + m_size * 0.5f;
    if (along >= handleStart && along <= handleStart + m_size)
    {
        m_grabOffset = along - middle;   // keep the grip point under the finger
        return;
    }
    m_grabOffset = 0.0f;
    // Inverse of UpdateVisuals: with size 0.2, a press at 0.7 gives (0.7 - 0.1) / 0.8 = 0.75. A
    // full-length handle has no travel to divide by.
    if (m_size < 1.0f)
        SetValue((along - m_size * 0.5f) / (1.0f - m_size));
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

void Scrollbar::OnDrag(PointerEventData& data)
{
    if (!IsInteractable() || m_size >= 1.0f)
        return;
    float along = 0.0f;
    if (!AlongArea(data.position, along))
        return;
    SetValue((along - m_grabOffset - m_size * 0.5f) / (1.0f - m_size));
}

}  // namespace kb
