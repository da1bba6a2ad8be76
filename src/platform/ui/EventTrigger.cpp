/*
 * Turns pointer callbacks into listener events, one per kind. pointerEvents() derives the mask of
 * wanted kinds from the events that have listeners, afresh on each call, so a listener added later
 * counts at once. Each handler then invokes the event of its own kind.
 */
#include "platform/ui/EventTrigger.h"

namespace kb {

std::uint32_t EventTrigger::pointerEvents() const
{
    // Indexed by Type, so the order must follow that enum: BITS[3] belongs to Type::BeginDrag.
    static constexpr std::uint32_t BITS[] = {PointerHandler::Down, PointerHandler::Up, PointerHandler::Click,
                                             PointerHandler::BeginDrag, PointerHandler::Drag, PointerHandler::EndDrag};
    std::uint32_t events = 0;
    for (std::size_t i = 0; i < m_events.size(); ++i)
        if (!m_events[i].empty())
            events |= BITS[i];
    // A drag listener needs the whole drag sequence delivered to this object.
    if (events & (PointerHandler::BeginDrag | PointerHandler::Drag | PointerHandler::EndDrag))
        events |= PointerHandler::BeginDrag | PointerHandler::Drag | PointerHandler::EndDrag;
    // With only a Drag listener, the mask holds all three drag bits.
    return events;
}

void EventTrigger::OnPointerDown(PointerEventData& data) { Get(Type::PointerDown).Invoke(data); }
void EventTrigger::OnPointerUp(PointerEventData& data) { Get(Type::PointerUp).Invoke(data); }
void EventTrigger::OnPointerClick(PointerEventData& data) { Get(Type::PointerClick).Invoke(data); }
void EventTrigger::OnBeginDrag(PointerEventData& data) { Get(Type::BeginDrag).Invoke(data); }
void EventTrigger::OnDrag(PointerEventData& data) { Get(Type::Drag).Invoke(data); }
void EventTrigger::OnEndDrag(PointerEventData& data) { Get(Type::EndDrag).Invoke(data); }

}  // namespace kb
