#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerEventData.h"

namespace kb {

class Button;

/// One pedal or arrow button of the control panel: a pressed flag and a value that ramps up
/// while the control is held (full after 2/3 s) and falls back when released (1 s from full).
/// A control whose button is made non-interactable drops its press at once.
class UIController : public Component, public PointerHandler
{
public:
    Button* button = nullptr;  ///< the button widget on the same object (looked up in Awake); may be null
    float input = 0.0f;        ///< 0..1, the ramped value the panel reads
    bool pressing = false;     ///< a pointer (or a mapped key) holds the control

    /// per second, rise rate while pressed.
    float sensitivity() const { return SENSITIVITY; }
    /// per second, fall rate while released.
    float gravity() const { return GRAVITY; }
    /// Forwards to the button widget (the ramp obeys it).
    void SetInteractable(bool interactable);
    /// Held state from a script or a mapped key.
    void OnPress(bool isPressed) { pressing = isPressed; }

    /// The value one frame of `dt` seconds later.
    static float Ramp(float input, bool pressing, float dt);

    std::uint32_t pointerEvents() const override { return Down | Up; }
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

    static constexpr float SENSITIVITY = 1.5f;
    static constexpr float GRAVITY = 1.0f;

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
};

}  // namespace kb
