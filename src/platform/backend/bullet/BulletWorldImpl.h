#pragma once

// Private to the Bullet backend: what the parts of World share (the records behind the opaque
// handles, the world's Bullet objects and the conversions). Only BulletWorld*.cpp include it.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "platform/backend/bullet/BulletReservedPools.h"
#include "platform/backend/bullet/BulletWorld.h"

namespace kb::bullet {

// Both worlds of a session use the same layer matrix; Bullet's shape-pair hooks are global.
inline std::uint32_t g_layerCollides[32] = {
    0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
    0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
    0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
    0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
    0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
// Both libraries use Hamilton quaternions on the same axes, so components map one to one.
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

inline bool IsFinite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// Hands `item` to the list that owns it; the raw pointer is the caller's handle. The item
/// remembers its place (`ownedIndex`), so it leaves the list in constant time.
template <class T>
T* KeepOwned(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> item)
{
    T* raw = item.get();
    raw->ownedIndex = list.size();
    list.push_back(std::move(item));
    return raw;
}

/// True when `item` is held by `list`.
template <class T>
bool IsOwned(const std::vector<std::unique_ptr<T>>& list, const T* item)
{
    return item != nullptr && item->ownedIndex < list.size() && list[item->ownedIndex].get() == item;
}

/// Destroys an item `list` holds; the last item takes its place (the order of the list means
/// nothing), so unloading a scene of n objects costs n steps, not n².
template <class T>
void DropOwned(std::vector<std::unique_ptr<T>>& list, T* item)
{
    const std::size_t index = item->ownedIndex;
    if (index + 1 != list.size())
    {
        list[index] = std::move(list.back());
        list[index]->ownedIndex = index;
    }
    list.pop_back();
}

/// Destroys an item `list` holds, keeping the order of the others (for lists whose order is
/// the order of reports).
template <class T>
void DropOwnedKeepingOrder(std::vector<std::unique_ptr<T>>& list, T* item)
{
    const std::size_t index = item->ownedIndex;
    list.erase(list.begin() + std::ptrdiff_t(index));
    for (std::size_t i = index; i < list.size(); ++i)
        list[i]->ownedIndex = i;
}

enum class ObjectKind { Static, Trigger, Body };

// Stored in every collision object's user pointer.
struct ObjectRecord
{
    ObjectKind kind = ObjectKind::Static;
    Body* body = nullptr;  // the body itself, or the body a trigger moves with
};

struct Shape
{
    std::size_t ownedIndex = 0;  // place in World::Impl::shapes
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::shared_ptr<const void> owner;
    void* user = nullptr;
    ShapeFilter filter;
    Surface surface;
    float volume = 0.0f;
    Vector3 centre{0.0f};  // centre of the volume in the shape's frame
};

struct Object
{
    std::size_t ownedIndex = 0;  // place in World::Impl::objects
    ObjectRecord record;
    Shape* shape = nullptr;
    btCollisionObject object;
};

// Kinematic bodies read their next pose from here at the start of each step.
struct TargetMotionState : public btMotionState
{
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& worldTrans) const override { worldTrans = target; }
    void setWorldTransform(const btTransform&) override {}
};

inline const Shape* ShapeOf(const btCollisionShape* shape)
{
    return shape != nullptr ? static_cast<const Shape*>(shape->getUserPointer()) : nullptr;
}

inline const ObjectRecord* RecordOf(const btCollisionObject* object)
{
    return static_cast<const ObjectRecord*>(object->getUserPointer());
}

inline bool LayersCollide(const Shape* a, const Shape* b)
{
    if (a == nullptr || b == nullptr)
        return true;
    const int la = std::clamp(a->filter.layer, 0, 31);
    const int lb = std::clamp(b->filter.layer, 0, 31);
    return (g_layerCollides[la] & (1u << lb)) != 0;
}

struct Body
{
    std::size_t ownedIndex = 0;  // place in World::Impl::bodies
    ObjectRecord record;
    std::unique_ptr<btCompoundShape> compound;
    TargetMotionState motionState;
    std::unique_ptr<btRigidBody> rigid;
    Vector3 centerOfMass{0.0f};
    float mass = 1.0f;
    bool isKinematic = false;
    bool isInWorld = false;
};

class Dispatcher : public btCollisionDispatcher
{
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    /// Puts `replacement` wherever the contact table names `original`.
    void ReplaceCreateFunc(const btCollisionAlgorithmCreateFunc* original,
                           btCollisionAlgorithmCreateFunc* replacement)
    {
        for (auto& row : m_doubleDispatchContactPoints)
            for (btCollisionAlgorithmCreateFunc*& entry : row)
                if (entry == original)
                    entry = replacement;
    }

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override
    {
        const ObjectRecord* ra = RecordOf(a);
        const ObjectRecord* rb = RecordOf(b);
        if (ra == nullptr || rb == nullptr)
            return false;
        if (ra->body != nullptr && ra->body == rb->body)
            return false;
        if (ra->body == nullptr && rb->body == nullptr)
            return false;
        // Compound children are filtered one by one in the compound hooks.
        if (ra->kind != ObjectKind::Body && rb->kind != ObjectKind::Body &&
            !LayersCollide(ShapeOf(a->getCollisionShape()), ShapeOf(b->getCollisionShape())))
            return false;
        // Trigger overlaps are tested even for sleeping bodies, so a body resting inside a
        // trigger does not seem to leave it.
        if (ra->kind == ObjectKind::Trigger || rb->kind == ObjectKind::Trigger)
            return true;
        const bool activeA = ra->kind == ObjectKind::Body && !ra->body->isKinematic && a->isActive();
        const bool activeB = rb->kind == ObjectKind::Body && !rb->body->isKinematic && b->isActive();
        return activeA || activeB;
    }
};

/// The shape of one part of an object, as contacts and query results name it: a body's compound
/// child by index (null when out of range), else the object's own shape (a mesh's triangle
/// index names no shape of its own).
inline const btCollisionShape* PartShape(const btCollisionObject* object, int childOrTriangle)
{
    const ObjectRecord* record = RecordOf(object);
    if (record != nullptr && record->kind == ObjectKind::Body)
    {
        const btCompoundShape* compound = record->body->compound.get();
        if (childOrTriangle < 0 || childOrTriangle >= compound->getNumChildShapes())
            return nullptr;
        return compound->getChildShape(childOrTriangle);
    }
    return object->getCollisionShape();
}

/// The user pointer (the collider) of that part's shape.
inline void* ResolveUser(const btCollisionObject* object, int childOrTriangle)
{
    const Shape* s = ShapeOf(PartShape(object, childOrTriangle));
    return s != nullptr ? s->user : nullptr;
}

inline btTransform MakeTransform(const Vector3& position, const Quaternion& rotation)
{
    return btTransform(ToBt(rotation), ToBt(position));
}

inline btTransform BodyFrame(const Vector3& position, const Quaternion& rotation, const Vector3& com)
{
    btTransform t = MakeTransform(position, rotation);
    t.setOrigin(t(ToBt(com)));
    return t;
}

/// The dynamics world, with the bounds of static and trigger objects left out of the update at
/// each step: they only change when such an object is placed (World::SetObjectPose updates them
/// there), and recomputing hundreds of unchanged ones every step moved each of them out of the
/// broadphase's tree of resting objects and back, step after step.
class StepWorld : public btDiscreteDynamicsWorld
{
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void updateAabbs() override
    {
        for (int i = 0; i < m_collisionObjects.size(); ++i)
        {
            btCollisionObject* object = m_collisionObjects[i];
            const ObjectRecord* record = RecordOf(object);
            if (record != nullptr && record->kind != ObjectKind::Body)
                continue;
            if (m_forceUpdateAllAabbs || object->isActive())
                updateSingleAabb(object);
        }
    }

