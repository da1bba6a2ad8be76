/*
 * Routes trigger and collision notifications to the hooks of components. The public entry points
 * differ only in the hook they name and the payload they fill in; all go through Deliver, which
 * picks the objects to tell, and then DeliverToObject, which calls the hook on their components.
 * Handlers run inside the call, so they have finished when the entry point returns.
 */
#include "platform/physics/PhysicsDispatch.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace kb {

void PhysicsDispatch::TriggerEnter(Collider& self, Collider& other)
{
    Deliver(self, Hook::TriggerEnter, &other, nullptr);
}

void PhysicsDispatch::TriggerExit(Collider& self, Collider& other)
{
    Deliver(self, Hook::TriggerExit, &other, nullptr);
}

void PhysicsDispatch::CollisionEnter(Collider& self, const Collision& collision)
{
    Deliver(self, Hook::CollisionEnter, nullptr, &collision);
}

void PhysicsDispatch::CollisionStay(Collider& self, const Collision& collision)
{
    Deliver(self, Hook::CollisionStay, nullptr, &collision);
}

void PhysicsDispatch::CollisionExit(Collider& self, const Collision& collision)
{
    Deliver(self, Hook::CollisionExit, nullptr, &collision);
}

void PhysicsDispatch::Deliver(Collider& self, Hook hook, Collider* other,
                              const Collision* collision)
{
    GameObject& own = self.gameObject();
    DeliverToObject(own, hook, other, collision);
    // The body is looked up after the collider's own object has been served, so it reflects what
    // those handlers changed. Comparing the objects keeps a collider that sits beside its
    // Rigidbody from being notified twice.
    if (Rigidbody* body = self.attachedRigidbody(); body != nullptr && &body->gameObject() != &own)
        DeliverToObject(body->gameObject(), hook, other, collision);
}

void PhysicsDispatch::DeliverToObject(GameObject& object, Hook hook, Collider* other,
                                      const Collision* collision)
{
    // Tested per object, so a destroyed collider object does not stop delivery to its body's
    // object.
    if (object.isDestroyed())
        return;
    // Index loop: a handler may add components to its own object.
    const auto& components = object.components();
    for (std::size_t i = 0; i < components.size(); ++i)
    {
        Component& c = *components[i];
        // Disabled components still hear about contacts (a flag set by an enter must be able
        // to drop again); destroyed ones do not.
        if (c.isDestroyed() || !c.m_isAwake)
            continue;
        // The trigger hooks use other and the collision hooks use collision; the pointer not used
        // is null.
        switch (hook)
        {
        case Hook::TriggerEnter: c.OnTriggerEnter(*other); break;
        case Hook::TriggerExit: c.OnTriggerExit(*other); break;
        case Hook::CollisionEnter: c.OnCollisionEnter(*collision); break;
        case Hook::CollisionStay: c.OnCollisionStay(*collision); break;
        case Hook::CollisionExit: c.OnCollisionExit(*collision); break;
        }
    }
}

}  // namespace kb
