#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Math.h"

// The Bullet side of the physics layer. This header includes no Bullet header: the physics
// layer talks to the simulation only through these plain types and opaque handles.

namespace kb::bullet {

/// Surface values of one shape for body-to-body contacts (see PhysicMaterial).
struct Surface
{
    float friction = 0.6f;
    float bounciness = 0.0f;
    int frictionCombine = 0;  ///< 0 average, 1 minimum, 2 multiply, 3 maximum
    int bounceCombine = 0;

    bool operator==(const Surface&) const = default;
};

/// Geometry of one shape, already scaled to world size.
struct ShapeDesc
{
    enum class Type { Box, Sphere, Capsule, ConvexHull, TriangleMesh };
    Type type = Type::Box;
    Vector3 halfExtents{0.5f};  ///< box, metres
    float radius = 0.5f;        ///< sphere and capsule, metres
    float height = 0.0f;        ///< capsule: distance between the two cap centres, metres
    int axis = 1;               ///< capsule axis: 0 x, 1 y, 2 z
    // Meshes: vertices in the shape's frame, multiplied by `scale`. The arrays must stay
    // alive as long as the shape: `owner` holds them.
    Vector3 scale{1.0f};
    const Vector3* vertices = nullptr;
    int vertexCount = 0;
    const std::uint32_t* indices = nullptr;
    int indexCount = 0;
    std::shared_ptr<const void> owner;
};

/// Per-shape filter data, refreshed by the physics layer before every step.
struct ShapeFilter
{
    int layer = 0;
    bool isTrigger = false;

    bool operator==(const ShapeFilter&) const = default;
};

struct Shape;   ///< one collider's geometry; its `user` pointer names the collider
struct Object;  ///< a static or trigger collision object with one shape
struct Body;    ///< a rigid body with a compound of child shapes

/// One child of a body's compound, in the body frame (object position and rotation, no scale).
struct BodyChild
{
    Shape* shape = nullptr;
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// Accepts or rejects a shape for a query.
class QueryFilter
{
public:
    virtual ~QueryFilter() = default;
    virtual bool Accept(void* shapeUser) const = 0;
    /// A body left out of the query as a whole before any of its shapes is tested (null for
    /// none). Accept must reject every shape of that body.
    virtual const Body* SkippedBody() const { return nullptr; }
};

/// What a ray that comes back around the same place every step (a wheel's suspension ray) keeps
/// between its queries: the fixed objects around it, so the next ray there tests those instead
/// of walking the world's tree. Owned by the caller; value-initialised it holds nothing.
struct RayNeighbourhood
{
    static constexpr int CAPACITY = 8;
    Vector3 min{0.0f};
    Vector3 max{0.0f};
    std::uint64_t fixedVersion = 0;  ///< the world's fixed objects as the list was made; 0: none
    int count = 0;                   ///< -1: too many, or one Bullet must test in the tree's order
    const void* objects[CAPACITY] = {};
};

struct QueryHit
{
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float fraction = 1.0f;  ///< 0..1 along the query
    void* user = nullptr;   ///< the shape's user pointer
    int triangleIndex = -1;
};

/// One contact point of a touching (or nearly touching) shape pair after a step.
struct ContactData
{
    void* userA = nullptr;
    void* userB = nullptr;
    Vector3 pointOnA{0.0f};
    Vector3 pointOnB{0.0f};
    Vector3 normalOnB{0.0f};  ///< unit, points from B towards A
    float distance = 0.0f;    ///< metres, negative when overlapping
    float impulse = 0.0f;     ///< N·s the solver applied along the normal
};

class ContactSink
{
public:
    virtual ~ContactSink() = default;
    virtual void OnContact(const ContactData& contact) = 0;
};

enum class ForceKind { Force, Acceleration, Impulse, VelocityChange };

/// One Bullet dynamics world. Stepping is exactly one solver step of the given length.
class World
{
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void SetGravity(const Vector3& gravity);
    /// collides[a] bit b set when layers a and b collide.
    void SetLayerMatrix(const std::uint32_t* collides32);