    /// Room in the lists that gather islands into one batch for the solver.
    void ReserveIslandBatches(int bodies, int manifolds)
    {
        m_islandBatch.bodies.reserve(bodies);
        m_islandBatch.manifolds.reserve(manifolds);
    }

    /// Bullet's own constraint solve, step for step, with a batching callback whose lists can
    /// be reserved (Bullet's is hidden in its library).
    void solveConstraints(btContactSolverInfo& solverInfo) override
    {
        m_sortedConstraints.resize(m_constraints.size());
        for (int i = 0; i < m_constraints.size(); ++i)
            m_sortedConstraints[i] = m_constraints[i];
        m_sortedConstraints.quickSort(IslandOrder());
        btTypedConstraint** constraints = m_sortedConstraints.size() > 0 ? &m_sortedConstraints[0] : nullptr;
        m_islandBatch.Setup(m_constraintSolver, getDispatcher(), &solverInfo, constraints,
                            m_sortedConstraints.size(), getDebugDrawer());
        m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
        m_islandManager->buildAndProcessIslands(getDispatcher(), this, &m_islandBatch);
        m_islandBatch.Solve();
        m_constraintSolver->allSolved(solverInfo, getDebugDrawer());
    }

private:
    static int IslandOf(const btTypedConstraint* constraint)
    {
        const btCollisionObject& a = constraint->getRigidBodyA();
        const btCollisionObject& b = constraint->getRigidBodyB();
        return a.getIslandTag() >= 0 ? a.getIslandTag() : b.getIslandTag();
    }

