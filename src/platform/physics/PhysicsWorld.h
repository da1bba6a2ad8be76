#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"

namespace kb {

class Collider;
struct GroundFootprint;
class Rigidbody;
class WheelCollider;

/// The physics world of one scene (`scene.extension<PhysicsWorld>()`): its bodies, colliders
/// and wheels, one step per fixed step, and its queries. Components register themselves when
/// enabled; game code normally uses Physics and the components instead of this class.
class PhysicsWorld : public SceneExtension
{
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    Scene& scene() const { return *m_scene; }

    /// Brings the simulation in line with the scene (new/changed colliders and bodies,
    /// moved transforms), runs the wheels, steps `seconds`, writes the poses back and
    /// delivers the notifications of the step.
    void Step(float seconds);
    /// Takes in new and removed colliders and bodies without stepping (queries do this).
    void Sync();
    /// Sync() plus moved transforms and changed collider values.
    void SyncTransforms();
    /// Hands colliders and bodies whose objects moved to another scene (kept across loads)
    /// to that scene's world, velocities included.
    void MigrateMovedObjects();

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance, int layerMask, QueryTriggerInteraction triggers);
    /// `ignoredBody`'s colliders are left out (null: none).
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                    RaycastHit& hit, float maxDistance, int layerMask,
                    QueryTriggerInteraction triggers, const Rigidbody* ignoredBody = nullptr);

    /// Replaces `out` with the ground outline of every solid collider in the world (triggers
    /// and wheels left out), in the world's collider order.
    void CollectGroundFootprints(std::vector<GroundFootprint>& out);

    long long stepCount() const { return m_stepCount; }
    /// Simulated bodies and collision objects, for tests and statistics.
    int bodyCount() const;
    int colliderCount() const;

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class WheelCollider;

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);

    Scene* m_scene;
    std::unique_ptr<Impl> m_impl;
    long long m_stepCount = 0;
};

}  // namespace kb
