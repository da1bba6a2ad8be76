#include "platform/backend/bullet/BulletWorld.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace kb::bullet {

namespace {

// Both worlds of a session use the same layer matrix; Bullet's shape-pair hooks are global.
std::uint32_t g_layerCollides[32] = {
    0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
    0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
    0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
    0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
    0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};

btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
// Both libraries use Hamilton quaternions on the same axes, so components map one to one.
btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

bool IsFinite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

enum class ObjectKind { Static, Trigger, Body };

// Stored in every collision object's user pointer.
struct ObjectRecord
{
    ObjectKind kind = ObjectKind::Static;
    Body* body = nullptr;  // the body itself, or the body a trigger moves with
};

float Combine(float a, float b, int modeA, int modeB)
{
    switch (std::max(modeA, modeB))
    {
    case 1: return std::min(a, b);
    case 2: return a * b;
    case 3: return std::max(a, b);
    default: return 0.5f * (a + b);
    }
}

}  // namespace

struct Shape
{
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
    ObjectRecord record;
    Shape* shape = nullptr;
    btCollisionObject object;
};

namespace {

// Kinematic bodies read their next pose from here at the start of each step.
struct TargetMotionState : public btMotionState
{
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& worldTrans) const override { worldTrans = target; }
    void setWorldTransform(const btTransform&) override {}
};

const Shape* ShapeOf(const btCollisionShape* shape)
{
    return shape != nullptr ? static_cast<const Shape*>(shape->getUserPointer()) : nullptr;
}

const ObjectRecord* RecordOf(const btCollisionObject* object)
{
    return static_cast<const ObjectRecord*>(object->getUserPointer());
}

bool LayersCollide(const Shape* a, const Shape* b)
{
    if (a == nullptr || b == nullptr)
        return true;
    const int la = std::clamp(a->filter.layer, 0, 31);
    const int lb = std::clamp(b->filter.layer, 0, 31);
    return (g_layerCollides[la] & (1u << lb)) != 0;
}

bool CompoundChildPair(const btCollisionShape* a, const btCollisionShape* b)
{
    return LayersCollide(ShapeOf(a), ShapeOf(b));
}

// Triangles of a mesh arrive as temporary shapes: fall back to the object's own shape.
const Shape* ShapeOfWrapper(const btCollisionObjectWrapper* wrap)
{
    if (const Shape* s = ShapeOf(wrap->getCollisionShape()))
        return s;
    return ShapeOf(wrap->getCollisionObject()->getCollisionShape());
}

bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int, int,
                  const btCollisionObjectWrapper* wrap1, int, int)
{
    const Shape* a = ShapeOfWrapper(wrap0);
    const Shape* b = ShapeOfWrapper(wrap1);
    if (a == nullptr || b == nullptr)
        return true;
    cp.m_combinedFriction = Combine(a->surface.friction, b->surface.friction,
                                    a->surface.frictionCombine, b->surface.frictionCombine);
    cp.m_combinedRestitution = Combine(a->surface.bounciness, b->surface.bounciness,
                                       a->surface.bounceCombine, b->surface.bounceCombine);
    return true;
}

}  // namespace

struct Body
{
    ObjectRecord record;
    std::unique_ptr<btCompoundShape> compound;
    TargetMotionState motionState;
    std::unique_ptr<btRigidBody> rigid;
    Vector3 centerOfMass{0.0f};
    float mass = 1.0f;
    bool isKinematic = false;
    bool isInWorld = false;
};

namespace {

class Dispatcher : public btCollisionDispatcher
{
public:
    using btCollisionDispatcher::btCollisionDispatcher;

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

void* ResolveUser(const btCollisionObject* object, int childOrTriangle)
{
    const ObjectRecord* record = RecordOf(object);
    if (record != nullptr && record->kind == ObjectKind::Body)
    {
        const btCompoundShape* compound = record->body->compound.get();
        if (childOrTriangle < 0 || childOrTriangle >= compound->getNumChildShapes())
            return nullptr;
        const Shape* s = ShapeOf(compound->getChildShape(childOrTriangle));
        return s != nullptr ? s->user : nullptr;
    }
    const Shape* s = ShapeOf(object->getCollisionShape());
    return s != nullptr ? s->user : nullptr;
}

btTransform MakeTransform(const Vector3& position, const Quaternion& rotation)
{
    return btTransform(ToBt(rotation), ToBt(position));
}

btTransform BodyFrame(const Vector3& position, const Quaternion& rotation, const Vector3& com)
{
    btTransform t = MakeTransform(position, rotation);
    t.setOrigin(t(ToBt(com)));
    return t;
}

}  // namespace

struct World::Impl
{
    btDefaultCollisionConfiguration configuration;
    Dispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<Object>> objects;
    std::vector<std::unique_ptr<Body>> bodies;
    std::vector<std::unique_ptr<Shape>> shapes;
    std::vector<Object*> triggers;  // the trigger objects among `objects`
    btVector3 gravity{0.0f, -9.81f, 0.0f};

