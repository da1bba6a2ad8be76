// Rigid bodies of the Bullet world: compounds, mass, pose, velocities, forces and sleep.

#include "platform/backend/bullet/BulletWorldImpl.h"

namespace kb::bullet {

// Keeps each rigid body's origin at its centre of mass, as Bullet requires, while callers work
// with a pose that may lie elsewhere. Poses going in are shifted by the centre of mass, and poses
// read out are shifted back. The Bullet transform, interpolation transform and motion-state target
// are changed together, since a kinematic body takes its next pose and velocity from them. Changes
// of shape or of kinematic state take the body out of the world, apply the mass again, then put it
// back.
Body* World::CreateBody(const Vector3& position, const Quaternion& rotation)
{
    auto body = std::make_unique<Body>();
    body->record.kind = ObjectKind::Body;
    body->record.body = body.get();
    body->compound = std::make_unique<btCompoundShape>(true, 4);
    body->motionState.target = MakeTransform(position, rotation);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, &body->motionState, body->compound.get(),
                                                  btVector3(0.1f, 0.1f, 0.1f));
    body->rigid = std::make_unique<btRigidBody>(info);
    btRigidBody& rb = *body->rigid;
    rb.setUserPointer(&body->record);
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(m_impl->gravity);
    rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // Rest when slower than 0.1 m/s and 0.1 rad/s for the deactivation time (2 s).
    rb.setSleepingThresholds(0.1f, 0.1f);
    m_impl->ApplyMass(*body);
    m_impl->AddBody(*body);
    return KeepOwned(m_impl->bodies, std::move(body));
}

void World::DestroyBody(Body* body)
{
    // A null handle, or one this world's list does not hold, is ignored.
    if (!IsOwned(m_impl->bodies, body))
        return;
    // The world holds a raw pointer to the rigid body, so it must let go before the list frees it.
    m_impl->RemoveBody(*body);
    // Trigger overlaps are found body by body in this list's order.
    DropOwnedKeepingOrder(m_impl->bodies, body);
}

void World::SetBodyShape(Body* body, const BodyChild* children, int count,
                         const Vector3& centerOfMass)
{
    Vector3 position;
    Quaternion rotation;
    // Read the pose while the old centre of mass is still stored; the conversion depends on it.
    GetBodyPose(body, position, rotation);
    m_impl->RemoveBody(*body);
    auto compound = std::make_unique<btCompoundShape>(true, std::max(count, 1));
    for (int i = 0; i < count; ++i)
    {
        const BodyChild& c = children[i];
        // Children are stored relative to the centre of mass: a child at x = 2 with the centre at
        // x = 0.5 goes in at x = 1.5.
        compound->addChildShape(MakeTransform(c.position - centerOfMass, c.rotation),
                                c.shape->shape.get());
    }
    // Switch the rigid body to the new compound first, because the next assignment destroys the
    // old one.
    body->rigid->setCollisionShape(compound.get());
    body->compound = std::move(compound);
    body->centerOfMass = centerOfMass;
    const btTransform frame = BodyFrame(position, rotation, centerOfMass);
    body->rigid->setWorldTransform(frame);
    body->rigid->setInterpolationWorldTransform(frame);
    body->motionState.target = frame;
    // Inertia comes from the new children, so this has to follow the swap of compounds.
    m_impl->ApplyMass(*body);
    m_impl->AddBody(*body);
}

// Averages the shapes' centres weighted by volume: volumes 1 at x = 0 and 3 at x = 4 give 12 / 4 =
// 3. Without children the result is the origin.
Vector3 World::AutomaticCenterOfMass(const BodyChild* children, int count)
{
    float total = 0.0f;
    Vector3 sum(0.0f);
    for (int i = 0; i < count; ++i)
    {
        const BodyChild& c = children[i];
        // The floor gives shapes of zero volume a tiny equal weight, so a body made only of them
        // still gets their mean centre.
        const float v = std::max(c.shape->volume, 1e-9f);
        sum += v * (c.position + c.rotation * c.shape->centre);
        total += v;
    }
    return total > 0.0f ? sum / total : Vector3(0.0f);
}

