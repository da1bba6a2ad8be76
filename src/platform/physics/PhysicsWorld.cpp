#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsDispatch.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace kb {

namespace {

// A collision pair that touched last step keeps touching while its closest points stay this
// close; a new pair needs a real overlap. Resting contacts hover around zero distance, and
// without the band a box lying on the ground would flicker between exit and enter.
constexpr float STAY_TOLERANCE = 0.01f;
// Queries never reach further than this (an infinite ray has no end point).
constexpr float MAX_QUERY_DISTANCE = 100000.0f;

enum EventList { TRIGGER_ENTER, TRIGGER_EXIT, COLLISION_ENTER, COLLISION_STAY, COLLISION_EXIT };

bool PoseDiffers(const Vector3& p0, const Quaternion& q0, const Vector3& p1, const Quaternion& q1)
{
    const Vector3 d = p0 - p1;
    if (glm::dot(d, d) > 1e-10f)
        return true;
    return std::abs(glm::dot(q0, q1)) < 1.0f - 1e-7f;
}

std::uintptr_t ParentChain(const Transform& transform)
{
    std::uintptr_t h = 0;
    for (const Transform* t = transform.parent(); t != nullptr; t = t->parent())
        h = h * 1000003u ^ reinterpret_cast<std::uintptr_t>(t);
    return h;
}

float MaxAbs(const Vector3& v)
{
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

/// World pose of a collider's shape: the object's pose moved to the collider's centre.
void ShapePose(const Collider& c, Vector3& position, Quaternion& rotation)
{
    const Transform& t = c.transform();
    rotation = t.rotation();
    switch (c.kind())
    {
    case Collider::Kind::Box: position = t.TransformPoint(static_cast<const BoxCollider&>(c).center); break;
    case Collider::Kind::Sphere: position = t.TransformPoint(static_cast<const SphereCollider&>(c).center); break;
    case Collider::Kind::Capsule: position = t.TransformPoint(static_cast<const CapsuleCollider&>(c).center); break;
    case Collider::Kind::Mesh:
    case Collider::Kind::Wheel: position = t.position(); break;
    }
}

ColliderShapeKey MakeKey(const Collider& c, bool hasBody)
{
    ColliderShapeKey key;
    key.kind = int(c.kind());
    key.isTrigger = c.isTrigger;
    key.scale = glm::abs(c.transform().lossyScale());
    switch (c.kind())
    {
    case Collider::Kind::Box:
    {
        const auto& box = static_cast<const BoxCollider&>(c);
        key.center = box.center;
        key.size = box.size;
        break;
    }
    case Collider::Kind::Sphere:
    {
        const auto& sphere = static_cast<const SphereCollider&>(c);
        key.center = sphere.center;
        key.radius = sphere.radius;
        break;
    }
    case Collider::Kind::Capsule:
    {
        const auto& capsule = static_cast<const CapsuleCollider&>(c);
        key.center = capsule.center;
        key.radius = capsule.radius;
        key.height = capsule.height;
        key.direction = capsule.direction;
        break;
    }
    case Collider::Kind::Mesh:
    {
        const auto& mesh = static_cast<const MeshCollider&>(c);
        key.mesh = mesh.sharedMesh.get();
        key.isHull = mesh.convex || hasBody;
        break;
    }
    case Collider::Kind::Wheel: break;
    }
    return key;
}

/// Shape geometry in world size; false when the collider's values cannot make a shape.
bool MakeSpec(const Collider& c, const ColliderShapeKey& key, bullet::ShapeSpec& desc,
              std::string& problem)
{
    const Vector3 s = key.scale;
    switch (c.kind())
    {
    case Collider::Kind::Box:
        desc.type = bullet::ShapeSpec::Type::Box;
        desc.halfExtents = 0.5f * glm::abs(key.size) * s;
        if (!(desc.halfExtents.x > 0.0f && desc.halfExtents.y > 0.0f && desc.halfExtents.z > 0.0f))
            problem = "size must be positive on every axis";
        break;
    case Collider::Kind::Sphere:
        desc.type = bullet::ShapeSpec::Type::Sphere;
        desc.radius = std::abs(key.radius) * MaxAbs(s);
        if (!(desc.radius > 0.0f))
            problem = "radius must be positive";
        break;
    case Collider::Kind::Capsule:
    {
        const int axis = std::clamp(key.direction, 0, 2);
        const float axisScale = s[axis];
        const float sideScale = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        desc.type = bullet::ShapeSpec::Type::Capsule;
        desc.axis = axis;
        desc.radius = std::abs(key.radius) * sideScale;
        desc.height = std::max(0.0f, std::abs(key.height) * axisScale - 2.0f * desc.radius);
        if (!(desc.radius > 0.0f))
            problem = "radius must be positive";
        break;
    }
    case Collider::Kind::Mesh:
    {
        const auto& mc = static_cast<const MeshCollider&>(c);
        const CollisionMesh* mesh = mc.sharedMesh.get();
        if (mesh == nullptr || mesh->vertices.empty())
        {
            problem = "sharedMesh is missing or has no vertices";
            break;
        }
        desc.type = key.isHull ? bullet::ShapeSpec::Type::ConvexHull
                               : bullet::ShapeSpec::Type::TriangleMesh;
        desc.scale = s;
        desc.vertices = mesh->vertices.data();
        desc.vertexCount = int(mesh->vertices.size());
        desc.indices = mesh->indices.data();
        desc.indexCount = int(mesh->indices.size() / 3 * 3);
        desc.owner = mc.sharedMesh;
        if (!key.isHull && desc.indexCount < 3)
            problem = "sharedMesh has no triangles";
        break;
    }
    case Collider::Kind::Wheel: problem = "wheel colliders have no shape"; break;
    }
    return problem.empty();
}

bullet::Surface SurfaceOf(const Collider& c)
{
    bullet::Surface surface;
    if (const PhysicMaterial* m = c.sharedMaterial.get())
    {
        surface.friction = std::max(0.0f, m->dynamicFriction);
        surface.bounciness = std::clamp(m->bounciness, 0.0f, 1.0f);
        surface.frictionCombine = int(m->frictionCombine);
        surface.bounceCombine = int(m->bounceCombine);
    }
    return surface;
}

/// Query filter: layer mask, triggers, and optionally one body's own colliders left out.
class MaskFilter : public bullet::QueryFilter
{
public:
    MaskFilter(const PhysicsWorld::Impl& impl, std::uint32_t mask, bool hitTriggers, int skipBody)
        : m_impl(impl), m_mask(mask), m_hitTriggers(hitTriggers), m_skipBody(skipBody)
    {
    }

    bool Accept(void* user) const override
    {
        const auto* c = static_cast<const Collider*>(user);
        // Layers are read live, so moving colliders to another layer around a query works.
        const int layer = c->gameObject().layer();
        if ((m_mask & (1u << layer)) == 0)
            return false;
        if (c->isTrigger && !m_hitTriggers)
            return false;
        return m_skipBody < 0 || m_impl.BodyOf(c) != m_skipBody;
    }

    const bullet::Body* SkippedBody() const override
    {
        return m_skipBody >= 0 ? m_impl.bodies[std::size_t(m_skipBody)].body : nullptr;
    }

private:
    const PhysicsWorld::Impl& m_impl;
    std::uint32_t m_mask;
    bool m_hitTriggers;
    int m_skipBody;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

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
    for (std::size_t i = 0; i < impl.colliders.size(); ++i)
    {
        Collider* c = impl.colliders[i].collider;
        if (c != nullptr && &c->gameObject().scene() != m_scene)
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

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask, QueryTriggerInteraction triggers)
{
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f) || !std::isfinite(length))
        return false;
    m_impl->SyncStructure();
    const float reach = std::min(maxDistance, MAX_QUERY_DISTANCE);
    const Vector3 dir = direction / length;
    MaskFilter filter(*m_impl, std::uint32_t(layerMask), PhysicsSettings::HitsTriggers(triggers), -1);
    bullet::QueryHit q;
    if (!m_impl->backend.RayCast(origin, origin + dir * reach, filter, q))
        return false;
    hit.point = q.point;
    hit.normal = q.normal;
    hit.distance = q.fraction * reach;
    hit.collider = static_cast<Collider*>(q.user);
    hit.triangleIndex = q.triangleIndex;
    return true;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              RaycastHit& hit, float maxDistance, int layerMask,
                              QueryTriggerInteraction triggers)
{
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f) || !(radius > 0.0f) || !std::isfinite(length))
        return false;
    m_impl->SyncStructure();
    const float reach = std::min(maxDistance, MAX_QUERY_DISTANCE);
    const Vector3 dir = direction / length;
    MaskFilter filter(*m_impl, std::uint32_t(layerMask), PhysicsSettings::HitsTriggers(triggers), -1);
    bullet::QueryHit q;
    if (!m_impl->backend.SphereCast(origin, origin + dir * reach, radius, filter, q))
        return false;
    hit.point = q.point;
    hit.normal = q.normal;
    hit.distance = q.fraction * reach;
    hit.collider = static_cast<Collider*>(q.user);
    hit.triangleIndex = q.triangleIndex;
    return true;
}

