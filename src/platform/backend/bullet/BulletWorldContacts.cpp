// Contact points of the Bullet world after a step: manifold points of solid pairs, and fresh
// overlap tests for triggers.

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "platform/backend/bullet/BulletWorldImpl.h"

namespace kb::bullet {

namespace {

// Trigger overlaps are decided by a fresh test of the shapes at their poses after the step, not
// from the persistent manifolds: those keep refreshed old points (their distance measured along
// the old normal) for as long as the bounding boxes overlap, so a small shape leaving a rotated
// box would seem to stay inside until it left the box's bounding box. Boxes, spheres and box
// pairs are tested exactly; other convex pairs go through a fresh closest-points query.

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
            if (withTrigger && IsFreshTriggerPair(PartShape(m->getBody0(), p.m_index0),
                                                  PartShape(m->getBody1(), p.m_index1)))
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

}  // namespace kb::bullet