    void AddBody(Body& body)
    {
        if (body.isInWorld)
            return;
        const int group = body.isKinematic ? int(btBroadphaseProxy::KinematicFilter)
                                           : int(btBroadphaseProxy::DefaultFilter);
        world.addRigidBody(body.rigid.get(), group, int(btBroadphaseProxy::AllFilter));
        body.isInWorld = true;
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

World::World() : m_impl(std::make_unique<Impl>())
{
    gCompoundChildShapePairCallback = &CompoundChildPair;
    gCompoundCompoundChildShapePairCallback = &CompoundChildPair;
    gContactAddedCallback = &ContactAdded;
    m_impl->world.setGravity(m_impl->gravity);
    // Poses of static objects change only through SetObjectPose, which updates them itself.
    m_impl->world.setForceUpdateAllAabbs(false);
    btContactSolverInfo& info = m_impl->world.getSolverInfo();
    info.m_numIterations = 10;
    // Overlaps are pushed apart without adding velocity: a car that hits a wall stays at it
    // instead of being kicked back by the overlap correction.
    info.m_splitImpulse = 1;
    info.m_splitImpulsePenetrationThreshold = 0.0f;
    // Box pairs use the general convex algorithm: it keeps contact points a few millimetres
    // apart (the box-only one forgets a contact the moment the boxes stop overlapping).
    m_impl->dispatcher.registerCollisionCreateFunc(
        BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
        m_impl->configuration.getCollisionAlgorithmCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE,
                                                              CONVEX_HULL_SHAPE_PROXYTYPE));
}

World::~World()
{
    for (auto& o : m_impl->objects)
        m_impl->world.removeCollisionObject(&o->object);
    for (auto& b : m_impl->bodies)
        m_impl->RemoveBody(*b);
}

void World::SetGravity(const Vector3& gravity)
{
    m_impl->gravity = ToBt(gravity);
    m_impl->world.setGravity(m_impl->gravity);
}

void World::SetLayerMatrix(const std::uint32_t* collides32)
{
    std::copy(collides32, collides32 + 32, g_layerCollides);
}

Shape* World::CreateShape(const ShapeSpec& desc, void* user)
{
    auto shape = std::make_unique<Shape>();
    shape->user = user;
    shape->owner = desc.owner;
    constexpr float PI = 3.14159265358979f;
    switch (desc.type)
    {
    case ShapeSpec::Type::Box:
    {
        const Vector3 h = glm::max(glm::abs(desc.halfExtents), Vector3(1e-4f));
        if (!IsFinite(h))
            return nullptr;
        auto box = std::make_unique<btBoxShape>(ToBt(h));
        // Small boxes keep their edges: the margin never exceeds a fifth of the thinnest side.
        box->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
        shape->shape = std::move(box);
        shape->volume = 8.0f * h.x * h.y * h.z;
        break;
    }
    case ShapeSpec::Type::Sphere:
    {
        const float r = std::max(std::abs(desc.radius), 1e-4f);
        if (!std::isfinite(r))
            return nullptr;
        shape->shape = std::make_unique<btSphereShape>(r);
        shape->volume = 4.0f / 3.0f * PI * r * r * r;
        break;
    }
    case ShapeSpec::Type::Capsule:
    {
        const float r = std::max(std::abs(desc.radius), 1e-4f);
        const float h = std::max(desc.height, 0.0f);
        if (!std::isfinite(r) || !std::isfinite(h))
            return nullptr;
        if (h <= 0.0f)
        {
            shape->shape = std::make_unique<btSphereShape>(r);
        }
        else if (desc.axis == 0)
        {
            shape->shape = std::make_unique<btCapsuleShapeX>(r, h);
        }
        else if (desc.axis == 2)
        {
            shape->shape = std::make_unique<btCapsuleShapeZ>(r, h);
        }
        else
        {
            shape->shape = std::make_unique<btCapsuleShape>(r, h);
        }
        shape->volume = PI * r * r * (h + 4.0f / 3.0f * r);
        break;
    }
    case ShapeSpec::Type::ConvexHull:
    {
        if (desc.vertices == nullptr || desc.vertexCount < 4)
            return nullptr;
        auto hull = std::make_unique<btConvexHullShape>();
        Vector3 min(1e30f), max(-1e30f);
        for (int i = 0; i < desc.vertexCount; ++i)
        {
            const Vector3 p = desc.vertices[i] * desc.scale;
            if (!IsFinite(p))
                return nullptr;
            hull->addPoint(ToBt(p), false);
            min = glm::min(min, p);
            max = glm::max(max, p);
        }
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        const Vector3 size = max - min;
        shape->volume = size.x * size.y * size.z;
        shape->centre = 0.5f * (min + max);
        shape->shape = std::move(hull);
        break;
    }
    case ShapeSpec::Type::TriangleMesh:
    {
        if (desc.vertices == nullptr || desc.indices == nullptr || desc.indexCount < 3 ||
            desc.vertexCount < 3)
            return nullptr;
        for (int i = 0; i < desc.indexCount; ++i)
            if (desc.indices[i] >= std::uint32_t(desc.vertexCount))
                return nullptr;
        btIndexedMesh mesh;
        mesh.m_numTriangles = desc.indexCount / 3;
        mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(desc.indices);
        mesh.m_triangleIndexStride = 3 * int(sizeof(std::uint32_t));
        mesh.m_numVertices = desc.vertexCount;
        mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(desc.vertices);
        mesh.m_vertexStride = int(sizeof(Vector3));
        mesh.m_indexType = PHY_INTEGER;
        mesh.m_vertexType = PHY_FLOAT;
        shape->meshInterface = std::make_unique<btTriangleIndexVertexArray>();
        shape->meshInterface->addIndexedMesh(mesh, PHY_INTEGER);
        auto tri = std::make_unique<btBvhTriangleMeshShape>(shape->meshInterface.get(), true);
        if (desc.scale != Vector3(1.0f))
            tri->setLocalScaling(ToBt(desc.scale));
        shape->shape = std::move(tri);
        break;
    }
    }
    shape->shape->setUserPointer(shape.get());
    Shape* raw = shape.get();
    m_impl->shapes.push_back(std::move(shape));
    return raw;
}

void World::DestroyShape(Shape* shape)
{
    auto& shapes = m_impl->shapes;
    auto it = std::find_if(shapes.begin(), shapes.end(),
                           [shape](const std::unique_ptr<Shape>& s) { return s.get() == shape; });
    if (it != shapes.end())
        shapes.erase(it);
}

void World::SetShapeFilter(Shape* shape, const ShapeFilter& filter)
{
    shape->filter = filter;
}

void World::SetShapeSurface(Shape* shape, const Surface& surface)
{
    shape->surface = surface;
}

Object* World::CreateObject(Shape* shape, const Vector3& position, const Quaternion& rotation,
                            bool isTrigger, Body* ownerBody)
{
    auto object = std::make_unique<Object>();
    object->record.kind = isTrigger ? ObjectKind::Trigger : ObjectKind::Static;
    object->record.body = ownerBody;
    object->shape = shape;
    btCollisionObject& co = object->object;
    co.setCollisionShape(shape->shape.get());
    co.setWorldTransform(MakeTransform(position, rotation));
    co.setUserPointer(&object->record);
    int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (isTrigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    co.setCollisionFlags(flags);
    co.setFriction(shape->surface.friction);
    // Fixed objects and triggers without a body never pair with each other.
    const bool isFixed = ownerBody == nullptr;
    const int group = isFixed ? int(btBroadphaseProxy::StaticFilter)
                              : int(btBroadphaseProxy::DefaultFilter);
    const int mask = isFixed ? int(btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter)
                             : int(btBroadphaseProxy::AllFilter);
    m_impl->world.addCollisionObject(&co, group, mask);
    Object* raw = object.get();
    m_impl->objects.push_back(std::move(object));
    if (isTrigger)
        m_impl->triggers.push_back(raw);
    return raw;
}

void World::DestroyObject(Object* object)
{
    auto& objects = m_impl->objects;
    auto it = std::find_if(objects.begin(), objects.end(),
                           [object](const std::unique_ptr<Object>& o) { return o.get() == object; });
    if (it == objects.end())
        return;
    m_impl->world.removeCollisionObject(&object->object);
    auto& triggers = m_impl->triggers;
    triggers.erase(std::remove(triggers.begin(), triggers.end(), object), triggers.end());
    objects.erase(it);
}

void World::SetObjectPose(Object* object, const Vector3& position, const Quaternion& rotation)
{
    object->object.setWorldTransform(MakeTransform(position, rotation));
    m_impl->world.updateSingleAabb(&object->object);
}

void World::GetObjectBounds(const Object* object, Vector3& min, Vector3& max) const
{
    btVector3 lo, hi;
    object->object.getCollisionShape()->getAabb(object->object.getWorldTransform(), lo, hi);
    min = FromBt(lo);
    max = FromBt(hi);
}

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
    Body* raw = body.get();
    m_impl->bodies.push_back(std::move(body));
    return raw;
}

void World::DestroyBody(Body* body)
{
    auto& bodies = m_impl->bodies;
    auto it = std::find_if(bodies.begin(), bodies.end(),
                           [body](const std::unique_ptr<Body>& b) { return b.get() == body; });
    if (it == bodies.end())
        return;
    m_impl->RemoveBody(*body);
    bodies.erase(it);
}

void World::SetBodyShape(Body* body, const BodyChild* children, int count,
                         const Vector3& centerOfMass)
{
    Vector3 position;
    Quaternion rotation;
    GetBodyPose(body, position, rotation);
    m_impl->RemoveBody(*body);
    auto compound = std::make_unique<btCompoundShape>(true, std::max(count, 1));
    for (int i = 0; i < count; ++i)
    {
        const BodyChild& c = children[i];
        compound->addChildShape(MakeTransform(c.position - centerOfMass, c.rotation),
                                c.shape->shape.get());
    }
    body->rigid->setCollisionShape(compound.get());
    body->compound = std::move(compound);
    body->centerOfMass = centerOfMass;
    const btTransform frame = BodyFrame(position, rotation, centerOfMass);
    body->rigid->setWorldTransform(frame);
    body->rigid->setInterpolationWorldTransform(frame);
    body->motionState.target = frame;
    m_impl->ApplyMass(*body);
    m_impl->AddBody(*body);
}

Vector3 World::AutomaticCenterOfMass(const BodyChild* children, int count)
{
    float total = 0.0f;
    Vector3 sum(0.0f);
    for (int i = 0; i < count; ++i)
    {
        const BodyChild& c = children[i];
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
    if (kinematicChanged)
        m_impl->RemoveBody(*body);
    body->mass = mass;
    body->isKinematic = isKinematic;
    m_impl->ApplyMass(*body);
    if (kinematicChanged)
    {
        body->motionState.target = body->rigid->getWorldTransform();
        body->rigid->setInterpolationWorldTransform(body->rigid->getWorldTransform());
        m_impl->AddBody(*body);
    }
}

void World::SetBodyDamping(Body* body, float linearFactor, float angularFactor)
{
    body->rigid->setDamping(linearFactor, angularFactor);
}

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
    position = FromBt(t.getOrigin() - t.getBasis() * ToBt(body->centerOfMass));
}

void World::SetBodyPose(Body* body, const Vector3& position, const Quaternion& rotation)
{
    const btTransform frame = BodyFrame(position, rotation, body->centerOfMass);
    btRigidBody& rb = *body->rigid;
    rb.setWorldTransform(frame);
    rb.setInterpolationWorldTransform(frame);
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
    if (body->isInWorld)
        m_impl->world.updateSingleAabb(&rb);
}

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
    return FromBt(rb.getVelocityInLocalPoint(ToBt(worldPoint) - rb.getWorldTransform().getOrigin()));
}

void World::ClampBodyAngularSpeed(Body* body, float maxSpeed)
{
    btRigidBody& rb = *body->rigid;
    const btVector3 w = rb.getAngularVelocity();
    const float speed = w.length();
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
        rb.applyTorque(rb.getInvInertiaTensorWorld().inverse() * t);
        break;
    case ForceKind::Impulse: rb.applyTorqueImpulse(t); break;
    case ForceKind::VelocityChange: rb.setAngularVelocity(rb.getAngularVelocity() + t); break;
    }
}