    // Shapes.
    /// Null when the geometry is unusable (empty mesh, non-finite sizes).
    Shape* CreateShape(const ShapeDesc& desc, void* user);
    void DestroyShape(Shape* shape);
    void SetShapeFilter(Shape* shape, const ShapeFilter& filter);
    void SetShapeSurface(Shape* shape, const Surface& surface);

    // Static and trigger objects. `ownerBody` (may be null) is the body a trigger moves with:
    // it never touches that body.
    Object* CreateObject(Shape* shape, const Vector3& position, const Quaternion& rotation,
                         bool isTrigger, Body* ownerBody);
    void DestroyObject(Object* object);
    void SetObjectPose(Object* object, const Vector3& position, const Quaternion& rotation);
    void GetObjectBounds(const Object* object, Vector3& min, Vector3& max) const;

    // Bodies. Poses are of the object frame; the body turns about its centre of mass, which
    // sits at `centerOfMass` in that frame.
    Body* CreateBody(const Vector3& position, const Quaternion& rotation);
    void DestroyBody(Body* body);
    /// Replaces the compound; `centerOfMass` in the body frame. Keeps pose and velocities.
    void SetBodyShape(Body* body, const BodyChild* children, int count,
                      const Vector3& centerOfMass);
    /// Volume-weighted centre of the children, body frame (zero without children).
    static Vector3 AutomaticCenterOfMass(const BodyChild* children, int count);
    void SetBodyCenterOfMass(Body* body, const Vector3& centerOfMass);
    Vector3 BodyCenterOfMass(const Body* body) const;
    void SetBodyMass(Body* body, float mass, bool isKinematic);
    void SetBodyDamping(Body* body, float linearFactor, float angularFactor);
    void SetBodyGravity(Body* body, const Vector3& gravity);
    void GetBodyBounds(const Body* body, Vector3& min, Vector3& max) const;

    void GetBodyPose(const Body* body, Vector3& position, Quaternion& rotation) const;
    /// Teleport: pose set at once, velocities kept (zeroed for kinematic bodies).
    void SetBodyPose(Body* body, const Vector3& position, const Quaternion& rotation);
    /// Kinematic bodies travel to this pose during the next step.
    void SetKinematicTarget(Body* body, const Vector3& position, const Quaternion& rotation);
    Vector3 BodyWorldCenterOfMass(const Body* body) const;

    Vector3 BodyVelocity(const Body* body) const;
    Vector3 BodyAngularVelocity(const Body* body) const;
    void SetBodyVelocity(Body* body, const Vector3& velocity);
    void SetBodyAngularVelocity(Body* body, const Vector3& angularVelocity);
    Vector3 BodyPointVelocity(const Body* body, const Vector3& worldPoint) const;
    void ClampBodyAngularSpeed(Body* body, float maxSpeed);

    void AddBodyForce(Body* body, const Vector3& force, ForceKind kind);
    /// `wake` false leaves a sleeping body asleep (and does not restart its rest timer).
    void AddBodyForceAt(Body* body, const Vector3& force, const Vector3& worldPoint,
                        ForceKind kind, bool wake = true);
    void AddBodyTorque(Body* body, const Vector3& torque, ForceKind kind);

    bool IsBodySleeping(const Body* body) const;
    void SleepBody(Body* body);
    void WakeBody(Body* body);

    // Stepping and results.
    void Step(float seconds);
    /// Every contact point of the last step with distance <= maxDistance: manifold points for
    /// solid pairs; for a trigger and a convex shape one point from a fresh test of the two
    /// shapes at their poses after the step (triggers against meshes keep manifold points).
    void ReportContacts(float maxDistance, ContactSink& sink) const;

    // Queries. `filter` decides per shape; shapes the query starts inside are not reported.
    bool RayCast(const Vector3& from, const Vector3& to, const QueryFilter& filter,
                 QueryHit& hit) const;
    /// RayCast with the same result, for a ray that comes back around the same place: the fixed
    /// objects come from `around` (refilled when the ray leaves it or fixed objects change).
    bool RayCastNear(const Vector3& from, const Vector3& to, const QueryFilter& filter,
                     QueryHit& hit, RayNeighbourhood& around) const;
    bool SphereCast(const Vector3& from, const Vector3& to, float radius,
                    const QueryFilter& filter, QueryHit& hit) const;

    int objectCount() const;
    int bodyCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace kb::bullet