namespace {
/// A free slot of a table: the last one freed, else a new one at the end.
template <class Slot>
int AcquireSlot(std::vector<Slot>& slots, std::vector<int>& freeSlots)
{
    if (!freeSlots.empty())
    {
        const int index = freeSlots.back();
        freeSlots.pop_back();
        return index;
    }
    slots.emplace_back();
    return int(slots.size()) - 1;
}
}  // namespace

void PhysicsWorld::Register(Collider& collider)
{
    Impl& impl = *m_impl;
    const int index = AcquireSlot(impl.colliders, impl.freeColliders);
    ColliderSlot& slot = impl.colliders[std::size_t(index)];
    slot = ColliderSlot{};
    slot.collider = &collider;
    slot.serial = impl.nextSerial++;
    slot.parentChain = ParentChain(collider.transform());
    collider.m_world = this;
    collider.m_index = index;
    collider.m_serial = slot.serial;
    impl.SetColliderBody(index, impl.ResolveBody(collider));
    impl.pendingBuild.push_back(index);
}

void PhysicsWorld::Unregister(Collider& collider)
{
    Impl& impl = *m_impl;
    const int index = collider.m_index;
    if (index < 0 || impl.colliders[std::size_t(index)].isLeaving)
        return;
    impl.colliders[std::size_t(index)].isLeaving = true;
    // The collider still counts as part of its body while its exits are delivered, so the
    // body's object hears them too.
    impl.ExitPairsOf(collider);
    impl.SetColliderBody(index, -1);
    impl.DestroyColliderSimulation(index);
    impl.colliders[std::size_t(index)] = ColliderSlot{};
    impl.freeColliders.push_back(index);
    collider.m_world = nullptr;
    collider.m_index = -1;
}