bool World::IsBodySleeping(const Body* body) const
{
    return body->rigid->getActivationState() == ISLAND_SLEEPING;
}

void World::SleepBody(Body* body)
{
    if (body->isKinematic)
        return;
    btRigidBody& rb = *body->rigid;
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setActivationState(ISLAND_SLEEPING);
}

void World::WakeBody(Body* body)
{
    if (!body->isKinematic)
        body->rigid->activate(true);
}

void World::Step(float seconds)
{
    // maxSubSteps 0: exactly one step of `seconds`, no interpolation and no lost time.
    m_impl->world.stepSimulation(seconds, 0);
}

namespace {

// Trigger overlaps are decided by a fresh test of the shapes at their poses after the step, not
// from the persistent manifolds: those keep refreshed old points (their distance measured along
// the old normal) for as long as the bounding boxes overlap, so a small shape leaving a rotated
// box would seem to stay inside until it left the box's bounding box. Boxes, spheres and box
// pairs are tested exactly; other convex pairs go through a fresh closest-points query.

const btCollisionShape* ManifoldShape(const btCollisionObject* object, int childOrTriangle)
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

bool IsTriggerObject(const btCollisionObject* object)
{
    const ObjectRecord* record = RecordOf(object);
    return record != nullptr && record->kind == ObjectKind::Trigger;
}

// Pairs of a trigger and another convex shape are reported by the fresh tests instead.
bool IsFreshTriggerPair(const btCollisionShape* a, const btCollisionShape* b)
{
    return a != nullptr && b != nullptr && a->isConvex() && b->isConvex();
}

struct ShapeDistance
{
    btScalar distance = BT_LARGE_FLOAT;  // negative when overlapping
    btVector3 pointOnB{0, 0, 0};
    btVector3 normalOnB{0, 1, 0};        // from B towards A
};

// Sphere (centre in world, radius) against a box.
void SphereBoxDistance(const btVector3& centre, btScalar radius, const btBoxShape& box,
                       const btTransform& boxWorld, ShapeDistance& out)
{
    const btVector3 h = box.getHalfExtentsWithMargin();
    const btVector3 c = boxWorld.invXform(centre);
    btVector3 q(std::clamp(c.x(), -h.x(), h.x()), std::clamp(c.y(), -h.y(), h.y()),
                std::clamp(c.z(), -h.z(), h.z()));
    const btVector3 d = c - q;
    const btScalar length = d.length();
    btVector3 n;
    if (length > btScalar(1e-6))
    {
        n = d / length;
        out.distance = length - radius;
    }
    else
    {
        // Centre inside: leave through the nearest face.
        int axis = 0;
        btScalar depth = BT_LARGE_FLOAT;
        for (int i = 0; i < 3; ++i)
        {
            const btScalar f = h[i] - std::abs(c[i]);
            if (f < depth)
            {
                depth = f;
                axis = i;
            }
        }
        n = btVector3(0, 0, 0);
        n[axis] = c[axis] < 0 ? btScalar(-1) : btScalar(1);
        q[axis] = n[axis] * h[axis];
        out.distance = -depth - radius;
    }
    out.normalOnB = boxWorld.getBasis() * n;
    out.pointOnB = boxWorld(q);
}

// Separating-axis test of two boxes: the largest gap over the fifteen axes (a lower bound of the
// distance when apart, minus the least depth when overlapping).
void BoxBoxDistance(const btBoxShape& a, const btTransform& ta, const btBoxShape& b,
                    const btTransform& tb, ShapeDistance& out)
{
    const btVector3 ha = a.getHalfExtentsWithMargin();
    const btVector3 hb = b.getHalfExtentsWithMargin();
    const btMatrix3x3& ra = ta.getBasis();
    const btMatrix3x3& rb = tb.getBasis();
    const btVector3 between = ta.getOrigin() - tb.getOrigin();
    btVector3 axes[15];
    for (int i = 0; i < 3; ++i)
    {
        axes[i] = ra.getColumn(i);
        axes[3 + i] = rb.getColumn(i);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            axes[6 + 3 * i + j] = axes[i].cross(axes[3 + j]);
    btScalar best = -BT_LARGE_FLOAT;
    btVector3 bestAxis(0, 1, 0);
    for (const btVector3& raw : axes)
    {
        const btScalar length = raw.length();
        if (length < btScalar(1e-5))
            continue;  // parallel edges: covered by the face axes
        btVector3 l = raw / length;
        btScalar extent = 0;
        for (int i = 0; i < 3; ++i)
            extent += ha[i] * std::abs(l.dot(axes[i])) + hb[i] * std::abs(l.dot(axes[3 + i]));
        btScalar along = l.dot(between);
        if (along < 0)
        {
            along = -along;
            l = -l;
        }
        const btScalar gap = along - extent;
        if (gap > best)
        {
            best = gap;
            bestAxis = l;
        }
    }
    out.distance = best;
    out.normalOnB = bestAxis;
    out.pointOnB = btScalar(0.5) * (ta.getOrigin() + tb.getOrigin());
}

void ConvexDistance(const btCollisionShape* a, const btTransform& ta, const btCollisionShape* b,
                    const btTransform& tb, ShapeDistance& out)
{
    const int typeA = a->getShapeType();
    const int typeB = b->getShapeType();
    if (typeA == SPHERE_SHAPE_PROXYTYPE && typeB == SPHERE_SHAPE_PROXYTYPE)
    {
        const btVector3 d = ta.getOrigin() - tb.getOrigin();
        const btScalar length = d.length();
        out.normalOnB = length > btScalar(1e-6) ? d / length : btVector3(0, 1, 0);
        const btScalar rb = static_cast<const btSphereShape*>(b)->getRadius();
        out.distance = length - static_cast<const btSphereShape*>(a)->getRadius() - rb;
        out.pointOnB = tb.getOrigin() + out.normalOnB * rb;
        return;
    }
    if (typeA == SPHERE_SHAPE_PROXYTYPE && typeB == BOX_SHAPE_PROXYTYPE)
    {
        SphereBoxDistance(ta.getOrigin(), static_cast<const btSphereShape*>(a)->getRadius(),
                          *static_cast<const btBoxShape*>(b), tb, out);
        return;
    }
    if (typeA == BOX_SHAPE_PROXYTYPE && typeB == SPHERE_SHAPE_PROXYTYPE)
    {
        const btScalar r = static_cast<const btSphereShape*>(b)->getRadius();
        SphereBoxDistance(tb.getOrigin(), r, *static_cast<const btBoxShape*>(a), ta, out);
        // Seen from the sphere: the point on its surface, the normal towards the box.
        out.normalOnB = -out.normalOnB;
        out.pointOnB = tb.getOrigin() + out.normalOnB * r;
        return;
    }
    if (typeA == BOX_SHAPE_PROXYTYPE && typeB == BOX_SHAPE_PROXYTYPE)
    {
        BoxBoxDistance(*static_cast<const btBoxShape*>(a), ta, *static_cast<const btBoxShape*>(b),
                       tb, out);
        return;
    }
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depthSolver;
    btGjkPairDetector gjk(static_cast<const btConvexShape*>(a), static_cast<const btConvexShape*>(b),
                          &simplex, &depthSolver);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = ta;
    input.m_transformB = tb;
    btPointCollector result;
    gjk.getClosestPoints(input, result, nullptr);
    if (!result.m_hasResult)
    {
        // The query gives up only on deep, degenerate overlaps; the bounds overlap already.
        out.distance = 0;
        out.pointOnB = tb.getOrigin();
        return;
    }
    out.distance = result.m_distance;
    out.pointOnB = result.m_pointInWorld;
    out.normalOnB = result.m_normalOnBInWorld;
}

bool BoundsOverlap(const btVector3& minA, const btVector3& maxA, const btVector3& minB,
                   const btVector3& maxB, btScalar pad)
{
    return minA.x() <= maxB.x() + pad && minB.x() <= maxA.x() + pad && minA.y() <= maxB.y() + pad &&
           minB.y() <= maxA.y() + pad && minA.z() <= maxB.z() + pad && minB.z() <= maxA.z() + pad;
}

void ReportFresh(const btCollisionShape* a, const btTransform& ta, void* userA,
                 const btCollisionShape* b, const btTransform& tb, void* userB, float maxDistance,
                 ContactSink& sink)
{
    ShapeDistance d;
    ConvexDistance(a, ta, b, tb, d);
    if (!(d.distance <= maxDistance))
        return;
    ContactData data;
    data.userA = userA;
    data.userB = userB;
    data.pointOnB = FromBt(d.pointOnB);
    data.pointOnA = FromBt(d.pointOnB + d.normalOnB * d.distance);
    data.normalOnB = FromBt(d.normalOnB);
    data.distance = d.distance;
    data.impulse = 0.0f;
    sink.OnContact(data);
}

}  // namespace

void World::ReportContacts(float maxDistance, ContactSink& sink) const
{
    btCollisionDispatcher& dispatcher = m_impl->dispatcher;
    const int manifolds = dispatcher.getNumManifolds();
    ContactData data;
    for (int i = 0; i < manifolds; ++i)
    {
        const btPersistentManifold* m = dispatcher.getInternalManifoldPointer()[i];
        const bool withTrigger = IsTriggerObject(m->getBody0()) || IsTriggerObject(m->getBody1());
        const int points = m->getNumContacts();
        for (int j = 0; j < points; ++j)
        {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (p.getDistance() > maxDistance)
                continue;
            if (withTrigger && IsFreshTriggerPair(ManifoldShape(m->getBody0(), p.m_index0),
                                                  ManifoldShape(m->getBody1(), p.m_index1)))
                continue;
            data.userA = ResolveUser(m->getBody0(), p.m_index0);
            data.userB = ResolveUser(m->getBody1(), p.m_index1);
            if (data.userA == nullptr || data.userB == nullptr)
                continue;
            data.pointOnA = FromBt(p.getPositionWorldOnA());
            data.pointOnB = FromBt(p.getPositionWorldOnB());
            data.normalOnB = FromBt(p.m_normalWorldOnB);
            data.distance = p.getDistance();
            data.impulse = p.getAppliedImpulse();
            sink.OnContact(data);
        }
    }

    // Triggers against the children of every body, at the poses the step ended with. Bodies
    // are few, so each trigger checks them all rather than the broadphase's boxes, which were
    // taken before the bodies moved.
    for (const Object* trigger : m_impl->triggers)
    {
        const btCollisionShape* ts = trigger->object.getCollisionShape();
        const Shape* tshape = ShapeOf(ts);
        if (!ts->isConvex() || tshape == nullptr || tshape->user == nullptr)
            continue;
        const btTransform& tt = trigger->object.getWorldTransform();
        btVector3 tmin, tmax;
        ts->getAabb(tt, tmin, tmax);
        for (const auto& body : m_impl->bodies)
        {
            if (!body->isInWorld || body.get() == trigger->record.body)
                continue;
            const btCompoundShape& compound = *body->compound;
            const int children = compound.getNumChildShapes();
            if (children == 0)
                continue;
            const btTransform& bt = body->rigid->getWorldTransform();
            btVector3 bmin, bmax;
            compound.getAabb(bt, bmin, bmax);
            if (!BoundsOverlap(tmin, tmax, bmin, bmax, maxDistance))
                continue;
            for (int c = 0; c < children; ++c)
            {
                const btCollisionShape* cs = compound.getChildShape(c);
                const Shape* cshape = ShapeOf(cs);
                if (cshape == nullptr || cshape->user == nullptr || !cs->isConvex() ||
                    !LayersCollide(tshape, cshape))
                    continue;
                const btTransform ct = bt * compound.getChildTransform(c);
                btVector3 cmin, cmax;
                cs->getAabb(ct, cmin, cmax);
                if (!BoundsOverlap(tmin, tmax, cmin, cmax, maxDistance))
                    continue;
                ReportFresh(ts, tt, tshape->user, cs, ct, cshape->user, maxDistance, sink);
            }
        }
    }

    // Triggers against other objects (a trigger that moves with a body meets fixed objects and
    // triggers). Objects do not move during a step, so the broadphase pairs are current.
    btBroadphasePairArray& pairs = m_impl->broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
    {
        auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        const ObjectRecord* ra = RecordOf(a);
        const ObjectRecord* rb = RecordOf(b);
        if (ra == nullptr || rb == nullptr || ra->kind == ObjectKind::Body ||
            rb->kind == ObjectKind::Body ||
            (ra->kind != ObjectKind::Trigger && rb->kind != ObjectKind::Trigger))
            continue;
        const btCollisionShape* sa = a->getCollisionShape();
        const btCollisionShape* sb = b->getCollisionShape();
        const Shape* shapeA = ShapeOf(sa);
        const Shape* shapeB = ShapeOf(sb);
        if (!IsFreshTriggerPair(sa, sb) || shapeA == nullptr || shapeB == nullptr ||
            shapeA->user == nullptr || shapeB->user == nullptr || !dispatcher.needsCollision(a, b))
            continue;
        ReportFresh(sa, a->getWorldTransform(), shapeA->user, sb, b->getWorldTransform(),
                    shapeB->user, maxDistance, sink);
    }
}

namespace {

// Bullet casts rays against convex shapes iteratively, which misses the surface of a large box
// by up to a centimetre and misses a box altogether when the ray starts a few centimetres from
// it. Boxes and spheres are intersected exactly instead (and far cheaper); false when the ray
// misses or starts inside.
bool ExactRay(const btCollisionShape* shape, const btTransform& world, const btVector3& from,
              const btVector3& to, btScalar& fraction, btVector3& normal)
{
    const btVector3 a = world.invXform(from);
    const btVector3 d = world.invXform(to) - a;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
    {
        const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        btScalar enter = 0.0f, exit = 1.0f;
        int axis = -1;
        btScalar side = 0.0f;
        for (int i = 0; i < 3; ++i)
        {
            if (std::abs(d[i]) < 1e-12f)
            {
                if (a[i] < -h[i] || a[i] > h[i])
                    return false;
                continue;
            }
            btScalar t0 = (-h[i] - a[i]) / d[i];
            btScalar t1 = (h[i] - a[i]) / d[i];
            btScalar s = -1.0f;
            if (t0 > t1)
            {
                std::swap(t0, t1);
                s = 1.0f;
            }
            if (t0 > enter)
            {
                enter = t0;
                axis = i;
                side = s;
            }
            exit = std::min(exit, t1);
            if (enter > exit)
                return false;
        }
        if (axis < 0)
            return false;  // starts inside
        btVector3 n(0, 0, 0);
        n[axis] = side;
        fraction = enter;
        normal = world.getBasis() * n;
        return true;
    }
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
    {
        const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
        const btScalar aa = d.dot(d);
        const btScalar b = a.dot(d);
        const btScalar c = a.dot(a) - r * r;
        if (c <= 0.0f || aa <= 0.0f)
            return false;  // starts inside, or no direction
        const btScalar disc = b * b - aa * c;
        if (disc < 0.0f)
            return false;
        const btScalar t = (-b - std::sqrt(disc)) / aa;
        if (t < 0.0f || t > 1.0f)
            return false;
        fraction = t;
        normal = world.getBasis() * (a + d * t).normalized();
        return true;
    }
    return false;
}

bool IsExactShape(const btCollisionShape* shape)
{
    return shape->getShapeType() == BOX_SHAPE_PROXYTYPE || shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
}

// One ray query. The broadphase hands over every object whose box the ray crosses; shapes the
// filter rejects (and the skipped body as a whole) are dropped before any narrow-phase test,
// boxes and spheres are intersected exactly, and only the other shapes go through Bullet's
// own ray tests.
struct RayQuery : public btBroadphaseRayCallback
{
    // Receives the hits of Bullet's ray tests for the shape being tested.
    struct Sink : public btCollisionWorld::RayResultCallback
    {
        explicit Sink(RayQuery& q) : query(q) {}

        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
        {
            const int triangle = query.child < 0 && r.m_localShapeInfo != nullptr
                                     ? r.m_localShapeInfo->m_triangleIndex
                                     : -1;
            const btVector3 n = normalInWorldSpace
                                    ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            query.Offer(r.m_hitFraction, n, triangle);
            return m_closestHitFraction;
        }

