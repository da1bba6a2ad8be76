// Placeholder bodies so the API links while the simulation is being written.
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace kb {

// Empty but complete, which the constructor's make_unique and the destructor of the unique_ptr
// both need; that is why it must stand above them.
struct PhysicsWorld::Impl {};

PhysicsWorld::PhysicsWorld(Scene& scene) : m_scene(&scene), m_impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
// Counts the step and ignores the time; no pose or velocity changes.
void PhysicsWorld::Step(float) { ++m_stepCount; }
void PhysicsWorld::Sync() {}
// Reports a miss for any ray and leaves the hit as the caller passed it, so the result must be
// tested before the hit is read.
bool PhysicsWorld::Raycast(const Vector3&, const Vector3&, RaycastHit&, float, int,
                           QueryTriggerInteraction) { return false; }
bool PhysicsWorld::SphereCast(const Vector3&, float, const Vector3&, RaycastHit&, float, int,
                              QueryTriggerInteraction) { return false; }
int PhysicsWorld::bodyCount() const { return 0; }
int PhysicsWorld::colliderCount() const { return 0; }
// Registering keeps nothing, which agrees with the counts of 0 above; a body's m_world stays null
// and its m_index -1.
void PhysicsWorld::Register(Collider&) {}
void PhysicsWorld::Unregister(Collider&) {}
void PhysicsWorld::Register(Rigidbody&) {}
void PhysicsWorld::Unregister(Rigidbody&) {}

// A counter of its own, apart from the one in PhysicsWorld; no world is stepped from here.
void PhysicsSystem::FixedStep(float) { ++m_stepCount; }
void PhysicsSystem::OnSceneUnloading(Scene&) {}

Collider::~Collider() = default;
// Looked up on each call and not cached, so the answer follows a change of parent.
Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }
// Both corners land on the world origin, a box without volume.
void Collider::GetWorldBounds(Vector3& min, Vector3& max) const { min = max = Vec::zero; }
void Collider::OnEnable() {}
void Collider::OnDisable() {}

Rigidbody::~Rigidbody() = default;
void Rigidbody::SetMass(float kg) { m_mass = kg; }
Vector3 Rigidbody::centerOfMass() const { return m_customCenterOfMass; }
void Rigidbody::SetCenterOfMass(const Vector3& local) { m_customCenterOfMass = local; m_hasCustomCenterOfMass = true; }
void Rigidbody::ResetCenterOfMass() { m_hasCustomCenterOfMass = false; }
Vector3 Rigidbody::worldCenterOfMass() const { return transform().TransformPoint(m_customCenterOfMass); }
void Rigidbody::SetDrag(float drag) { m_drag = drag; }
void Rigidbody::SetAngularDrag(float angularDrag) { m_angularDrag = angularDrag; }
// The pending field is the only store here: no step alters it, so a velocity reads back exactly as
// set.
Vector3 Rigidbody::velocity() const { return m_pendingVelocity; }
void Rigidbody::SetVelocity(const Vector3& v) { m_pendingVelocity = v; }
Vector3 Rigidbody::angularVelocity() const { return m_pendingAngularVelocity; }
void Rigidbody::SetAngularVelocity(const Vector3& w) { m_pendingAngularVelocity = w; }
Vector3 Rigidbody::GetPointVelocity(const Vector3&) const { return m_pendingVelocity; }
void Rigidbody::SetMaxAngularVelocity(float w) { m_maxAngularVelocity = w; }
void Rigidbody::SetMaxDepenetrationVelocity(float v) { m_maxDepenetrationVelocity = v; }
// Forces leave no trace: velocity changes only through SetVelocity.
void Rigidbody::AddForce(const Vector3&, ForceMode) {}
void Rigidbody::AddForceAtPosition(const Vector3&, const Vector3&, ForceMode) {}
void Rigidbody::AddTorque(const Vector3&, ForceMode) {}
void Rigidbody::AddRelativeForce(const Vector3&, ForceMode) {}
Vector3 Rigidbody::position() const { return transform().position(); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }
void Rigidbody::SetPosition(const Vector3& p) { transform().SetPosition(p); }
void Rigidbody::SetRotation(const Quaternion& q) { transform().SetRotation(q); }
// Moves the object at once, just as SetPosition does, with no wait for a step.
void Rigidbody::MovePosition(const Vector3& p) { transform().SetPosition(p); }
void Rigidbody::MoveRotation(const Quaternion& q) { transform().SetRotation(q); }
void Rigidbody::SetKinematic(bool k) { m_isKinematic = k; }
void Rigidbody::SetUseGravity(bool g) { m_useGravity = g; }
// No sleep state is kept, so this stays false after Sleep as well.
bool Rigidbody::IsSleeping() const { return false; }
void Rigidbody::Sleep() {}
void Rigidbody::WakeUp() {}
void Rigidbody::OnEnable() {}
void Rigidbody::OnDisable() {}

void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int below, int above)
{
    m_substepSpeedThreshold = speedThreshold;
    m_substepsBelow = below;
    m_substepsAbove = above;
}
bool WheelCollider::GetGroundHit(WheelHit& hit) const
{
    if (!m_isGrounded)
        return false;
    hit = m_hit;
    return true;
}
void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const
{
    // The wheel sits at its local centre with no suspension travel or steering added: centre (0,
    // 1, 0) on an unturned, unscaled object at (5, 0, 0) gives (5, 1, 0).
    position = transform().TransformPoint(center);
    rotation = transform().rotation();
}

}  // namespace kb
