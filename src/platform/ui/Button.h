#pragma once

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace kb {

/// A pressable control: a press and release on it, while interactable, raises onClick.
class Button : public Selectable
{
public:
    Event<> onClick;

    std::uint32_t pointerEvents() const override { return Down | Up | Click; }
    void OnPointerClick(PointerEventData& data) override;
};

}  // namespace kb
