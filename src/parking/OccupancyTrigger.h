#pragma once

#include "parking/ParkingTags.h"
#include "platform/core/Component.h"

namespace kb {

/// One of the finish marker's two trigger volumes: `isColliding` is true while a collider of
/// the player's car is inside (it follows the last enter or leave of any "Player" collider;
/// other tags are ignored). One flag per kind of trigger for the whole scene, false again at
/// the trigger's first frame.
template <class Kind>
class OccupancyTrigger : public Component
{
public:
    static inline bool isColliding = false;

protected:
    void Start() override { isColliding = false; }
    void OnTriggerEnter(Collider& other) override
    {
        if (IsPlayerCollider(other))
            isColliding = true;
    }
    void OnTriggerExit(Collider& other) override
    {
        if (IsPlayerCollider(other))
            isColliding = false;
    }
};

}  // namespace kb
