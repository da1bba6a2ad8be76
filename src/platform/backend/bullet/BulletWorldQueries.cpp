// Ray and sphere queries of the Bullet world.

#include "platform/backend/bullet/BulletWorldImpl.h"

namespace kb::bullet {

namespace {

// Where the segment from `a` along `d` (0..1, in a box's frame) enters the box of half extents
// `h`: false when it misses. `axis` is the face's axis (-1 when the segment starts inside) and
// `side` the face's side on it.
bool EnterBox(const btVector3& a, const btVector3& d, const btVector3& h, btScalar& enter, int& axis,
              btScalar& side)
{
    enter = 0.0f;
    btScalar exit = 1.0f;
    axis = -1;
    side = 0.0f;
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
    return true;
}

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
        btScalar enter;
        int axis;
        btScalar side;
        if (!EnterBox(a, d, h, enter, axis, side))
            return false;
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

// Shapes whose ray hit comes out the same whatever was hit before: exact ones, and triangle
// meshes (their triangles are walked in their own tree's order, each hit reported only when
// nearer than the last). Bullet's convex ray test starts from the best hit so far instead.
bool IsOrderFreeShape(const btCollisionShape* shape)
{
    return IsExactShape(shape) || shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE ||
           shape->getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

// Whether the segment from `a` to `b` (in a box's frame) meets the box of half extents `h`.
bool SegmentMeetsBox(const btVector3& a, const btVector3& b, const btVector3& h)
{
    btScalar enter;
    int axis;
    btScalar side;
    return EnterBox(a, b - a, h, enter, axis, side);
}

// Whether the segment meets the broadphase box of an object (grown by a millimetre, so a
// segment the tree's own test lets through is never turned away here).
bool SegmentMeetsLeaf(const btCollisionObject& object, const btVector3& from, const btVector3& to)
{
    const auto* proxy = static_cast<const btDbvtProxy*>(object.getBroadphaseHandle());
    if (proxy == nullptr || proxy->leaf == nullptr)
        return false;
    const btDbvtVolume& box = proxy->leaf->volume;
    const btVector3 grow(1e-3f, 1e-3f, 1e-3f);
    const btVector3 centre = 0.5f * (box.Mins() + box.Maxs());
    const btVector3 half = 0.5f * (box.Maxs() - box.Mins()) + grow;
    return SegmentMeetsBox(from - centre, to - centre, half);
}

// Gathers the fixed objects whose broadphase boxes meet a box into a ray neighbourhood.
struct FixedGatherer : public btDbvt::ICollide
{
    explicit FixedGatherer(RayNeighbourhood& n) : around(n) {}

    using btDbvt::ICollide::Process;
    // Virtual in Bullet's build here, a template policy in others: no `override`.
    void Process(const btDbvtNode* leaf)
    {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ObjectRecord* record = RecordOf(object);
        if (record == nullptr || record->kind == ObjectKind::Body || record->body != nullptr || around.count < 0)
            return;
        if (around.count == RayNeighbourhood::CAPACITY || !IsOrderFreeShape(object->getCollisionShape()))
        {
            around.count = -1;
            return;
        }
        around.objects[around.count++] = object;
    }

    RayNeighbourhood& around;
};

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
        TestChildren(object);
        return true;
    }

    void TestChildren(btCollisionObject* object)
    {
        const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
        const int children = compound->getNumChildShapes();
        for (int i = 0; i < children; ++i)
            Test(object, compound->getChildShape(i),
                 object->getWorldTransform() * compound->getChildTransform(i), i);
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
        if (isOrderFree)
        {
            // Each shape reports its own nearest hit; Offer compares it with the best.
            sink.m_closestHitFraction = 1.0f;
            if (!IsOrderFreeShape(shape))
            {
                needsTreeOrder = true;
                return;
            }
        }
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
        if (isOrderFree && found)
        {
            // In the tree's order the first of two equal hits wins: which one that is, only
            // the tree's walk can tell.
            isTied |= fraction == hit.fraction;
            if (fraction >= hit.fraction)
                return;
        }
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
    // Shapes tested in an order of our own (a ray neighbourhood's) rather than the tree's: the
    // result is the tree walk's unless two shapes tie or a shape needs the walk's order.
    bool isOrderFree = false;
    bool isTied = false;
    bool needsTreeOrder = false;
};

// The end of a ray query: the hit as RayCast reports it.
void FinishRayHit(const RayQuery& query, const Vector3& from, const Vector3& to, QueryHit& hit)
{
    hit = query.hit;
    hit.point = from + (to - from) * hit.fraction;
    // Triangles are hit from both sides: report the side facing the ray.
    if (glm::dot(hit.normal, to - from) > 0.0f)
        hit.normal = -hit.normal;
    hit.normal = glm::normalize(hit.normal);
}

// One sphere sweep. Objects none of whose shapes the filter takes are left out before the sweep
// tests them, and so are boxes and spheres the swept sphere stays clear of by a wide margin:
// Bullet's sweep against them (an iterative closest-point search) costs far more than the
// exact clearance test and can only find no hit there, so the hits are the same.
struct SweepCallback : public btCollisionWorld::ConvexResultCallback
{
    SweepCallback(const QueryFilter& f, const btVector3& sweepFrom, const btVector3& sweepTo, btScalar sweepRadius)
        : filter(f), skipped(f.SkippedBody()), from(sweepFrom), to(sweepTo), radius(sweepRadius)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ObjectRecord* record = RecordOf(object);
        if (record == nullptr)
            return true;
        if (record->kind != ObjectKind::Body)
        {
            const Shape* s = ShapeOf(object->getCollisionShape());
            return s != nullptr && s->user != nullptr && filter.Accept(s->user) &&
                   MayTouch(object->getCollisionShape(), object->getWorldTransform());
        }
        if (record->body == skipped)
            return false;
        const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
        {
            const Shape* s = ShapeOf(compound->getChildShape(i));
            if (s != nullptr && s->user != nullptr && filter.Accept(s->user) &&
                MayTouch(compound->getChildShape(i), object->getWorldTransform() * compound->getChildTransform(i)))
                return true;
        }
        return false;
    }

