// One Bullet dynamics world: its set-up, the global contact hooks, the layer matrix and the step.
// The rest of World lives by concern: BulletWorldShapes.cpp (shapes, static and trigger objects),
// BulletWorldBodies.cpp, BulletWorldContacts.cpp (contact points and trigger overlaps after a
// step) and BulletWorldQueries.cpp (ray and sphere casts).

#include "platform/backend/bullet/BulletWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include "platform/backend/bullet/BulletBlockPool.h"
#include "platform/backend/bullet/BulletWorldImpl.h"

namespace kb::bullet {

namespace {

// Before main, so that no Bullet memory is ever made by one allocator and freed by the other.
[[maybe_unused]] const bool g_isBlockPoolInstalled = (InstallBulletBlockPool(), true);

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
    // Compound pairs come from the same algorithm with its manifold list reserved.
    m_impl->dispatcher.ReplaceCreateFunc(
        m_impl->configuration.getCollisionAlgorithmCreateFunc(COMPOUND_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE),
        &m_impl->compoundCreateFunc);
    m_impl->dispatcher.ReplaceCreateFunc(
        m_impl->configuration.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE),
        &m_impl->swappedCompoundCreateFunc);
    m_impl->ReserveStepLists();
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

void World::Step(float seconds)
{
    // maxSubSteps 0: exactly one step of `seconds`, no interpolation and no lost time.
    m_impl->world.stepSimulation(seconds, 0);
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
