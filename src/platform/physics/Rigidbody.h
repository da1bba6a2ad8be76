#pragma once

#include <cfloat>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class PhysicsWorld;

/// How a force given to AddForce/AddForceAtPosition/AddTorque is applied.
enum class ForceMode
{
    Force,          ///< newtons (N·m for torque), integrated over the next step
    Acceleration,   ///< m/s² (rad/s²), independent of mass
    Impulse,        ///< N·s, changes the velocity at once
    VelocityChange, ///< m/s (rad/s), changes the velocity at once, independent of mass
};

/// A simulated body. Its shape is every collider on its object and below it (down to the
/// next Rigidbody); its pose is written back into the object's transform after every step.
/// Moving the transform directly teleports the body at the next step. Values set before the
/// body is first stepped are kept and applied.
class Rigidbody : public Component
{
public:
    enum class Interpolation
    {
        None,        ///< the node shows the pose of the last step
        Interpolate, ///< the node is meant to be drawn between the last two steps (see Rigidbody.cpp)
        Extrapolate, ///< stored; treated as Interpolate
    };

    Rigidbody() = default;
    ~Rigidbody() override;

    // Mass properties.
    float mass() const { return m_mass; }
    /// kg, > 0 (values <= 0 are clamped to 1e-7 with a warning).
    void SetMass(float kg);
    /// Local centre of mass (object space, metres). Automatic (volume centroid of the
    /// colliders) until set; setting it really moves the point the body turns about.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    /// Back to the automatic centre of mass.
    void ResetCenterOfMass();
    /// World position of the centre of mass.
    Vector3 worldCenterOfMass() const;

    // Damping.
    float drag() const { return m_drag; }
    /// Linear damping, 1/s, >= 0: velocity shrinks by the factor 1 / (1 + drag × dt) per step.
    void SetDrag(float drag);
    float angularDrag() const { return m_angularDrag; }
    /// Angular damping, 1/s, >= 0.
    void SetAngularDrag(float angularDrag);

    // Velocities.
    /// World linear velocity of the centre of mass, m/s.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    /// World angular velocity, rad/s.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& angularVelocity);
    /// Velocity of the body at a world point, m/s.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    /// rad/s, > 0; the angular speed is clamped to it at every step (default 7).
    float maxAngularVelocity() const { return m_maxAngularVelocity; }
    void SetMaxAngularVelocity(float radPerSecond);
    /// m/s, > 0; the fastest the solver pushes overlapping bodies apart (default unlimited).
    float maxDepenetrationVelocity() const { return m_maxDepenetrationVelocity; }
    void SetMaxDepenetrationVelocity(float metresPerSecond);

    // Forces. Forces and torques act during the next step, then are cleared. A non-zero
    // force wakes a sleeping body.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// `force` in world axes at a world point (adds the torque about the centre of mass).
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    /// World axes.
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    /// Force in the body's local axes.
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);

    // Pose.
    /// World pose of the body (the object's transform after the last step).
    Vector3 position() const;
    Quaternion rotation() const;
    /// Teleports the body: no sweep, velocities kept.
    void SetPosition(const Vector3& position);
    void SetRotation(const Quaternion& rotation);
    /// Kinematic: the body travels to the pose during the next step and pushes what is in
    /// the way (its velocity is derived from the move). Dynamic: teleports at the next step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // Modes.
    /// A kinematic body is moved only by MovePosition/MoveRotation or its transform; it
    /// pushes dynamic bodies and is not pushed.
    bool isKinematic() const { return m_isKinematic; }
    void SetKinematic(bool kinematic);
    bool useGravity() const { return m_useGravity; }
    void SetUseGravity(bool useGravity);
    Interpolation interpolation = Interpolation::None;

    // Sleep.
    /// A body at rest long enough sleeps: it stops moving until touched, pushed or woken.
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class PhysicsDispatch;

    PhysicsWorld* m_world = nullptr;
    int m_index = -1;  // slot in the world's body table while registered

    // Settings, kept here so they survive (re)creation of the simulated body.
    float m_mass = 1.0f;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    float m_maxAngularVelocity = 7.0f;
    float m_maxDepenetrationVelocity = FLT_MAX;
    bool m_isKinematic = false;
    bool m_useGravity = true;
    bool m_hasCustomCenterOfMass = false;
    Vector3 m_customCenterOfMass{0.0f};
    // State kept while no simulated body exists (before the first step, after a disable).
    Vector3 m_pendingVelocity{0.0f};
    Vector3 m_pendingAngularVelocity{0.0f};
};

}  // namespace kb
