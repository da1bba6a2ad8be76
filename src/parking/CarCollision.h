#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace kb {

/// On the player's car: reports the start of every contact with an obstacle (tag "engel").
/// Staying in contact or sliding along raises nothing more; there is no speed threshold.
class CarCollision : public Component
{
public:
    using CarHitAction = Event<>;
    static inline CarHitAction OnCarHitAction;

    static void OnHitAction() { OnCarHitAction.Invoke(); }

protected:
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace kb
