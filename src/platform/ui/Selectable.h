#pragma once

#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/ui/PointerEventData.h"

namespace kb {

class Graphic;

/// Base of the controls (button, slider, scroll bar): an interactable flag and a colour tint
/// of its target graphic for the normal, pressed and disabled states. Not interactable (itself
/// or through a CanvasGroup above it): it still catches the pointer but does nothing.
class Selectable : public Component, public PointerHandler
{
public:
    Color normalColor = Colors::white;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// Graphic tinted by the state; the object's own graphic when left null at Awake.
    Graphic* targetGraphic = nullptr;

    bool interactable() const { return m_interactable; }
    void SetInteractable(bool interactable);
    /// Interactable itself and not switched off by a CanvasGroup above.
    bool IsInteractable() const;
    /// True while a pointer that went down on it is held.
    bool isPressed() const { return m_pressCount > 0; }

    std::uint32_t pointerEvents() const override { return Down | Up; }
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void ApplyTint();

private:
    bool m_interactable = true;
    bool m_lastInteractable = true;
    int m_pressCount = 0;
};

}  // namespace kb
