/*
 * Keeps a count of held pointers and an interactable flag, and turns them into the target
 * graphic's tint. Presses, releases and flag changes apply the tint directly, while Update polls
 * for changes that come from a CanvasGroup. Derived controls overriding these handlers call the
 * base version first, or the count and tint go stale.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace kb {

void Selectable::SetInteractable(bool interactable)
{
    m_interactable = interactable;
    if (!interactable)
        m_pressCount = 0;
    ApplyTint();
}

bool Selectable::IsInteractable() const
{
    return m_interactable && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& data)
{
    (void)data;
    if (!IsInteractable())
        return;
    // Counted, so with two fingers down the pressed tint stays until both are lifted.
    ++m_pressCount;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData& data)
{
    (void)data;
    // A release can follow a press that was ignored or already cleared, so the count stops at
    // zero.
    if (m_pressCount > 0)
        --m_pressCount;
    ApplyTint();
}

void Selectable::Awake()
{
    if (targetGraphic == nullptr)
        targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    m_lastInteractable = IsInteractable();
    ApplyTint();
}

void Selectable::OnDisable()
{
    m_pressCount = 0;
    if (targetGraphic != nullptr)
        targetGraphic->tint = Colors::white;
}

void Selectable::Update()
{
    // A CanvasGroup above can switch interaction without telling us.
    bool now = IsInteractable();
    if (now != m_lastInteractable)
    {
        m_lastInteractable = now;
        if (!now)
            m_pressCount = 0;
        ApplyTint();
    }
}

void Selectable::ApplyTint()
{
    if (targetGraphic == nullptr)
        return;
    if (!IsInteractable())
        targetGraphic->tint = disabledColor;
    else if (m_pressCount > 0)
        targetGraphic->tint = pressedColor;
    else
        targetGraphic->tint = normalColor;
}

}  // namespace kb
