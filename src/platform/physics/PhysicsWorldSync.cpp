// Registration of colliders and bodies in the physics world, their simulated shapes and settings
// brought in line with the scene before a step, and the poses written back after it.

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelCollider.h"

namespace kb {

namespace {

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

/// `scale`: the absolute world scale of the collider's object.
ColliderShapeKey MakeKey(const Collider& c, bool hasBody, const Vector3& scale)
{
    ColliderShapeKey key;
    key.kind = int(c.kind());
    key.isTrigger = c.isTrigger;
    key.scale = scale;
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

ColliderShapeKey MakeKey(const Collider& c, bool hasBody)
{
    return MakeKey(c, hasBody, glm::abs(c.gameObject().transform().lossyScale()));
}

/// Shape geometry in world size; false when the collider's values cannot make a shape.
bool MakeDesc(const Collider& c, const ColliderShapeKey& key, bullet::ShapeDesc& desc,
              std::string& problem)
{
    const Vector3 s = key.scale;
    switch (c.kind())
    {
    case Collider::Kind::Box:
        desc.type = bullet::ShapeDesc::Type::Box;
        desc.halfExtents = 0.5f * glm::abs(key.size) * s;
        if (!(desc.halfExtents.x > 0.0f && desc.halfExtents.y > 0.0f && desc.halfExtents.z > 0.0f))
            problem = "size must be positive on every axis";
        break;
    case Collider::Kind::Sphere:
        desc.type = bullet::ShapeDesc::Type::Sphere;
        desc.radius = std::abs(key.radius) * MaxAbs(s);
        if (!(desc.radius > 0.0f))
            problem = "radius must be positive";
        break;
    case Collider::Kind::Capsule:
    {
        const int axis = std::clamp(key.direction, 0, 2);
        const float axisScale = s[axis];
        const float sideScale = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        desc.type = bullet::ShapeDesc::Type::Capsule;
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
        desc.type = key.isHull ? bullet::ShapeDesc::Type::ConvexHull
                               : bullet::ShapeDesc::Type::TriangleMesh;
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

/// A free slot of a table, emptied: the last one freed, else a new one at the end.
template <class Slot>
int AcquireSlot(std::vector<Slot>& slots, std::vector<int>& freeSlots)
{
    if (!freeSlots.empty())
    {
        const int index = freeSlots.back();
        freeSlots.pop_back();
        slots[std::size_t(index)] = Slot{};
        return index;
    }
    slots.emplace_back();
    return int(slots.size()) - 1;
}

/// Marks a registered slot as leaving; false when it is not registered or already leaving (its
/// exits are being delivered further up the stack).
template <class Slot>
bool StartLeaving(std::vector<Slot>& slots, int index)
{
    if (index < 0 || slots[std::size_t(index)].isLeaving)
        return false;
    slots[std::size_t(index)].isLeaving = true;
    return true;
}

/// Empties a slot and hands it back to the table.
template <class Slot>
void ReleaseSlot(std::vector<Slot>& slots, std::vector<int>& freeSlots, int index)
{
    slots[std::size_t(index)] = Slot{};
    freeSlots.push_back(index);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::Register(Collider& collider)
{
    Impl& impl = *m_impl;
    const int index = AcquireSlot(impl.colliders, impl.freeColliders);
    ColliderSlot& slot = impl.colliders[std::size_t(index)];
    slot.collider = &collider;
    slot.owner = &collider.gameObject();
    if (impl.groundNeighbourhoods.size() < impl.colliders.size())
        impl.groundNeighbourhoods.resize(impl.colliders.size());
    impl.groundNeighbourhoods[std::size_t(index)] = bullet::RayNeighbourhood{};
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
    if (!StartLeaving(impl.colliders, index))
        return;
    // The collider still counts as part of its body while its exits are delivered, so the
    // body's object hears them too.
    impl.ExitPairsOf(collider);
    // A wheel keeps the ground it touched until the next step; the controller reads it before
    // that step, so a ground destroyed in between must not be left behind as a dangling pointer.
    for (const BodySlot& b : impl.bodies)
        for (int w : b.wheels)
        {
            auto& wheel = static_cast<WheelCollider&>(*impl.colliders[std::size_t(w)].collider);
            if (wheel.m_hit.collider == &collider)
                wheel.m_hit.collider = nullptr;
        }
    impl.SetColliderBody(index, -1);
    impl.DestroyColliderSimulation(index);
    ReleaseSlot(impl.colliders, impl.freeColliders, index);
    collider.m_world = nullptr;
    collider.m_index = -1;
}

void PhysicsWorld::Register(Rigidbody& body)
{
    Impl& impl = *m_impl;
    const int index = AcquireSlot(impl.bodies, impl.freeBodies);
    BodySlot& slot = impl.bodies[std::size_t(index)];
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
    if (!StartLeaving(impl.bodies, index))
        return;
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
    {
        Collider* c = impl.colliders[i].collider;
        if (c == nullptr || impl.colliders[i].body != index)
            continue;
        impl.SetColliderBody(int(i), -1);
        if (c->kind() == Collider::Kind::Wheel)
            static_cast<WheelCollider*>(c)->Detach();
    }
    impl.backend.DestroyBody(impl.bodies[std::size_t(index)].body);
    ReleaseSlot(impl.bodies, impl.freeBodies, index);
    body.m_world = nullptr;
    body.m_index = -1;
    impl.reresolveAll = true;
}

// ---------------------------------------------------------------------------------------------
// Structure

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
            std::erase(bodies[std::size_t(body)].children, index);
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
    slot.hasCheckedPose = false;
    slot.key = MakeKey(c, slot.body >= 0);
    if (c.kind() == Collider::Kind::Wheel)
        return;
    bullet::ShapeDesc desc;
    std::string problem;
    if (MakeDesc(c, slot.key, desc, problem))
        slot.shape = backend.CreateShape(desc, &c);
    if (slot.shape == nullptr)
    {
        if (!slot.hasWarned)
            Log::Warning("physics", "collider on \"" + c.gameObject().name + "\" has no shape: " +
                                        (problem.empty() ? "its values are not usable" : problem));
        slot.hasWarned = true;
        return;
    }
    slot.hasAppliedSurface = false;
    ApplyLayerAndSurface(slot, slot.owner->layer());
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
        BodySlot& b = bodies[std::size_t(slot.body)];
        b.children.insert(std::lower_bound(b.children.begin(), b.children.end(), index), index);
        b.shapeDirty = true;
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
    for (int child : b.children)
    {
        const ColliderSlot& s = colliders[std::size_t(child)];
        if (s.shape != nullptr)
            childScratch.push_back({s.shape, s.builtPosition, s.builtRotation});
    }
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

void PhysicsWorld::Impl::ApplyLayerAndSurface(ColliderSlot& slot, int layer)
{
    const Collider& c = *slot.collider;
    const bullet::ShapeFilter filter{layer, c.isTrigger};
    const bullet::Surface surface = SurfaceOf(c);
    if (slot.hasAppliedSurface && filter == slot.appliedFilter && surface == slot.appliedSurface)
        return;
    backend.SetShapeFilter(slot.shape, filter);
    backend.SetShapeSurface(slot.shape, surface);
    slot.appliedFilter = filter;
    slot.appliedSurface = surface;
    slot.hasAppliedSurface = true;
}

void PhysicsWorld::Impl::SyncCollider(int index)
{
    ColliderSlot& slot = colliders[std::size_t(index)];
    Collider& c = *slot.collider;
    const std::uint32_t poseVersion = slot.seenPoseVersion;
    // A static or trigger object whose transform has not changed since the last check keeps its
    // parent chain and its pose: only its shape's values need a look.
    const bool isPoseUnchanged = slot.body < 0 && slot.hasCheckedPose && slot.checkedPoseVersion == poseVersion;
    if (!isPoseUnchanged)
    {
        const std::uintptr_t chain = ParentChain(c.transform());
        if (chain != slot.parentChain)
        {
            slot.parentChain = chain;
            SetColliderBody(index, ResolveBody(c));
        }
    }
    if (c.kind() == Collider::Kind::Wheel)
    {
        if (slot.body < 0 && !slot.hasWarned)
            Log::Warning("physics", "wheel collider on \"" + c.gameObject().name +
                                        "\" has no Rigidbody on its object or above it; it does nothing");
        slot.hasWarned = slot.body < 0;
        // No step simulates a wheel without a body: what it touched before is gone.
        if (slot.body < 0)
            static_cast<WheelCollider&>(c).Detach();
        return;
    }
    // An unchanged pose keeps the world scale the key was made with.
    const ColliderShapeKey key = isPoseUnchanged ? MakeKey(c, slot.body >= 0, slot.key.scale)
                                                 : MakeKey(c, slot.body >= 0);
    if (slot.needsBuild || !(key == slot.key))
    {
        BuildCollider(index);
        return;
    }
    if (slot.shape == nullptr)
        return;
    ApplyLayerAndSurface(slot, slot.seenLayer);
    if (isPoseUnchanged)
        return;
    Vector3 position;
    Quaternion rotation;
    ShapePose(c, position, rotation);
    if (slot.isChild)
    {
        BodySlot& b = bodies[std::size_t(slot.body)];
        const Transform& bt = b.rigidbody->transform();
        // A collider on the body's own object keeps its place on the body (a change of its
        // values rebuilds it above). Comparing its pose through the body's would only measure
        // rounding, which far from the origin grows past the tolerance and rebuilt the compound
        // every step.
        if (&c.transform() == &bt)
            return;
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
    else if (slot.object != nullptr)
    {
        if (PoseDiffers(position, rotation, slot.builtPosition, slot.builtRotation))
        {
            slot.builtPosition = position;
            slot.builtRotation = rotation;
            backend.SetObjectPose(slot.object, position, rotation);
        }
        slot.checkedPoseVersion = poseVersion;
        slot.hasCheckedPose = slot.body < 0;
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

void PhysicsWorld::Impl::ReadColliderObjects()
{
    // The colliders' objects are spread over the heap, and the checks of a busy level wait on
    // one cache miss after another when each reads its own. This tight pass lets the loads
    // overlap, and settles the static colliders that stood still with all their values as
    // built (most of a level): SyncCollider would find nothing to do for them.
    for (ColliderSlot& s : colliders)
    {
        if (s.collider == nullptr)
            continue;
        const Collider& c = *s.collider;
        s.seenPoseVersion = s.owner->transform().poseVersion();
        s.seenLayer = s.owner->layer();
        s.isQuiet = s.body < 0 && s.hasCheckedPose && s.checkedPoseVersion == s.seenPoseVersion &&
                    !s.needsBuild && c.kind() != Collider::Kind::Wheel &&
                    MakeKey(c, false, s.key.scale) == s.key &&
                    (s.shape == nullptr ||
                     (s.hasAppliedSurface && s.appliedFilter == bullet::ShapeFilter{s.seenLayer, c.isTrigger} &&
                      s.appliedSurface == SurfaceOf(c)));
    }
}

void PhysicsWorld::Impl::SyncAll(float stepSeconds)
{
    SyncStructure();
    world.MigrateMovedObjects();
    ReadColliderObjects();
    for (std::size_t i = 0; i < colliders.size(); ++i)
        if (colliders[i].collider != nullptr && !colliders[i].isQuiet)
            SyncCollider(int(i));
    SyncStructure();
    for (std::size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i].rigidbody != nullptr)
            SyncBody(int(i), stepSeconds);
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

}  // namespace kb
