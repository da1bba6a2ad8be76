#pragma once

#include "data/Constants.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace kb {

/// True when the collider belongs to the player's car.
inline bool IsPlayerCollider(const Collider& collider)
{
    return collider.gameObject().CompareTag(Constants::PLAYER_TAG);
}

}  // namespace kb