void PhysicsWorld::Register(Rigidbody& body)
{
    Impl& impl = *m_impl;
    const int index = AcquireSlot(impl.bodies, impl.freeBodies);
    BodySlot& slot = impl.bodies[std::size_t(index)];
    slot = BodySlot{};
    slot.rigidbody = &body;
    const Transform& t = body.transform();
    slot.writtenPosition = t.position();
    slot.writtenRotation = t.rotation();
    slot.body = impl.backend.CreateBody(slot.writtenPosition, slot.writtenRotation);
    impl.backend.SetBodyMass(slot.body, body.m_mass, body.m_isKinematic);
    slot.builtMass = body.m_mass;
    slot.builtKinematic = body.m_isKinematic;
    impl.backend.SetBodyVelocity(slot.body, body.m_pendingVelocity);
    impl.backend.SetBodyAngularVelocity(slot.body, body.m_pendingAngularVelocity);
    body.m_world = this;
    body.m_index = index;
    // Colliders on and below the body (and bodies further down) re-sort themselves.
    impl.reresolveAll = true;
}

void PhysicsWorld::Unregister(Rigidbody& body)
{
    Impl& impl = *m_impl;
    const int index = body.m_index;
    if (index < 0 || impl.bodies[std::size_t(index)].isLeaving)
        return;
    impl.bodies[std::size_t(index)].isLeaving = true;
    {
        BodySlot& slot = impl.bodies[std::size_t(index)];
        body.m_pendingVelocity = impl.backend.BodyVelocity(slot.body);
        body.m_pendingAngularVelocity = impl.backend.BodyAngularVelocity(slot.body);
    }
    // Its colliders leave the body: what they touched ends now (they come back as static
    // colliders or as part of another body at the next step).
    for (std::size_t i = 0; i < impl.colliders.size(); ++i)
        if (impl.colliders[i].collider != nullptr && impl.colliders[i].body == index)
            impl.ExitPairsOf(*impl.colliders[i].collider);
    for (std::size_t i = 0; i < impl.colliders.size(); ++i)
        if (impl.colliders[i].collider != nullptr && impl.colliders[i].body == index)
            impl.SetColliderBody(int(i), -1);
    impl.backend.DestroyBody(impl.bodies[std::size_t(index)].body);
    impl.bodies[std::size_t(index)] = BodySlot{};
    impl.freeBodies.push_back(index);
    body.m_world = nullptr;
    body.m_index = -1;
    impl.reresolveAll = true;
}

// ---------------------------------------------------------------------------------------------
// Structure

int PhysicsWorld::Impl::BodyOf(const Collider* collider) const
{
    if (collider == nullptr || collider->m_world != &world || collider->m_index < 0)
        return -1;
    return colliders[std::size_t(collider->m_index)].body;
}

int PhysicsWorld::Impl::ResolveBody(const Collider& collider) const
{
    for (const Transform* t = &collider.transform(); t != nullptr; t = t->parent())
    {
        const Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>();
        if (rb != nullptr && rb->m_world == &world && rb->m_index >= 0 &&
            !bodies[std::size_t(rb->m_index)].isLeaving)
            return rb->m_index;
    }
    return -1;
}

void PhysicsWorld::Impl::SetColliderBody(int index, int body)
{
    ColliderSlot& slot = colliders[std::size_t(index)];
    if (slot.body == body)
        return;
    if (slot.body >= 0)
    {
        BodySlot& old = bodies[std::size_t(slot.body)];
        std::erase(old.wheels, index);
        if (slot.isChild)
            old.shapeDirty = true;
    }
    DestroyColliderSimulation(index);
    slot.body = body;
    if (body >= 0 && slot.collider->kind() == Collider::Kind::Wheel)
        bodies[std::size_t(body)].wheels.push_back(index);
    if (!slot.needsBuild)
    {
        slot.needsBuild = true;
        pendingBuild.push_back(index);
    }
}

void PhysicsWorld::Impl::DestroyColliderSimulation(int index)
{
    ColliderSlot& slot = colliders[std::size_t(index)];
    if (slot.object != nullptr)
    {
        backend.DestroyObject(slot.object);
        slot.object = nullptr;
    }
    if (slot.isChild)
    {
        // The compound still points at the shape: rebuild it without this child right away.
        const int body = slot.body;
        slot.isChild = false;
        if (body >= 0)
        {
            bodies[std::size_t(body)].shapeDirty = true;
            RebuildBodyShape(body);
        }
    }
    if (slot.shape != nullptr)
    {
        backend.DestroyShape(slot.shape);
        slot.shape = nullptr;
    }
}

