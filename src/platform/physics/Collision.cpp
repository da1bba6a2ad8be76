/*
 * Resolves the object, transform or body behind a contact or ray hit through its collider, which
 * Collision needs set, while RaycastHit answers null without one.
 */
#include "platform/physics/Collision.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RaycastHit.h"

namespace kb {

GameObject& Collision::gameObject() const
{
    return collider->gameObject();
}

Transform& Collision::transform() const
{
    return collider->transform();
}

Rigidbody* RaycastHit::rigidbody() const
{
    return collider != nullptr ? collider->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const
{
    return collider != nullptr ? &collider->transform() : nullptr;
}

}  // namespace kb
