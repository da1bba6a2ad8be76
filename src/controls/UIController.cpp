/*
 * Turns pointer events into a held flag and, each frame, moves a 0..1 value up while the flag is
 * set and down while it is not. Disabling the component clears both.
 */
#include "controls/UIController.h"

#include "platform/core/Time.h"
#include "platform/ui/Button.h"

namespace kb {

float UIController::Ramp(float input, bool pressing, float dt)
{
    input += pressing ? SENSITIVITY * dt : -GRAVITY * dt;
    // The clamp ends both ramps: at 0.99, a held frame of 0.02 s adds 0.03 and gives 1, not 1.02.
    return Mathf::Clamp01(input);
}

void UIController::Awake()
{
    if (button == nullptr)
        button = GetComponent<Button>();
}

void UIController::SetInteractable(bool interactable)
{
    if (button != nullptr)
        button->SetInteractable(interactable);
}

void UIController::OnPointerDown(PointerEventData& data)
{
    (void)data;
    pressing = true;
}

void UIController::OnPointerUp(PointerEventData& data)
{
    (void)data;
    pressing = false;
}

void UIController::Update()
{
    // With no button widget the ramp runs unconditionally.
    if (button != nullptr && !button->IsInteractable())
    {
        // A control switched off mid-press drops the press; a new press is needed later.
        pressing = false;
        input = 0.0f;
        return;
    }
    input = Ramp(input, pressing, Time::deltaTime());
}

void UIController::OnDisable()
{
    input = 0.0f;
    pressing = false;
}

}  // namespace kb
