#pragma once

#include "platform/core/Component.h"

namespace kb {

/// A barrel of a blast challenge: its first hit counts one towards the challenge, later hits
/// of the same barrel count nothing. A hit is a collision with the player's car or with a
/// moving body (a barrel knocked into another); the ground it rests on counts nothing.
class ChallengeObject : public Component
{
public:
    bool once = false;  ///< the barrel still counts

    /// Speed of the other body (relative) above which its touch is a hit, m/s.
    static constexpr float HIT_SPEED = 0.5f;

protected:
    void Start() override { once = true; }
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace kb