void World::SetBodyCenterOfMass(Body* body, const Vector3& centerOfMass)
{
    std::vector<BodyChild> children;
    const int count = body->compound->getNumChildShapes();
    children.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
    {
        const btTransform& t = body->compound->getChildTransform(i);
        BodyChild c;
        c.shape = const_cast<Shape*>(ShapeOf(body->compound->getChildShape(i)));
        // Undoes the shift made by SetBodyShape, which will subtract the new centre instead: 1.5 +
        // 0.5 gives back 2.
        c.position = FromBt(t.getOrigin()) + body->centerOfMass;
        c.rotation = FromBt(t.getRotation());
        children.push_back(c);
    }
    const Vector3 velocity = BodyVelocity(body);
    const Vector3 angular = BodyAngularVelocity(body);
    SetBodyShape(body, children.data(), count, centerOfMass);
    body->rigid->setLinearVelocity(ToBt(velocity));
    body->rigid->setAngularVelocity(ToBt(angular));
}

Vector3 World::BodyCenterOfMass(const Body* body) const
{
    return body->centerOfMass;
}

void World::SetBodyMass(Body* body, float mass, bool isKinematic)
{
    if (body->mass == mass && body->isKinematic == isKinematic)
        return;
    const bool kinematicChanged = body->isKinematic != isKinematic;
    // AddBody picks the collision group from the kinematic flag, so a change of kind needs a
    // removal and a fresh add.
    if (kinematicChanged)
        m_impl->RemoveBody(*body);
    body->mass = mass;
    body->isKinematic = isKinematic;
    m_impl->ApplyMass(*body);
    if (kinematicChanged)
    {
        // The motion state ignores what the simulation writes, so a dynamic body's target is
        // stale. Without this, a body turned kinematic would jump back to it at the next step.
        body->motionState.target = body->rigid->getWorldTransform();
        body->rigid->setInterpolationWorldTransform(body->rigid->getWorldTransform());
        m_impl->AddBody(*body);
    }
}

void World::SetBodyDamping(Body* body, float linearFactor, float angularFactor)
{
    body->rigid->setDamping(linearFactor, angularFactor);
}

// The value is an acceleration. It outlasts re-adding, since world gravity is disabled per body,
// and mass changes, since ApplyMass restores it.
void World::SetBodyGravity(Body* body, const Vector3& gravity)
{
    body->rigid->setGravity(ToBt(gravity));
}

void World::GetBodyBounds(const Body* body, Vector3& min, Vector3& max) const
{
    btVector3 lo, hi;
    body->rigid->getAabb(lo, hi);
    min = FromBt(lo);
    max = FromBt(hi);
}

void World::GetBodyPose(const Body* body, Vector3& position, Quaternion& rotation) const
{
    const btTransform& t = body->rigid->getWorldTransform();
    rotation = FromBt(t.getRotation());
    // Inverse of BodyFrame: with the centre of mass 1 m up and no rotation, a Bullet origin at y =
    // 6 means a pose at y = 5.
    position = FromBt(t.getOrigin() - t.getBasis() * ToBt(body->centerOfMass));
}

