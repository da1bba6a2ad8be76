// Ray and sphere queries of the Bullet world.

#include "platform/backend/bullet/BulletWorldImpl.h"

namespace kb::bullet {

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

// Whether the segment from `a` to `b` (in a box's frame) meets the box of half extents `h`.
bool SegmentMeetsBox(const btVector3& a, const btVector3& b, const btVector3& h)
{
    const btVector3 d = b - a;
    btScalar enter = 0.0f, exit = 1.0f;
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
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
        if (enter > exit)
            return false;
    }
    return true;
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
