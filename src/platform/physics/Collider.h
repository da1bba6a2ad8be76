#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicMaterial.h"

namespace kb {

class PhysicsWorld;
class Rigidbody;

/// Base of every collider. A collider belongs to the nearest enabled Rigidbody on its object
/// or an ancestor (all colliders under a body form that body's shape); without one it is
/// static. The object's layer selects what it collides with and which queries see it; a
/// layer change is seen by queries at once and by contacts at the next step.
///
/// Deactivating or destroying a collider's object (or disabling the collider) takes it out
/// of the world at once: every trigger or collision pair it was part of gets its exit
/// notification right then, on both sides, so no occupancy flag stays set.
class Collider : public Component
{
public:
    enum class Kind { Box, Sphere, Capsule, Mesh, Wheel };

    explicit Collider(Kind kind) : m_kind(kind) {}
    ~Collider() override;

    /// A trigger reports OnTriggerEnter/Exit and never pushes anything.
    bool isTrigger = false;
    /// Surface for body-to-body contacts; null uses the default surface (friction 0.6, no bounce).
    std::shared_ptr<PhysicMaterial> sharedMaterial;

    Kind kind() const { return m_kind; }
    /// The body this collider is part of, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    /// Axis-aligned world bounds as last built into the world (zero size before the first step).
    void GetWorldBounds(Vector3& min, Vector3& max) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class PhysicsDispatch;

    Kind m_kind;
    PhysicsWorld* m_world = nullptr;     // set while registered
    std::uint32_t m_serial = 0;          // creation order in its world, for stable ordering
    int m_index = -1;                    // slot in the world's collider table
};

/// A box of `size` around `center`, both in the object's local space (scaled by the object).
class BoxCollider : public Collider
{
public:
    BoxCollider() : Collider(Kind::Box) {}

    Vector3 center{0.0f};  ///< local metres
    Vector3 size{1.0f};    ///< local metres, full edge lengths, each > 0
};

/// A sphere; the radius scales with the largest axis of the object's scale.
class SphereCollider : public Collider
{
public:
    SphereCollider() : Collider(Kind::Sphere) {}

    Vector3 center{0.0f};  ///< local metres
    float radius = 0.5f;   ///< local metres, > 0
};

/// A capsule along one local axis; `height` is the full length including both caps.
class CapsuleCollider : public Collider
{
public:
    CapsuleCollider() : Collider(Kind::Capsule) {}

    Vector3 center{0.0f};  ///< local metres
    float radius = 0.5f;   ///< local metres, > 0
    float height = 2.0f;   ///< local metres, caps included; below 2 × radius it is a sphere
    int direction = 1;     ///< axis: 0 = x, 1 = y, 2 = z
};

}  // namespace kb