void PhysicsWorld::Impl::BuildCollider(int index)
{
    DestroyColliderSimulation(index);
    ColliderSlot& slot = colliders[std::size_t(index)];
    Collider& c = *slot.collider;
    slot.needsBuild = false;
    slot.key = MakeKey(c, slot.body >= 0);
    if (c.kind() == Collider::Kind::Wheel)
        return;
    bullet::ShapeSpec desc;
    std::string problem;
    if (MakeSpec(c, slot.key, desc, problem))
        slot.shape = backend.CreateShape(desc, &c);
    if (slot.shape == nullptr)
    {
        if (!slot.hasWarned)
            Log::Warning("physics", "collider on \"" + c.gameObject().name + "\" has no shape: " +
                                        (problem.empty() ? "its values are not usable" : problem));
        slot.hasWarned = true;
        return;
    }
    backend.SetShapeFilter(slot.shape, {c.gameObject().layer(), c.isTrigger});
    backend.SetShapeSurface(slot.shape, SurfaceOf(c));
    Vector3 position;
    Quaternion rotation;
    ShapePose(c, position, rotation);
    if (slot.body >= 0 && !c.isTrigger)
    {
        const Transform& bt = bodies[std::size_t(slot.body)].rigidbody->transform();
        const Quaternion inv = glm::inverse(bt.rotation());
        slot.builtPosition = inv * (position - bt.position());
        slot.builtRotation = inv * rotation;
        slot.isChild = true;
        bodies[std::size_t(slot.body)].shapeDirty = true;
    }
    else
    {
        slot.builtPosition = position;
        slot.builtRotation = rotation;
        slot.object = backend.CreateObject(slot.shape, position, rotation, c.isTrigger,
                                           slot.body >= 0 ? bodies[std::size_t(slot.body)].body
                                                          : nullptr);
    }
}

void PhysicsWorld::Impl::RebuildBodyShape(int index)
{
    BodySlot& b = bodies[std::size_t(index)];
    b.shapeDirty = false;
    childScratch.clear();
    for (const ColliderSlot& s : colliders)
        if (s.collider != nullptr && s.body == index && s.isChild && s.shape != nullptr)
            childScratch.push_back({s.shape, s.builtPosition, s.builtRotation});
    const Rigidbody& rb = *b.rigidbody;
    const Vector3 com = rb.m_hasCustomCenterOfMass
                            ? rb.m_customCenterOfMass
                            : bullet::World::AutomaticCenterOfMass(childScratch.data(),
                                                                  int(childScratch.size()));
    const Vector3 velocity = backend.BodyVelocity(b.body);
    const Vector3 angular = backend.BodyAngularVelocity(b.body);
    backend.SetBodyShape(b.body, childScratch.data(), int(childScratch.size()), com);
    backend.SetBodyVelocity(b.body, velocity);
    backend.SetBodyAngularVelocity(b.body, angular);
}

void PhysicsWorld::Impl::SyncStructure()
{
    if (reresolveAll)
    {
        reresolveAll = false;
        for (std::size_t i = 0; i < colliders.size(); ++i)
        {
            ColliderSlot& s = colliders[i];
            if (s.collider == nullptr || s.isLeaving)
                continue;
            s.parentChain = ParentChain(s.collider->transform());
            SetColliderBody(int(i), ResolveBody(*s.collider));
        }
    }
    for (std::size_t k = 0; k < pendingBuild.size(); ++k)
    {
        const int i = pendingBuild[k];
        const ColliderSlot& s = colliders[std::size_t(i)];
        if (s.collider != nullptr && s.needsBuild && !s.isLeaving)
            BuildCollider(i);
    }
    pendingBuild.clear();
    for (std::size_t b = 0; b < bodies.size(); ++b)
        if (bodies[b].rigidbody != nullptr && bodies[b].shapeDirty)
            RebuildBodyShape(int(b));
}

void PhysicsWorld::Impl::SyncCollider(int index)
{
    ColliderSlot& slot = colliders[std::size_t(index)];
    Collider& c = *slot.collider;
    const std::uintptr_t chain = ParentChain(c.transform());
    if (chain != slot.parentChain)
    {
        slot.parentChain = chain;
        SetColliderBody(index, ResolveBody(c));
    }
    if (c.kind() == Collider::Kind::Wheel)
    {
        if (slot.body < 0 && !slot.hasWarned)
            Log::Warning("physics", "wheel collider on \"" + c.gameObject().name +
                                        "\" has no Rigidbody on its object or above it; it does nothing");
        slot.hasWarned = slot.body < 0;
        return;
    }
    if (slot.needsBuild || !(MakeKey(c, slot.body >= 0) == slot.key))
    {
        BuildCollider(index);
        return;
    }
    if (slot.shape == nullptr)
        return;
    backend.SetShapeFilter(slot.shape, {c.gameObject().layer(), c.isTrigger});
    backend.SetShapeSurface(slot.shape, SurfaceOf(c));
    Vector3 position;
    Quaternion rotation;
    ShapePose(c, position, rotation);
    if (slot.isChild)
    {
        BodySlot& b = bodies[std::size_t(slot.body)];
        const Transform& bt = b.rigidbody->transform();
        const Quaternion inv = glm::inverse(bt.rotation());
        const Vector3 rel = inv * (position - bt.position());
        const Quaternion relRot = inv * rotation;
        // Children move with the body; only a change of their place on it rebuilds the compound.
        // The tolerance absorbs the rounding of the body's own pose.
        if (glm::length(rel - slot.builtPosition) > 1e-4f ||
            std::abs(glm::dot(relRot, slot.builtRotation)) < 1.0f - 1e-6f)
        {
            slot.builtPosition = rel;
            slot.builtRotation = relRot;
            b.shapeDirty = true;
        }
    }
    else if (slot.object != nullptr &&
             PoseDiffers(position, rotation, slot.builtPosition, slot.builtRotation))
    {
        slot.builtPosition = position;
        slot.builtRotation = rotation;
        backend.SetObjectPose(slot.object, position, rotation);
    }
}