    struct IslandOrder
    {
        bool operator()(const btTypedConstraint* lhs, const btTypedConstraint* rhs) const
        {
            return IslandOf(lhs) < IslandOf(rhs);
        }
    };

    /// Gathers islands until their manifolds and joints pass the solver's batch size, then
    /// solves them together.
    struct IslandBatch : public btSimulationIslandManager::IslandCallback
    {
        btConstraintSolver* solver = nullptr;
        btDispatcher* dispatcher = nullptr;
        btContactSolverInfo* info = nullptr;
        btTypedConstraint** sortedConstraints = nullptr;
        int constraintCount = 0;
        btIDebugDraw* debugDrawer = nullptr;
        btAlignedObjectArray<btCollisionObject*> bodies;
        btAlignedObjectArray<btPersistentManifold*> manifolds;
        btAlignedObjectArray<btTypedConstraint*> constraints;

        void Setup(btConstraintSolver* s, btDispatcher* d, btContactSolverInfo* i, btTypedConstraint** sorted,
                   int count, btIDebugDraw* drawer)
        {
            solver = s;
            dispatcher = d;
            info = i;
            sortedConstraints = sorted;
            constraintCount = count;
            debugDrawer = drawer;
            bodies.resize(0);
            manifolds.resize(0);
            constraints.resize(0);
        }

        void processIsland(btCollisionObject** islandBodies, int bodyCount, btPersistentManifold** islandManifolds,
                           int manifoldCount, int islandId) override
        {
            if (islandId < 0)
            {
                // Islands not split: everything is one group.
                solver->solveGroup(islandBodies, bodyCount, islandManifolds, manifoldCount, sortedConstraints,
                                   constraintCount, *info, debugDrawer, dispatcher);
                return;
            }
            btTypedConstraint** first = nullptr;
            int count = 0;
            int i = 0;
            for (; i < constraintCount; ++i)
                if (IslandOf(sortedConstraints[i]) == islandId)
                {
                    first = &sortedConstraints[i];
                    break;
                }
            for (; i < constraintCount; ++i)
                if (IslandOf(sortedConstraints[i]) == islandId)
                    ++count;
            if (info->m_minimumSolverBatchSize <= 1)
            {
                solver->solveGroup(islandBodies, bodyCount, islandManifolds, manifoldCount, first, count, *info,
                                   debugDrawer, dispatcher);
                return;
            }
            for (i = 0; i < bodyCount; ++i)
                bodies.push_back(islandBodies[i]);
            for (i = 0; i < manifoldCount; ++i)
                manifolds.push_back(islandManifolds[i]);
            for (i = 0; i < count; ++i)
                constraints.push_back(first[i]);
            if (manifolds.size() + constraints.size() > info->m_minimumSolverBatchSize)
                Solve();
        }

        void Solve()
        {
            solver->solveGroup(bodies.size() > 0 ? &bodies[0] : nullptr, bodies.size(),
                               manifolds.size() > 0 ? &manifolds[0] : nullptr, manifolds.size(),
                               constraints.size() > 0 ? &constraints[0] : nullptr, constraints.size(), *info,
                               debugDrawer, dispatcher);
            bodies.resize(0);
            manifolds.resize(0);
            constraints.resize(0);
        }
    };

