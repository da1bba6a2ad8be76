// The physics world's public face and the order of one step. The parts live by concern:
// PhysicsWorldSync.cpp (registration; colliders and bodies brought in line with the scene, poses
// written back), PhysicsWorldWheels.cpp, PhysicsWorldContacts.cpp (contact pairs, trigger
// overlaps and their notifications) and PhysicsWorldQueries.cpp.

#include "platform/physics/PhysicsWorld.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace kb {

PhysicsWorld::PhysicsWorld(Scene& scene) : m_scene(&scene), m_impl(std::make_unique<Impl>(*this))
{
}

PhysicsWorld::~PhysicsWorld()
{
    // Normally every component left before the scene dropped its extensions; anything still
    // registered just forgets this world.
    for (ColliderSlot& s : m_impl->colliders)
        if (s.collider != nullptr)
        {
            s.collider->m_world = nullptr;
            s.collider->m_index = -1;
        }
    for (BodySlot& b : m_impl->bodies)
        if (b.rigidbody != nullptr)
        {
            b.rigidbody->m_world = nullptr;
            b.rigidbody->m_index = -1;
        }
}

int PhysicsWorld::bodyCount() const
{
    return m_impl->backend.bodyCount();
}

int PhysicsWorld::colliderCount() const
{
    int n = 0;
    for (const ColliderSlot& s : m_impl->colliders)
        n += s.collider != nullptr ? 1 : 0;
    return n;
}

void PhysicsWorld::Sync()
{
    m_impl->SyncStructure();
}

void PhysicsWorld::MigrateMovedObjects()
{
    Impl& impl = *m_impl;
    // Objects leave a scene only as part of a tree moved out of it: while the scene has moved
    // none since the last look, every registered object is still here.
    const std::uint32_t movedOut = m_scene->treesMovedOut();
    if (impl.hasCheckedMoves && movedOut == impl.checkedTreesMovedOut)
        return;
    impl.checkedTreesMovedOut = movedOut;
    impl.hasCheckedMoves = true;
    for (std::size_t i = 0; i < impl.colliders.size(); ++i)
    {
        Collider* c = impl.colliders[i].collider;
        if (c != nullptr && &impl.colliders[i].owner->scene() != m_scene)
        {
            Unregister(*c);
            c->gameObject().scene().extension<PhysicsWorld>().Register(*c);
        }
    }
    for (std::size_t i = 0; i < impl.bodies.size(); ++i)
    {
        Rigidbody* rb = impl.bodies[i].rigidbody;
        if (rb != nullptr && &rb->gameObject().scene() != m_scene)
        {
            Unregister(*rb);
            rb->gameObject().scene().extension<PhysicsWorld>().Register(*rb);
        }
    }
}

void PhysicsWorld::SyncTransforms()
{
    m_impl->SyncAll(m_impl->lastStepSeconds);
}

void PhysicsWorld::Step(float seconds)
{
    Impl& impl = *m_impl;
    impl.backend.SetGravity(Physics::gravity());
    std::uint32_t matrix[32];
    for (int i = 0; i < 32; ++i)
        matrix[i] = PhysicsSettings::CollisionMask(i);
    impl.backend.SetLayerMatrix(matrix);

    impl.lastStepSeconds = seconds;
    impl.SyncAll(seconds);
    for (std::size_t b = 0; b < impl.bodies.size(); ++b)
        if (impl.bodies[b].rigidbody != nullptr)
            impl.SimulateWheels(int(b));
    for (BodySlot& b : impl.bodies)
    {
        if (b.rigidbody == nullptr)
            continue;
        b.stepVelocity = impl.backend.BodyVelocity(b.body);
        b.stepAngularVelocity = impl.backend.BodyAngularVelocity(b.body);
        b.stepCenterOfMass = impl.backend.BodyWorldCenterOfMass(b.body);
        if (b.builtKinematic && seconds > 0.0f)
        {
            // A kinematic body's velocity comes from its move, which the step has not made yet.
            Vector3 p;
            Quaternion q;
            impl.backend.GetBodyPose(b.body, p, q);
            b.stepVelocity = b.hasMovePosition ? (b.movePosition - p) / seconds : Vector3(0.0f);
            b.stepAngularVelocity = Vector3(0.0f);
        }
    }
    for (BodySlot& b : impl.bodies)
    {
        if (b.rigidbody == nullptr || !b.builtKinematic)
            continue;
        if (b.hasMovePosition || b.hasMoveRotation)
        {
            Vector3 p;
            Quaternion q;
            impl.backend.GetBodyPose(b.body, p, q);
            impl.backend.SetKinematicTarget(b.body, b.hasMovePosition ? b.movePosition : p,
                                            b.hasMoveRotation ? b.moveRotation : q);
            b.hasMovePosition = b.hasMoveRotation = false;
        }
    }

    impl.backend.Step(seconds);
    ++m_stepCount;

    impl.WriteBack();
    impl.CollectPairs();
    impl.DeliverEvents();
}

}  // namespace kb