void PhysicsWorld::Impl::SyncBody(int index, float stepSeconds)
{
    BodySlot& b = bodies[std::size_t(index)];
    Rigidbody& rb = *b.rigidbody;
    if (b.shapeDirty)
        RebuildBodyShape(index);
    if (b.builtMass != rb.m_mass || b.builtKinematic != rb.m_isKinematic)
    {
        backend.SetBodyMass(b.body, rb.m_mass, rb.m_isKinematic);
        b.builtMass = rb.m_mass;
        b.builtKinematic = rb.m_isKinematic;
    }
    if (b.builtDrag != rb.m_drag || b.builtAngularDrag != rb.m_angularDrag ||
        b.builtStep != stepSeconds)
    {
        // The engine's drag shrinks the velocity by 1 / (1 + drag·dt) per step; Bullet
        // multiplies by (1 - d)^dt, so d follows from the step length.
        auto factor = [stepSeconds](float drag) {
            if (stepSeconds <= 0.0f || drag <= 0.0f)
                return 0.0f;
            return 1.0f - std::pow(1.0f + drag * stepSeconds, -1.0f / stepSeconds);
        };
        backend.SetBodyDamping(b.body, factor(rb.m_drag), factor(rb.m_angularDrag));
        b.builtDrag = rb.m_drag;
        b.builtAngularDrag = rb.m_angularDrag;
        b.builtStep = stepSeconds;
    }
    const Vector3 gravity = rb.m_useGravity ? Physics::gravity() : Vector3(0.0f);
    if (gravity != b.builtGravity)
    {
        backend.SetBodyGravity(b.body, gravity);
        b.builtGravity = gravity;
    }
    const Transform& t = rb.transform();
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    if (PoseDiffers(p, q, b.writtenPosition, b.writtenRotation))
    {
        // Moved by game code since the last step: teleport.
        backend.SetBodyPose(b.body, p, q);
        b.writtenPosition = p;
        b.writtenRotation = q;
    }
    if (!b.builtKinematic && (b.hasMovePosition || b.hasMoveRotation))
    {
        backend.SetBodyPose(b.body, b.hasMovePosition ? b.movePosition : p,
                            b.hasMoveRotation ? b.moveRotation : q);
        b.hasMovePosition = b.hasMoveRotation = false;
    }
}

void PhysicsWorld::Impl::SyncAll(float stepSeconds)
{
    SyncStructure();
    world.MigrateMovedObjects();
    for (std::size_t i = 0; i < colliders.size(); ++i)
        if (colliders[i].collider != nullptr)
            SyncCollider(int(i));
    SyncStructure();
    for (std::size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i].rigidbody != nullptr)
            SyncBody(int(i), stepSeconds);
}

// ---------------------------------------------------------------------------------------------
// Wheels

void PhysicsWorld::Impl::ComputeSprungMasses(int index)
{
    BodySlot& b = bodies[std::size_t(index)];
    const int n = int(b.wheels.size());
    if (n == 0)
        return;
    const float mass = b.rigidbody->m_mass;
    Vector3 bodyPosition;
    Quaternion bodyRotation;
    backend.GetBodyPose(b.body, bodyPosition, bodyRotation);
    const Vector3 com = backend.BodyCenterOfMass(b.body);
    const Quaternion inv = glm::inverse(bodyRotation);
    // The masses m_i sum to the body's mass and balance about the centre of mass in the
    // body's ground plane (x, z): A·m = (M, 0, 0) with rows 1, x_i, z_i. With more wheels
    // than constraints, the solution closest to an even share is taken (least norm).
    sprungScratch.resize(std::size_t(3 * n));
    double* x = sprungScratch.data();
    double* z = x + n;
    double* shares = z + n;
    const int count = n;
    for (int i = 0; i < count; ++i)
    {
        const WheelCollider& w = static_cast<const WheelCollider&>(*colliders[std::size_t(b.wheels[std::size_t(i)])].collider);
        const Vector3 local = inv * (w.transform().TransformPoint(w.center) - bodyPosition) - com;
        x[i] = local.x;
        z[i] = local.z;
    }
    const double even = double(mass) / count;
    double lambda[3] = {0.0, 0.0, 0.0};
    bool solved = false;
    {
        double sx = 0, sz = 0, sxx = 0, szz = 0, sxz = 0;
        for (int i = 0; i < count; ++i)
        {
            sx += x[i];
            sz += z[i];
            sxx += x[i] * x[i];
            szz += z[i] * z[i];
            sxz += x[i] * z[i];
        }
        // Residual of the even share: (0, -Σx·even, -Σz·even).
        const double r[3] = {0.0, -sx * even, -sz * even};
        const double m[3][3] = {{double(count), sx, sz}, {sx, sxx, sxz}, {sz, sxz, szz}};
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        const double scale = std::max(1e-9, sxx * szz);
        if (count >= 3 && std::abs(det) > 1e-9 * scale * count)
        {
            // Cramer's rule.
            for (int k = 0; k < 3; ++k)
            {
                double mk[3][3];
                for (int row = 0; row < 3; ++row)
                    for (int col = 0; col < 3; ++col)
                        mk[row][col] = col == k ? r[row] : m[row][col];
                lambda[k] = (mk[0][0] * (mk[1][1] * mk[2][2] - mk[1][2] * mk[2][1]) -
                             mk[0][1] * (mk[1][0] * mk[2][2] - mk[1][2] * mk[2][0]) +
                             mk[0][2] * (mk[1][0] * mk[2][1] - mk[1][1] * mk[2][0])) /
                            det;
            }
            solved = true;
        }
        else
        {
            // Wheels in a line: balance along the line's longer spread only.
            const bool useZ = szz - sz * sz / count >= sxx - sx * sx / count;
            const double s1 = useZ ? sz : sx;
            const double s2 = useZ ? szz : sxx;
            const double d2 = count * s2 - s1 * s1;
            if (count >= 2 && std::abs(d2) > 1e-12)
            {
                const double rr = useZ ? r[2] : r[1];
                lambda[0] = (-s1 * rr) / d2;
                const double l1 = (count * rr) / d2;
                lambda[useZ ? 2 : 1] = l1;
                solved = true;
            }
        }
    }
    // With the centre of mass outside the wheels some shares come out negative: those wheels
    // carry nothing and the others share the whole mass in proportion.
    double total = 0.0;
    for (int i = 0; i < count; ++i)
    {
        shares[i] = std::max(0.0, solved ? even + lambda[0] + lambda[1] * x[i] + lambda[2] * z[i] : even);
        total += shares[i];
    }
    for (int i = 0; i < n; ++i)
    {
        auto& w = static_cast<WheelCollider&>(*colliders[std::size_t(b.wheels[std::size_t(i)])].collider);
        w.m_sprungMass = total > 0.0 ? float(shares[i] * mass / total) : 0.0f;
    }
}