    IslandBatch m_islandBatch;
};

/// Bullet's contact and pair pools are made whole up front and zeroed: its 4096 of each come to
/// about 4 MiB a world. A few hundred hold every pair a level touches at once; any beyond that
/// come from the block pool instead, allocation-free once made, and the results are the same.
inline btDefaultCollisionConstructionInfo PoolSizes()
{
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

struct World::Impl
{
    btDefaultCollisionConfiguration configuration{PoolSizes()};
    ReservingCompoundCreateFunc compoundCreateFunc{false};
    ReservingCompoundCreateFunc swappedCompoundCreateFunc{true};
    Dispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    ReservingSolver solver;
    StepWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<Object>> objects;
    std::vector<std::unique_ptr<Body>> bodies;
    std::vector<std::unique_ptr<Shape>> shapes;
    std::vector<Object*> triggers;  // the trigger objects among `objects`
    std::vector<Object*> bodyTriggers;  // the triggers among them that move with a body
    // Counts the changes of fixed objects (added, removed, moved): a ray neighbourhood made at
    // this number still lists every fixed object around it.
    std::uint64_t fixedVersion = 1;
    btAlignedObjectArray<const btDbvtNode*> neighbourStack;  // kept, so gathering allocates nothing
    btVector3 gravity{0.0f, -9.81f, 0.0f};
    int reservedBodies = 0;  // the moving bodies the step's lists have room for

    void AddBody(Body& body)
    {
        if (body.isInWorld)
            return;
        const int group = body.isKinematic ? int(btBroadphaseProxy::KinematicFilter)
                                           : int(btBroadphaseProxy::DefaultFilter);
        world.addRigidBody(body.rigid.get(), group, int(btBroadphaseProxy::AllFilter));
        body.isInWorld = true;
        ReserveStepLists();
    }

    /// Room in the step's lists for the bodies now in the world, doubled as they pass it, so
    /// the step itself never grows them.
    void ReserveStepLists()
    {
        const int bodies = world.getNonStaticRigidBodies().size();
        if (bodies <= reservedBodies)
            return;
        while (reservedBodies < bodies)
            reservedBodies = std::max(16, 2 * reservedBodies);
        solver.ReserveFor(reservedBodies);
        ReserveIslandLists(*world.getSimulationIslandManager(), reservedBodies, reservedBodies);
        world.ReserveIslandBatches(reservedBodies, CONTACTS_AT_LEAST + MANIFOLDS_PER_BODY * reservedBodies);
        ReservePairs(*broadphase.getOverlappingPairCache(), &dispatcher,
                     CONTACTS_AT_LEAST + PAIRS_PER_BODY * reservedBodies);
        ReserveCompoundPairBlocks(COMPOUND_PAIRS_PER_BODY * reservedBodies);
    }

    void RemoveBody(Body& body)
    {
        if (!body.isInWorld)
            return;
        world.removeRigidBody(body.rigid.get());
        body.isInWorld = false;
    }

    void ApplyMass(Body& body)
    {
        btRigidBody& rb = *body.rigid;
        btVector3 inertia(0, 0, 0);
        if (!body.isKinematic)
        {
            if (body.compound->getNumChildShapes() > 0)
            {
                body.compound->calculateLocalInertia(body.mass, inertia);
            }
            else
            {
                // No collider: inertia of a 1 m sphere of the same mass.
                inertia = btVector3(1, 1, 1) * (0.4f * body.mass * 0.25f);
            }
        }
        const btVector3 gravityAcceleration = rb.getGravity();
        rb.setMassProps(body.isKinematic ? 0.0f : body.mass, inertia);
        rb.updateInertiaTensor();
        rb.setGravity(gravityAcceleration);
        int flags = rb.getCollisionFlags();
        if (body.isKinematic)
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        else
            flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
        rb.setCollisionFlags(flags);
        if (body.isKinematic)
        {
            rb.setActivationState(DISABLE_DEACTIVATION);
        }
        else if (rb.getActivationState() == DISABLE_DEACTIVATION)
        {
            rb.forceActivationState(ACTIVE_TAG);
            rb.setDeactivationTime(0.0f);
        }
    }
};

}  // namespace kb::bullet
