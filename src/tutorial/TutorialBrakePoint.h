#pragma once

#include "platform/core/Component.h"

namespace kb {

/// A trigger volume on the tutorial route: when the player's car drives into it, the tutorial
/// opens its brake step and the brake point hides itself. It belongs to the tutorial template,
/// so it exists only while a tutorial runs.
class TutorialBrakePoint : public Component
{
public:
    bool hasFired = false;  ///< the car has entered it (it then fires no more)

protected:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace kb
