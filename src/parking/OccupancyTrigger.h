#pragma once

#include "parking/ParkingTags.h"
#include "platform/core/Component.h"
#include "platform/core/Session.h"

namespace kb {

/// One of the finish marker's two trigger volumes: `isColliding()` is true while a collider of
/// the player's car is inside (it follows the last enter or leave of any "Player" collider;
/// other tags are ignored). One flag per kind of trigger for the whole engine run, false when
/// the run starts and again at the trigger's first frame.
template <class Kind>
class OccupancyTrigger : public Component
{
public:
    static bool& isColliding() { return Session::Get<Flag>().isColliding; }

protected:
    void Start() override { isColliding() = false; }
    void OnTriggerEnter(Collider& other) override
    {
        if (IsPlayerCollider(other))
            isColliding() = true;
    }
    void OnTriggerExit(Collider& other) override
    {
        if (IsPlayerCollider(other))
            isColliding() = false;
    }

private:
    struct Flag
    {
        bool isColliding = false;
    };
};

}  // namespace kb