    // False only when the sweep keeps `clearance` beyond the swept sphere's radius from a box
    // (its outer faces, margin included) or a sphere all the way.
    bool MayTouch(const btCollisionShape* shape, const btTransform& world) const
    {
        // Far above the closest-point search's tolerance (a millimetre).
        constexpr btScalar clearance = 0.05f;
        const btScalar reach = radius + clearance;
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
        {
            // The box grown by `reach` on every axis holds every point within `reach` of it.
            const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin() +
                                btVector3(reach, reach, reach);
            return SegmentMeetsBox(world.invXform(from), world.invXform(to), h);
        }
        if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
        {
            const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius() + reach;
            const btVector3 d = to - from;
            const btScalar length2 = d.length2();
            const btVector3 c = world.getOrigin() - from;
            const btScalar t = length2 > 0.0f ? std::clamp(c.dot(d) / length2, btScalar(0), btScalar(1)) : 0.0f;
            return (c - d * t).length2() <= r * r;
        }
        return true;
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
    btVector3 from;
    btVector3 to;
    btScalar radius;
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
    FinishRayHit(query, from, to, hit);
    return true;
}

bool World::RayCastNear(const Vector3& from, const Vector3& to, const QueryFilter& filter,
                        QueryHit& hit, RayNeighbourhood& around) const
{
    Impl& impl = *m_impl;
    // Moving objects are tested one by one: past a few, the tree's walk is cheaper.
    constexpr std::size_t MOVING_AT_MOST = 16;
    if (impl.bodies.size() + impl.bodyTriggers.size() > MOVING_AT_MOST)
        return RayCast(from, to, filter, hit);
    const Vector3 low = glm::min(from, to);
    const Vector3 high = glm::max(from, to);
    if (around.fixedVersion != impl.fixedVersion || glm::any(glm::lessThan(low, around.min)) ||
        glm::any(glm::greaterThan(high, around.max)))
    {
        // Room for the ray to move half a metre each way (a wheel at speed for a few steps).
        const Vector3 room(0.5f);
        around.min = low - room;
        around.max = high + room;
        around.fixedVersion = impl.fixedVersion;
        around.count = 0;
        FixedGatherer gatherer(around);
        const btDbvtVolume box = btDbvtVolume::FromMM(ToBt(around.min), ToBt(around.max));
        for (const btDbvt& set : impl.broadphase.m_sets)
            set.collideTVNoStackAlloc(set.m_root, box, impl.neighbourStack, gatherer);
    }
    if (around.count < 0)
        return RayCast(from, to, filter, hit);
    const btVector3 a = ToBt(from);
    const btVector3 b = ToBt(to);
    RayQuery query(filter, a, b);
    query.isOrderFree = true;
    for (int i = 0; i < around.count; ++i)
    {
        auto* object = static_cast<btCollisionObject*>(const_cast<void*>(around.objects[i]));
        query.Test(object, object->getCollisionShape(), object->getWorldTransform(), -1);
    }
    for (const auto& body : impl.bodies)
        if (body->isInWorld && body.get() != query.skipped && SegmentMeetsLeaf(*body->rigid, a, b))
            query.TestChildren(body->rigid.get());
    for (Object* trigger : impl.bodyTriggers)
        if (trigger->record.body != query.skipped && SegmentMeetsLeaf(trigger->object, a, b))
            query.Test(&trigger->object, trigger->object.getCollisionShape(),
                       trigger->object.getWorldTransform(), -1);
    if (query.isTied || query.needsTreeOrder)
        return RayCast(from, to, filter, hit);
    if (!query.found)
        return false;
    FinishRayHit(query, from, to, hit);
    return true;
}

bool World::SphereCast(const Vector3& from, const Vector3& to, float radius,
                       const QueryFilter& filter, QueryHit& hit) const
{
    btSphereShape sphere(std::max(radius, 1e-4f));
    SweepCallback callback(filter, ToBt(from), ToBt(to), sphere.getRadius());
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

}  // namespace kb::bullet
