#pragma once

#include <cstdint>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace kb {

class RectTransform;

/// A value between minValue and maxValue set by pressing or dragging along the control. The
/// fill rectangle stretches from the start to the value; the handle sits at the value.
/// onValueChanged fires only when the value actually changes.
class Slider : public Selectable
{
public:
    enum class Direction : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    RectTransform* fillRect = nullptr;     ///< anchors follow the value (may be null)
    RectTransform* handleRect = nullptr;   ///< anchors sit at the value (may be null)
    Event<float> onValueChanged;

    float value() const { return m_value; }
    /// Clamps (and rounds for wholeNumbers); fires onValueChanged if it changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    /// Value as 0..1 of the range.
    float normalizedValue() const;
    void SetNormalizedValue(float normalized);

    std::uint32_t pointerEvents() const override;
    void OnPointerDown(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

protected:
    void OnEnable() override;

private:
    void Set(float value, bool notify);
    void UpdateVisuals();
    void UpdateFromPointer(Vector2 screen);
    bool isReversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }

    float m_value = 0.0f;
};

}  // namespace kb
