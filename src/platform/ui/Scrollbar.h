#pragma once

#include <cstdint>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace kb {

class RectTransform;

/// A handle of relative `size` that slides along the control; `value` 0..1 is its place.
/// Dragging the handle moves it with the finger; a press beside it brings the handle's middle
/// under the finger. onValueChanged fires only when the value changes.
class Scrollbar : public Selectable
{
public:
    enum class Direction : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    RectTransform* handleRect = nullptr;  ///< the handle; its parent is the sliding area
    int numberOfSteps = 0;                ///< 0 or 1: continuous; n > 1: n evenly spaced values
    Event<float> onValueChanged;

    float value() const { return m_value; }
    /// Clamped to 0..1 (and to steps); fires onValueChanged if it changed. Not-a-number is
    /// ignored.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    /// Handle length as a fraction of the sliding area, 0..1.
    float size() const { return m_size; }
    void SetSize(float size);

    std::uint32_t pointerEvents() const override;
    void OnPointerDown(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

protected:
    void OnEnable() override;

private:
    void Set(float value, bool notify);
    void UpdateVisuals();
    /// Pointer position as 0..1 along the sliding area (false if it cannot be mapped).
    bool AlongArea(Vector2 screen, float& along) const;
    bool isReversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }

    float m_value = 0.0f;
    float m_size = 0.2f;
    float m_grabOffset = 0.0f;   // pointer minus handle middle, along the area, 0..1 units
};

}  // namespace kb
