/*
 * Raises onClick for a delivered click while IsInteractable() holds.
 */
#include "platform/ui/Button.h"

namespace kb {

void Button::OnPointerClick(PointerEventData& data)
{
    (void)data;
    if (IsInteractable())
        onClick.Invoke();
}

}  // namespace kb