        RayQuery& query;
    };

    RayQuery(const QueryFilter& f, const btVector3& from, const btVector3& to)
        : filter(f), skipped(f.SkippedBody()), rayFrom(from), rayTo(to), sink(*this),
          fromTransform(btQuaternion::getIdentity(), from), toTransform(btQuaternion::getIdentity(), to)
    {
        const btVector3 direction = (to - from).normalized();
        for (int i = 0; i < 3; ++i)
        {
            m_rayDirectionInverse[i] = direction[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = direction.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override
    {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const ObjectRecord* record = RecordOf(object);
        if (record == nullptr)
            return true;
        if (record->kind != ObjectKind::Body)
        {
            Test(object, object->getCollisionShape(), object->getWorldTransform(), -1);
            return true;
        }
        if (record->body == skipped)
            return true;
        const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
        const int children = compound->getNumChildShapes();
        for (int i = 0; i < children; ++i)
            Test(object, compound->getChildShape(i),
                 object->getWorldTransform() * compound->getChildTransform(i), i);
        return true;
    }

    // `childIndex` is the shape's place in its body's compound, -1 for a static or trigger object.
    void Test(btCollisionObject* object, const btCollisionShape* shape, const btTransform& world,
              int childIndex)
    {
        const Shape* s = ShapeOf(shape);
        if (s == nullptr || s->user == nullptr || !filter.Accept(s->user))
            return;
        user = s->user;
        child = childIndex;
        if (IsExactShape(shape))
        {
            btScalar fraction = 1.0f;
            btVector3 n;
            if (ExactRay(shape, world, rayFrom, rayTo, fraction, n))
                Offer(fraction, n, -1);
            return;
        }
        if (childIndex >= 0)
        {
            // What Bullet's compound test does before testing a child.
            btVector3 min, max, normal;
            btScalar param = 1.0f;
            shape->getAabb(world, min, max);
            if (!btRayAabb(rayFrom, rayTo, min, max, param, normal))
                return;
        }
        btCollisionWorld::rayTestSingle(fromTransform, toTransform, object, shape, world, sink);
    }

    void Offer(btScalar fraction, const btVector3& n, int triangle)
    {
        // A ray that starts inside a shape reports it at 0: such shapes are not hit.
        if (fraction <= 0.0f || fraction >= sink.m_closestHitFraction)
            return;
        sink.m_closestHitFraction = fraction;
        found = true;
        hit.user = user;
        hit.fraction = fraction;
        hit.triangleIndex = child >= 0 ? -1 : triangle;
        hit.normal = FromBt(n);
    }

    const QueryFilter& filter;
    const Body* skipped;
    btVector3 rayFrom;
    btVector3 rayTo;
    Sink sink;
    btTransform fromTransform;
    btTransform toTransform;
    void* user = nullptr;  // the shape being tested
    int child = -1;
    bool found = false;
    QueryHit hit;
};

struct SweepCallback : public btCollisionWorld::ConvexResultCallback
{
    explicit SweepCallback(const QueryFilter& f) : filter(f), skipped(f.SkippedBody()) {}

    // Objects none of whose shapes the filter takes are left out before the sweep tests them.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ObjectRecord* record = RecordOf(object);
        if (record == nullptr)
            return true;
        if (record->kind != ObjectKind::Body)
        {
            const Shape* s = ShapeOf(object->getCollisionShape());
            return s != nullptr && s->user != nullptr && filter.Accept(s->user);
        }
        if (record->body == skipped)
            return false;
        const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
        {
            const Shape* s = ShapeOf(compound->getChildShape(i));
            if (s != nullptr && s->user != nullptr && filter.Accept(s->user))
                return true;
        }
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
    {
        const int part = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
        void* user = ResolveUser(r.m_hitCollisionObject, part);
        // Shapes the sphere overlaps where it starts report 0: they are not hit.
        if (user == nullptr || r.m_hitFraction <= 0.0f || r.m_hitFraction >= m_closestHitFraction ||
            !filter.Accept(user))
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit.user = user;
        hit.fraction = r.m_hitFraction;
        const bool isBody = RecordOf(r.m_hitCollisionObject)->kind == ObjectKind::Body;
        hit.triangleIndex = isBody ? -1 : part;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit.normal = FromBt(n);
        hit.point = FromBt(r.m_hitPointLocal);
        found = true;
        return r.m_hitFraction;
    }

    const QueryFilter& filter;
    const Body* skipped;
    QueryHit hit;
    bool found = false;
};

}  // namespace

bool World::RayCast(const Vector3& from, const Vector3& to, const QueryFilter& filter,
                    QueryHit& hit) const
{
    const btVector3 a = ToBt(from);
    const btVector3 b = ToBt(to);
    RayQuery query(filter, a, b);
    m_impl->broadphase.rayTest(a, b, query);
    if (!query.found)
        return false;
    hit = query.hit;
    hit.point = from + (to - from) * hit.fraction;
    // Triangles are hit from both sides: report the side facing the ray.
    if (glm::dot(hit.normal, to - from) > 0.0f)
        hit.normal = -hit.normal;
    hit.normal = glm::normalize(hit.normal);
    return true;
}

bool World::SphereCast(const Vector3& from, const Vector3& to, float radius,
                       const QueryFilter& filter, QueryHit& hit) const
{
    btSphereShape sphere(std::max(radius, 1e-4f));
    SweepCallback callback(filter);
    const btTransform start(btQuaternion::getIdentity(), ToBt(from));
    const btTransform end(btQuaternion::getIdentity(), ToBt(to));
    m_impl->world.convexSweepTest(&sphere, start, end, callback, 0.0f);
    if (!callback.found)
        return false;
    hit = callback.hit;
    if (glm::dot(hit.normal, to - from) > 0.0f)
        hit.normal = -hit.normal;
    hit.normal = glm::normalize(hit.normal);
    return true;
}

int World::objectCount() const
{
    return int(m_impl->objects.size());
}

int World::bodyCount() const
{
    return int(m_impl->bodies.size());
}

}  // namespace kb::bullet