void PhysicsWorld::Impl::SimulateWheels(int index)
{
    if (bodies[std::size_t(index)].wheels.empty())
        return;
    ComputeSprungMasses(index);
    BodySlot& b = bodies[std::size_t(index)];
    bool keepAwake = false;
    for (int w : b.wheels)
        keepAwake |= static_cast<const WheelCollider&>(*colliders[std::size_t(w)].collider).motorTorque != 0.0f;
    if (keepAwake)
        backend.WakeBody(b.body);
    bool isSleeping = backend.IsBodySleeping(b.body);
    for (int w : b.wheels)
    {
        auto& wheel = static_cast<WheelCollider&>(*colliders[std::size_t(w)].collider);
        const Transform& t = wheel.transform();
        const Vector3 up = t.up();
        const Vector3 centre = t.TransformPoint(wheel.center);
        const float travel = std::max(0.0f, wheel.suspensionDistance);
        const float radius = std::max(0.0f, wheel.radius);
        const float reach = travel + radius;
        const int layer = wheel.gameObject().layer();
        MaskFilter filter(*this, PhysicsSettings::CollisionMask(layer), false, index);
        bullet::QueryHit q;
        const bool grounded = reach > 0.0f && backend.RayCast(centre, centre - up * reach, filter, q);
        auto* ground = grounded ? static_cast<Collider*>(q.user) : nullptr;
        if (isSleeping)
        {
            // A sleeping body keeps its ground hits; if what is under a wheel changed (the
            // ground went away, or another collider came), the body wakes and carries on.
            if (grounded == wheel.m_isGrounded && ground == wheel.m_hit.collider)
                continue;
            backend.WakeBody(b.body);
            isSleeping = false;
        }
        if (!grounded)
        {
            wheel.m_isGrounded = false;
            wheel.m_compression = 0.0f;
            wheel.m_hit = WheelHit{};
            continue;
        }
        const float distance = q.fraction * reach;
        const float compression = std::clamp(reach - distance, 0.0f, travel);
        const int groundBody = BodyOf(ground);
        const Vector3 groundVelocity = groundBody >= 0
                                           ? backend.BodyPointVelocity(bodies[std::size_t(groundBody)].body, q.point)
                                           : Vector3(0.0f);
        const Vector3 relative = backend.BodyPointVelocity(b.body, q.point) - groundVelocity;
        const float compressionSpeed = -glm::dot(relative, up);
        const JointSpring& spring = wheel.suspensionSpring;
        const float force = std::max(0.0f, spring.spring * compression + spring.damper * compressionSpeed);
        if (force > 0.0f)
        {
            // The force acts along the ground normal, as a tyre's contact pushes: along the
            // tilted strut of a pitched or rolled body it would have a part in the ground plane
            // that pushes a parked car along (a 0.5 degree pitch gives ~100 N on a 1,150 kg car),
            // which only the game's tire forces could hold, and only while the car creeps.
            const Vector3 push = q.normal * force;
            // No wake-up: a car standing on its springs must still be able to fall asleep.
            backend.AddBodyForceAt(b.body, push, q.point, bullet::ForceKind::Force, false);
            if (groundBody >= 0 && !bodies[std::size_t(groundBody)].builtKinematic)
                backend.AddBodyForceAt(bodies[std::size_t(groundBody)].body, -push, q.point,
                                       bullet::ForceKind::Force, false);
        }
        const Vector3 steered = Quat::AngleAxis(wheel.steerAngle, up) * t.forward();
        Vector3 side = glm::cross(q.normal, steered);
        side = glm::dot(side, side) > 1e-12f ? glm::normalize(side) : t.right();
        WheelHit& hit = wheel.m_hit;
        hit.point = q.point;
        hit.normal = q.normal;
        hit.sidewaysDir = side;
        hit.forwardDir = glm::normalize(glm::cross(side, q.normal));
        hit.force = force;
        hit.forwardSlip = 0.0f;
        hit.sidewaysSlip = 0.0f;
        hit.collider = ground;
        wheel.m_isGrounded = true;
        wheel.m_compression = travel > 0.0f ? compression / travel : 1.0f;
    }
}

