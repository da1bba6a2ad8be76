#pragma once

#include <span>

#include "platform/core/Math.h"

namespace kb {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point of contact between two colliders, as seen by the receiving side.
struct ContactPoint
{
    Vector3 point{0.0f};           ///< world point, midway between the two surfaces
    Vector3 normal{0.0f};          ///< unit, points from the other collider towards this one
    float separation = 0.0f;       ///< metres, <= 0 (penetration depth as a negative number)
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A collision notification between a collider of the receiver and another collider. Valid
/// only during the call it is passed to (its contact list is reused by the next one).
struct Collision
{
    /// Velocity of this side minus the other side at the contacts' mean point, taken before
    /// the step that reported the contact (the velocity the two met with), m/s.
    Vector3 relativeVelocity{0.0f};
    /// Total impulse the solver applied at the contacts this step, N·s, on this side.
    Vector3 impulse{0.0f};
    Collider* thisCollider = nullptr;
    Collider* collider = nullptr;     ///< the other collider
    Rigidbody* rigidbody = nullptr;   ///< the other collider's body, or null when static
    /// Empty for an exit notification.
    std::span<const ContactPoint> contacts;

    int contactCount() const { return int(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[std::size_t(index)]; }
    GameObject& gameObject() const;  ///< the other collider's object
    Transform& transform() const;    ///< the other collider's transform
};

}  // namespace kb