void World::SetBodyPose(Body* body, const Vector3& position, const Quaternion& rotation)
{
    const btTransform frame = BodyFrame(position, rotation, body->centerOfMass);
    btRigidBody& rb = *body->rigid;
    rb.setWorldTransform(frame);
    rb.setInterpolationWorldTransform(frame);
    // Otherwise a kinematic body would return to its previous target at the next step.
    body->motionState.target = frame;
    if (body->isKinematic)
    {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    else
    {
        rb.activate(true);
    }
    // Bounds are otherwise refreshed only during a step, so queries made before it would find the
    // body at its old place.
    if (body->isInWorld)
        m_impl->world.updateSingleAabb(&rb);
}

// Only stores the target. The next step moves a kinematic body there and derives its velocity from
// the distance: 0.1 m in a 0.02 s step is 5 m/s.
void World::SetKinematicTarget(Body* body, const Vector3& position, const Quaternion& rotation)
{
    body->motionState.target = BodyFrame(position, rotation, body->centerOfMass);
}

Vector3 World::BodyWorldCenterOfMass(const Body* body) const
{
    return FromBt(body->rigid->getWorldTransform().getOrigin());
}

Vector3 World::BodyVelocity(const Body* body) const
{
    return FromBt(body->rigid->getLinearVelocity());
}

Vector3 World::BodyAngularVelocity(const Body* body) const
{
    return FromBt(body->rigid->getAngularVelocity());
}

void World::SetBodyVelocity(Body* body, const Vector3& velocity)
{
    if (body->isKinematic)
        return;
    body->rigid->setLinearVelocity(ToBt(velocity));
    // Setting zero does not wake the body, so stopping a resting one repeatedly lets it sleep on.
    if (velocity != Vector3(0.0f))
        body->rigid->activate(true);
}

void World::SetBodyAngularVelocity(Body* body, const Vector3& angularVelocity)
{
    if (body->isKinematic)
        return;
    body->rigid->setAngularVelocity(ToBt(angularVelocity));
    if (angularVelocity != Vector3(0.0f))
        body->rigid->activate(true);
}

Vector3 World::BodyPointVelocity(const Body* body, const Vector3& worldPoint) const
{
    const btRigidBody& rb = *body->rigid;
    // Despite its name, the Bullet call takes a world-axis offset from the centre of mass. It adds
    // spin cross offset: 2 rad/s about y at 3 m along x adds -6 m/s along z.
    return FromBt(rb.getVelocityInLocalPoint(ToBt(worldPoint) - rb.getWorldTransform().getOrigin()));
}

void World::ClampBodyAngularSpeed(Body* body, float maxSpeed)
{
    btRigidBody& rb = *body->rigid;
    const btVector3 w = rb.getAngularVelocity();
    const float speed = w.length();
    // Scaling keeps the spin axis: speed 10 with a limit of 7 multiplies by 0.7. The second test
    // prevents a division by zero if the limit is negative.
    if (speed > maxSpeed && speed > 0.0f)
        rb.setAngularVelocity(w * (maxSpeed / speed));
}

void World::AddBodyForce(Body* body, const Vector3& force, ForceKind kind)
{
    if (body->isKinematic || force == Vector3(0.0f))
        return;
    btRigidBody& rb = *body->rigid;
    rb.activate(true);
    switch (kind)
    {
    case ForceKind::Force: rb.applyCentralForce(ToBt(force)); break;
    // Bullet divides by mass, so multiplying first cancels it: 2 m/s² on 5 kg is a force of 10 N.
    // Forces add up until the step, while impulses change velocity at once.
    case ForceKind::Acceleration: rb.applyCentralForce(ToBt(force * body->mass)); break;
    case ForceKind::Impulse: rb.applyCentralImpulse(ToBt(force)); break;
    case ForceKind::VelocityChange: rb.applyCentralImpulse(ToBt(force * body->mass)); break;
    }
}

void World::AddBodyForceAt(Body* body, const Vector3& force, const Vector3& worldPoint,
                           ForceKind kind, bool wake)
{
    if (body->isKinematic || force == Vector3(0.0f))
        return;
    btRigidBody& rb = *body->rigid;
    // A continuous force wakes a sleeping body but does not restart the rest timer of an awake
    // one: a parked car held by small tire forces must still be able to fall asleep.
    const bool continuous = kind == ForceKind::Force || kind == ForceKind::Acceleration;
    // With `wake` false a sleeping body stays asleep. With it true, impulses also restart the rest
    // timer of an awake body.
    if (wake && (!continuous || !rb.isActive()))
        rb.activate(true);
    // Bullet takes the offset from the centre of mass in world axes.
    const btVector3 offset = ToBt(worldPoint) - rb.getWorldTransform().getOrigin();
    switch (kind)
    {
    case ForceKind::Force: rb.applyForce(ToBt(force), offset); break;
    case ForceKind::Acceleration: rb.applyForce(ToBt(force * body->mass), offset); break;
    case ForceKind::Impulse: rb.applyImpulse(ToBt(force), offset); break;
    case ForceKind::VelocityChange: rb.applyImpulse(ToBt(force * body->mass), offset); break;
    }
}

void World::AddBodyTorque(Body* body, const Vector3& torque, ForceKind kind)
{
    if (body->isKinematic || torque == Vector3(0.0f))
        return;
    btRigidBody& rb = *body->rigid;
    rb.activate(true);
    const btVector3 t = ToBt(torque);
    switch (kind)
    {
    case ForceKind::Force: rb.applyTorque(t); break;
    case ForceKind::Acceleration:
        // Inverting the inverse tensor gives the world-space inertia, which turns an angular
        // acceleration into a torque.
        rb.applyTorque(rb.getInvInertiaTensorWorld().inverse() * t);
        break;
    case ForceKind::Impulse: rb.applyTorqueImpulse(t); break;
    case ForceKind::VelocityChange: rb.setAngularVelocity(rb.getAngularVelocity() + t); break;
    }
}

bool World::IsBodySleeping(const Body* body) const
{
    // A body that is merely ready to sleep still counts as awake.
    return body->rigid->getActivationState() == ISLAND_SLEEPING;
}

void World::SleepBody(Body* body)
{
    if (body->isKinematic)
        return;
    btRigidBody& rb = *body->rigid;
    // Clear the motion so that the body does not resume it on waking.
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setActivationState(ISLAND_SLEEPING);
}

void World::WakeBody(Body* body)
{
    if (!body->isKinematic)
        body->rigid->activate(true);
}

}  // namespace kb::bullet