// ---------------------------------------------------------------------------------------------
// After the step

void PhysicsWorld::Impl::WriteBack()
{
    for (BodySlot& b : bodies)
    {
        if (b.rigidbody == nullptr)
            continue;
        Rigidbody& rb = *b.rigidbody;
        if (!b.builtKinematic)
        {
            if (backend.IsBodySleeping(b.body))
                continue;
            backend.ClampBodyAngularSpeed(b.body, std::max(rb.m_maxAngularVelocity, 0.0f));
        }
        Vector3 p;
        Quaternion q;
        backend.GetBodyPose(b.body, p, q);
        Transform& t = rb.transform();
        if (!PoseDiffers(p, q, b.writtenPosition, b.writtenRotation))
            continue;
        t.SetPositionAndRotation(p, q);
        // Keep what the transform reports (it renormalises and rounds through parents), so the
        // next step does not mistake the rounding for a teleport.
        b.writtenPosition = t.position();
        b.writtenRotation = t.rotation();
    }
}

void PhysicsWorld::Impl::OnContact(const bullet::ContactData& contact)
{
    auto* a = static_cast<Collider*>(contact.userA);
    auto* b = static_cast<Collider*>(contact.userB);
    if (a->m_world != &world || b->m_world != &world || a == b)
        return;
    PairContact pc;
    pc.point = 0.5f * (contact.pointOnA + contact.pointOnB);
    pc.normal = contact.normalOnB;
    if (b->m_serial < a->m_serial)
    {
        std::swap(a, b);
        pc.normal = -pc.normal;
    }
    pc.key = (std::uint64_t(a->m_serial) << 32) | b->m_serial;
    pc.a = a;
    pc.b = b;
    pc.sequence = int(rawContacts.size());
    pc.separation = contact.distance;
    pc.impulse = contact.impulse;
    rawContacts.push_back(pc);
}

