#pragma once

#include "platform/core/Component.h"

namespace kb {

/// The parking arrow's trigger: the arrow disappears once the car drives into it. The level
/// manager shows it again when the finish marker moves to the next place.
class DisableParkArrow : public Component
{
protected:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace kb
