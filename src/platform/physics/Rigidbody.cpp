/*
 * Runs the body calls against the Bullet backend while m_world is set, finding the simulated body
 * through the slot at m_index, and works on stored fields and the object's transform while it is
 * null. OnEnable and OnDisable hand the object to the scene's PhysicsWorld and take it out again.
 * Velocities set outside a world wait in the pending fields, whereas forces given then are
 * dropped. The setters and force calls check vectors and quaternions for finite numbers first.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

// Interpolation: the flag is stored for the renderer. The node itself is placed at the pose of
// the last step (the game reads transforms between steps and expects the simulated pose);
// drawing between the last two steps belongs to the render side.
//
// Max depenetration velocity: stored. Bullet has no per-body limit; deep overlaps are pushed
// apart with split impulses, which add no velocity to the bodies at all.

namespace kb {

namespace {

bullet::ForceKind ToKind(ForceMode mode)
{
    switch (mode)
    {
    case ForceMode::Force: return bullet::ForceKind::Force;
    case ForceMode::Acceleration: return bullet::ForceKind::Acceleration;
    case ForceMode::Impulse: return bullet::ForceKind::Impulse;
    case ForceMode::VelocityChange: return bullet::ForceKind::VelocityChange;
    }
    return bullet::ForceKind::Force;
}

bool IsFinite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsFinite(const Quaternion& q)
{
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

}  // namespace

// Both macros dereference m_world without a test, so use them only once it is known to be
// non-null. The slot macro looks its entry up anew at each use, so no slot reference is carried
// across a SyncStructure call.
#define KB_RB_IMPL (*m_world->m_impl)
#define KB_RB_SLOT (m_world->m_impl->bodies[std::size_t(m_index)])

Rigidbody::~Rigidbody()
{
    if (m_world != nullptr)
        m_world->Unregister(*this);
}

void Rigidbody::OnEnable()
{
    gameObject().scene().extension<PhysicsWorld>().Register(*this);
}

void Rigidbody::OnDisable()
{
    if (m_world != nullptr)
        m_world->Unregister(*this);
}

void Rigidbody::SetMass(float kg)
{
    if (!std::isfinite(kg) || kg < 1e-7f)
    {
        // A finite value below the limit, such as 0 or -5, becomes 1e-7 kg; NaN and infinity give
        // no usable size, so they become 1 kg.
        const float used = std::isfinite(kg) ? 1e-7f : 1.0f;
        Log::Warning("physics", "mass of \"" + gameObject().name + "\" must be positive and finite (got " +
                                    std::to_string(kg) + "); using " + std::to_string(used) + " kg");
        kg = used;
    }
    m_mass = kg;
    if (m_world != nullptr)
    {
        KB_RB_IMPL.backend.SetBodyMass(KB_RB_SLOT.body, m_mass, m_isKinematic);
        KB_RB_SLOT.builtMass = m_mass;
    }
}

Vector3 Rigidbody::centerOfMass() const
{
    // The automatic centre comes from the backend body, so without a world only a custom point is
    // known and the object's origin stands in otherwise.
    if (m_world == nullptr)
        return m_hasCustomCenterOfMass ? m_customCenterOfMass : Vec::zero;
    KB_RB_IMPL.SyncStructure();
    return KB_RB_IMPL.backend.BodyCenterOfMass(KB_RB_SLOT.body);
}

void Rigidbody::SetCenterOfMass(const Vector3& local)
{
    if (!IsFinite(local))
    {
        Log::Warning("physics", "centre of mass of \"" + gameObject().name + "\" is not finite; ignored");
        return;
    }
    m_customCenterOfMass = local;
    m_hasCustomCenterOfMass = true;
    if (m_world != nullptr)
    {
        // Pending structure work is done first, so the custom centre is written onto the synced
        // body and not before the sync.
        KB_RB_IMPL.SyncStructure();
        KB_RB_IMPL.backend.SetBodyCenterOfMass(KB_RB_SLOT.body, local);
    }
}

void Rigidbody::ResetCenterOfMass()
{
    m_hasCustomCenterOfMass = false;
    if (m_world != nullptr)
    {
        // The custom flag is already off here, so the sync that follows the dirty mark finds no
        // custom centre in force.
        KB_RB_SLOT.shapeDirty = true;
        KB_RB_IMPL.SyncStructure();
    }
}

Vector3 Rigidbody::worldCenterOfMass() const
{
    if (m_world == nullptr)
        return transform().TransformPoint(centerOfMass());
    KB_RB_IMPL.SyncStructure();
    return KB_RB_IMPL.backend.BodyWorldCenterOfMass(KB_RB_SLOT.body);
}

void Rigidbody::SetDrag(float drag)
{
    // The finite test comes first because infinity would pass through std::max: -3, NaN and
    // infinity all end as 0. The value is only stored here, with no backend call.
    m_drag = std::isfinite(drag) ? std::max(0.0f, drag) : 0.0f;
}

void Rigidbody::SetAngularDrag(float angularDrag)
{
    m_angularDrag = std::isfinite(angularDrag) ? std::max(0.0f, angularDrag) : 0.0f;
}

Vector3 Rigidbody::velocity() const
{
    return m_world != nullptr ? KB_RB_IMPL.backend.BodyVelocity(KB_RB_SLOT.body) : m_pendingVelocity;
}

void Rigidbody::SetVelocity(const Vector3& velocity)
{
    // A non-finite vector is ignored and the former velocity stays. While registered only the
    // backend is written, so the pending field does not follow.
    if (!IsFinite(velocity))
        return;
    if (m_world != nullptr)
        KB_RB_IMPL.backend.SetBodyVelocity(KB_RB_SLOT.body, velocity);
    else
        m_pendingVelocity = velocity;
}

Vector3 Rigidbody::angularVelocity() const
{
    return m_world != nullptr ? KB_RB_IMPL.backend.BodyAngularVelocity(KB_RB_SLOT.body)
                              : m_pendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& angularVelocity)
{
    if (!IsFinite(angularVelocity))
        return;
    if (m_world != nullptr)
        KB_RB_IMPL.backend.SetBodyAngularVelocity(KB_RB_SLOT.body, angularVelocity);
    else
        m_pendingAngularVelocity = angularVelocity;
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const
{
    // Adds the spin's share, angular velocity × offset from the centre of mass: a velocity of (3,
    // 0, 0), a spin of (0, 2, 0) and an offset of (1, 0, 0) give (3, 0, -2).
    if (m_world == nullptr)
        return m_pendingVelocity + glm::cross(m_pendingAngularVelocity,
                                              worldPoint - transform().TransformPoint(centerOfMass()));
    return KB_RB_IMPL.backend.BodyPointVelocity(KB_RB_SLOT.body, worldPoint);
}

void Rigidbody::SetMaxAngularVelocity(float radPerSecond)
{
    m_maxAngularVelocity = std::isfinite(radPerSecond) ? std::max(0.0f, radPerSecond) : 7.0f;
}

void Rigidbody::SetMaxDepenetrationVelocity(float metresPerSecond)
{
    m_maxDepenetrationVelocity = metresPerSecond > 0.0f ? metresPerSecond : 0.0f;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode)
{
    // Nothing is queued outside a world: a force added then is lost, unlike a velocity, which is
    // kept.
    if (m_world != nullptr && IsFinite(force))
        KB_RB_IMPL.backend.AddBodyForce(KB_RB_SLOT.body, force, ToKind(mode));
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode)
{
    if (m_world != nullptr && IsFinite(force) && IsFinite(worldPoint))
        KB_RB_IMPL.backend.AddBodyForceAt(KB_RB_SLOT.body, force, worldPoint, ToKind(mode));
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode)
{
    if (m_world != nullptr && IsFinite(torque))
        KB_RB_IMPL.backend.AddBodyTorque(KB_RB_SLOT.body, torque, ToKind(mode));
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode)
{
    // Only the direction is turned into world axes; AddForce then makes the checks. For a body
    // turned 90° about +y, a local (0, 0, 5) becomes (5, 0, 0).
    AddForce(rotation() * localForce, mode);
}

Vector3 Rigidbody::position() const
{
    if (m_world == nullptr)
        return transform().position();
    Vector3 p;
    Quaternion q;
    KB_RB_IMPL.backend.GetBodyPose(KB_RB_SLOT.body, p, q);
    return p;
}

Quaternion Rigidbody::rotation() const
{
    if (m_world == nullptr)
        return transform().rotation();
    Vector3 p;
    Quaternion q;
    KB_RB_IMPL.backend.GetBodyPose(KB_RB_SLOT.body, p, q);
    return q;
}

void Rigidbody::SetPosition(const Vector3& position)
{
    if (!IsFinite(position))
        return;
    transform().SetPosition(position);
    if (m_world != nullptr)
    {
        BodySlot& slot = KB_RB_SLOT;
        // The pose is read back from the transform, so the backend gets what the node really
        // holds. Storing the same pose in the slot keeps node, backend and slot in agreement after
        // the teleport.
        KB_RB_IMPL.backend.SetBodyPose(slot.body, transform().position(), transform().rotation());
        slot.writtenPosition = transform().position();
        slot.writtenRotation = transform().rotation();
    }
}

void Rigidbody::SetRotation(const Quaternion& rotation)
{
    if (!IsFinite(rotation))
        return;
    transform().SetRotation(rotation);
    if (m_world != nullptr)
    {
        BodySlot& slot = KB_RB_SLOT;
        KB_RB_IMPL.backend.SetBodyPose(slot.body, transform().position(), transform().rotation());
        slot.writtenPosition = transform().position();
        slot.writtenRotation = transform().rotation();
    }
}

void Rigidbody::MovePosition(const Vector3& position)
{
    if (!IsFinite(position))
        return;
    if (m_world == nullptr)
    {
        transform().SetPosition(position);
        return;
    }
    // Only noted in the slot, not carried out here; a second call before the move is made replaces
    // the first target. Rotation has its own flag, so either can be set alone.
    KB_RB_SLOT.hasMovePosition = true;
    KB_RB_SLOT.movePosition = position;
}

void Rigidbody::MoveRotation(const Quaternion& rotation)
{
    if (!IsFinite(rotation))
        return;
    if (m_world == nullptr)
    {
        transform().SetRotation(rotation);
        return;
    }
    KB_RB_SLOT.hasMoveRotation = true;
    // Scaled to unit length because only finiteness was tested: (2, 0, 0, 0) in w, x, y, z order
    // becomes the identity.
    KB_RB_SLOT.moveRotation = glm::normalize(rotation);
}

void Rigidbody::SetKinematic(bool kinematic)
{
    m_isKinematic = kinematic;
    if (m_world != nullptr)
    {
        KB_RB_IMPL.backend.SetBodyMass(KB_RB_SLOT.body, m_mass, m_isKinematic);
        KB_RB_SLOT.builtKinematic = m_isKinematic;
    }
}

void Rigidbody::SetUseGravity(bool useGravity)
{
    m_useGravity = useGravity;
}

bool Rigidbody::IsSleeping() const
{
    return m_world != nullptr && KB_RB_IMPL.backend.IsBodySleeping(KB_RB_SLOT.body);
}

void Rigidbody::Sleep()
{
    if (m_world != nullptr)
        KB_RB_IMPL.backend.SleepBody(KB_RB_SLOT.body);
}

void Rigidbody::WakeUp()
{
    if (m_world != nullptr)
        KB_RB_IMPL.backend.WakeBody(KB_RB_SLOT.body);
}

#undef KB_RB_IMPL
#undef KB_RB_SLOT

}  // namespace kb