void PhysicsWorld::Impl::CollectPairs()
{
    rawContacts.clear();
    backend.ReportContacts(STAY_TOLERANCE, *this);
    std::sort(rawContacts.begin(), rawContacts.end(), [](const PairContact& l, const PairContact& r) {
        return l.key != r.key ? l.key < r.key : l.sequence < r.sequence;
    });
    previousPairs.swap(pairs);
    pairs.clear();
    contacts.clear();
    std::size_t i = 0;
    while (i < rawContacts.size())
    {
        std::size_t j = i;
        float minSeparation = rawContacts[i].separation;
        while (j < rawContacts.size() && rawContacts[j].key == rawContacts[i].key)
            minSeparation = std::min(minSeparation, rawContacts[j++].separation);
        const std::uint64_t key = rawContacts[i].key;
        Collider* a = rawContacts[i].a;
        Collider* b = rawContacts[i].b;
        auto old = std::lower_bound(previousPairs.begin(), previousPairs.end(), key,
                                    [](const TouchPair& p, std::uint64_t k) { return p.key < k; });
        const bool hadPair = old != previousPairs.end() && old->key == key && !old->isDead;
        if (a != nullptr && b != nullptr)
        {
            // Trigger points are fresh overlap tests at the poses after the step, so a trigger
            // pair touches exactly while its shapes overlap.
            const bool isTrigger = a->isTrigger || b->isTrigger;
            const bool touching = minSeparation <= 0.0f ||
                                  (!isTrigger && hadPair && !old->isTrigger);
            if (touching)
            {
                TouchPair pair;
                pair.key = key;
                pair.a = a;
                pair.b = b;
                pair.isTrigger = isTrigger;
                pair.firstContact = int(contacts.size());
                for (std::size_t k = i; k < j; ++k)
                    contacts.push_back(rawContacts[k]);
                pair.contactCount = int(j - i);
                pairs.push_back(pair);
            }
        }
        i = j;
    }

    for (auto& list : eventPairs)
        list.clear();
    // Merge the two sorted lists: new pairs enter, lasting ones stay, vanished ones exit.
    std::size_t p = 0, n = 0;
    while (p < previousPairs.size() || n < pairs.size())
    {
        if (p < previousPairs.size() && previousPairs[p].isDead)
        {
            ++p;
            continue;
        }
        const bool hasOld = p < previousPairs.size();
        const bool hasNew = n < pairs.size();
        if (hasOld && hasNew && previousPairs[p].key == pairs[n].key &&
            previousPairs[p].isTrigger == pairs[n].isTrigger)
        {
            if (!pairs[n].isTrigger)
                eventPairs[COLLISION_STAY].push_back(int(n));
            ++p;
            ++n;
        }
        else if (hasNew && (!hasOld || pairs[n].key <= previousPairs[p].key) &&
                 !(hasOld && pairs[n].key == previousPairs[p].key))
        {
            eventPairs[pairs[n].isTrigger ? TRIGGER_ENTER : COLLISION_ENTER].push_back(int(n));
            ++n;
        }
        else
        {
            // Vanished, or the same pair changed between trigger and solid: exit the old one
            // now and let the new one enter.
            eventPairs[previousPairs[p].isTrigger ? TRIGGER_EXIT : COLLISION_EXIT].push_back(int(p));
            if (hasNew && pairs[n].key == previousPairs[p].key)
            {
                eventPairs[pairs[n].isTrigger ? TRIGGER_ENTER : COLLISION_ENTER].push_back(int(n));
                ++n;
            }
            ++p;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Notifications


Vector3 PhysicsWorld::Impl::StepPointVelocity(const Collider* collider, const Vector3& point) const
{
    const int body = BodyOf(collider);
    if (body < 0)
        return Vector3(0.0f);
    const BodySlot& b = bodies[std::size_t(body)];
    return b.stepVelocity + glm::cross(b.stepAngularVelocity, point - b.stepCenterOfMass);
}

Vector3 PhysicsWorld::Impl::CurrentVelocity(const Collider* collider) const
{
    const int body = BodyOf(collider);
    return body < 0 ? Vector3(0.0f) : backend.BodyVelocity(bodies[std::size_t(body)].body);
}

void PhysicsWorld::Impl::DeliverExit(const TouchPair& pair)
{
    if (pair.isTrigger)
    {
        PhysicsDispatch::TriggerExit(*pair.a, *pair.b);
        PhysicsDispatch::TriggerExit(*pair.b, *pair.a);
        return;
    }
    Collision collision;
    collision.relativeVelocity = CurrentVelocity(pair.a) - CurrentVelocity(pair.b);
    collision.thisCollider = pair.a;
    collision.collider = pair.b;
    collision.rigidbody = pair.b->attachedRigidbody();
    PhysicsDispatch::CollisionExit(*pair.a, collision);
    collision.relativeVelocity = -collision.relativeVelocity;
    collision.thisCollider = pair.b;
    collision.collider = pair.a;
    collision.rigidbody = pair.a->attachedRigidbody();
    PhysicsDispatch::CollisionExit(*pair.b, collision);
}

void PhysicsWorld::Impl::DeliverCollision(const TouchPair& pairRef, int hook)
{
    const std::size_t pairIndex = std::size_t(&pairRef - pairs.data());
    for (int side = 0; side < 2; ++side)
    {
        // A handler of the first side may have taken a collider out of the world, which
        // already delivered the pair's exit.
        const TouchPair& pair = pairs[pairIndex];
        if (pair.isDead)
            return;
        Collider* self = side == 0 ? pair.a : pair.b;
        Collider* other = side == 0 ? pair.b : pair.a;
        const float sign = side == 0 ? 1.0f : -1.0f;
        contactScratch.clear();
        Vector3 mean(0.0f);
        Vector3 impulse(0.0f);
        for (int k = 0; k < pair.contactCount; ++k)
        {
            const PairContact& pc = contacts[std::size_t(pair.firstContact + k)];
            ContactPoint cp;
            cp.point = pc.point;
            cp.normal = pc.normal * sign;
            cp.separation = pc.separation;
            cp.thisCollider = self;
            cp.otherCollider = other;
            contactScratch.push_back(cp);
            mean += pc.point;
            impulse += pc.normal * (pc.impulse * sign);
        }
        if (pair.contactCount > 0)
            mean /= float(pair.contactCount);
        Collision collision;
        collision.relativeVelocity = StepPointVelocity(self, mean) - StepPointVelocity(other, mean);
        collision.impulse = impulse;
        collision.thisCollider = self;
        collision.collider = other;
        collision.rigidbody = other->attachedRigidbody();
        collision.contacts = std::span<const ContactPoint>(contactScratch.data(), contactScratch.size());
        if (hook == COLLISION_ENTER)
            PhysicsDispatch::CollisionEnter(*self, collision);
        else
            PhysicsDispatch::CollisionStay(*self, collision);
    }
}

void PhysicsWorld::Impl::ExitPairsOf(const Collider& collider)
{
    for (std::size_t k = 0; k < pairs.size(); ++k)
    {
        if (pairs[k].isDead || (pairs[k].a != &collider && pairs[k].b != &collider))
            continue;
        pairs[k].isDead = true;
        const TouchPair pair = pairs[k];
        DeliverExit(pair);
    }
}

void PhysicsWorld::Impl::DeliverEvents()
{
    for (int index : eventPairs[TRIGGER_ENTER])
    {
        if (pairs[std::size_t(index)].isDead)
            continue;
        PhysicsDispatch::TriggerEnter(*pairs[std::size_t(index)].a, *pairs[std::size_t(index)].b);
        if (pairs[std::size_t(index)].isDead)
            continue;
        PhysicsDispatch::TriggerEnter(*pairs[std::size_t(index)].b, *pairs[std::size_t(index)].a);
    }
    for (int index : eventPairs[TRIGGER_EXIT])
    {
        const TouchPair pair = previousPairs[std::size_t(index)];
        DeliverExit(pair);
    }
    for (int index : eventPairs[COLLISION_ENTER])
        DeliverCollision(pairs[std::size_t(index)], COLLISION_ENTER);
    for (int index : eventPairs[COLLISION_STAY])
    {
        const TouchPair& pair = pairs[std::size_t(index)];
        // Two bodies at rest (or a resting body and the ground) stop reporting until woken.
        auto isAwake = [this](const Collider* c) {
            const int body = BodyOf(c);
            return body >= 0 && !bodies[std::size_t(body)].builtKinematic &&
                   !backend.IsBodySleeping(bodies[std::size_t(body)].body);
        };
        if (!isAwake(pair.a) && !isAwake(pair.b))
            continue;
        DeliverCollision(pair, COLLISION_STAY);
    }
    for (int index : eventPairs[COLLISION_EXIT])
    {
        const TouchPair pair = previousPairs[std::size_t(index)];
        DeliverExit(pair);
    }
}

}  // namespace kb
