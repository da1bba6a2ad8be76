#pragma once

#include "platform/core/Component.h"

namespace kb {

/// The front trigger of the finish marker: true while a collider of the player's car is in it
/// (it follows the last enter or leave of any "Player" collider; one flag for the scene).
class TriggerFront : public Component
{
public:
    static inline bool isColliding = false;

protected:
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace kb
