/*
 * Links a collider to the PhysicsWorld of its object's scene while it is enabled, and answers
 * questions about it from that world's tables. The lookups go through m_world and m_index, so an
 * unregistered collider gets a null body and zero bounds.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace kb {

Collider::~Collider()
{
    // The world nulls m_world in its own destructor, so a collider that outlives it skips this.
    if (m_world != nullptr)
        m_world->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const
{
    if (m_world == nullptr)
        return nullptr;
    const PhysicsWorld::Impl& impl = *m_world->m_impl;
    // Between a body's arrival and the next sync the table may not know it yet.
    const int body = impl.reresolveAll ? impl.ResolveBody(*this)
                                       : impl.colliders[std::size_t(m_index)].body;
    return body >= 0 ? impl.bodies[std::size_t(body)].rigidbody : nullptr;
}

void Collider::GetWorldBounds(Vector3& min, Vector3& max) const
{
    min = max = Vec::zero;
    if (m_world == nullptr)
        return;
    const PhysicsWorld::Impl& impl = *m_world->m_impl;
    const ColliderSlot& slot = impl.colliders[std::size_t(m_index)];
    // Without an object of its own, a child collider reports its whole body's bounds.
    if (slot.object != nullptr)
        impl.backend.GetObjectBounds(slot.object, min, max);
    else if (slot.isChild)
        impl.backend.GetBodyBounds(impl.bodies[std::size_t(slot.body)].body, min, max);
}

void Collider::OnEnable()
{
    gameObject().scene().extension<PhysicsWorld>().Register(*this);
}

void Collider::OnDisable()
{
    if (m_world != nullptr)
        m_world->Unregister(*this);
}

}  // namespace kb
