#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerEventData.h"

namespace kb {

/// Forwards pointer events of its object to listeners, per kind of event. Only the kinds with
/// listeners are taken, so a trigger with just a down listener does not steal drags from a
/// scroll view above it.
class EventTrigger : public Component, public PointerHandler
{
public:
    enum class Type : std::uint8_t { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag, Count };

    /// The event of one kind (listeners get the pointer with its screen position).
    Event<const PointerEventData&>& Get(Type type) { return m_events[std::size_t(type)]; }
    template <auto Method, class T>
    void AddListener(Type type, T* object) { Get(type).template Add<Method>(object); }

    std::uint32_t pointerEvents() const override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

private:
    std::array<Event<const PointerEventData&>, std::size_t(Type::Count)> m_events;
};

}  // namespace kb
