#pragma once

// Private to the Bullet backend: the lists Bullet grows on demand during a step, reserved ahead
// so that a long run allocates nothing once its scene is loaded. Reserving only sets aside
// room: the lists hold the same elements in the same order, so every result stays as it was.

#include <climits>
#include <new>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

namespace kb::bullet {

namespace reserved_pools_detail {

// Bullet keeps some of these lists private. A pointer to a private member may be named in an
// explicit instantiation (the language checks no access there); the friend function defined by
// that instantiation hands it out.
template <typename Tag, typename Tag::Type Member>
struct MemberPointer
{
    friend typename Tag::Type MemberOf(Tag) { return Member; }
};

struct IslandManifolds
{
    using Type = btAlignedObjectArray<btPersistentManifold*> btSimulationIslandManager::*;
    friend Type MemberOf(IslandManifolds);
};
struct IslandBodies
{
    using Type = btAlignedObjectArray<btCollisionObject*> btSimulationIslandManager::*;
    friend Type MemberOf(IslandBodies);
};
struct CompoundManifolds
{
    using Type = btManifoldArray btCompoundCollisionAlgorithm::*;
    friend Type MemberOf(CompoundManifolds);
};

template struct MemberPointer<IslandManifolds, &btSimulationIslandManager::m_islandmanifold>;
template struct MemberPointer<IslandBodies, &btSimulationIslandManager::m_islandBodies>;
template struct MemberPointer<CompoundManifolds, &btCompoundCollisionAlgorithm::manifoldArray>;

}  // namespace reserved_pools_detail

/// Room the step's lists get for each moving body: contact points of a few touching pairs, and
/// the manifolds that carry them.
inline constexpr int CONTACTS_PER_BODY = 32;
inline constexpr int MANIFOLDS_PER_BODY = 16;
/// A floor under those, for scenes of few bodies resting on many static objects.
inline constexpr int CONTACTS_AT_LEAST = 256;

/// The contact solver with its constraint pools reserved for a number of moving bodies.
class ReservingSolver : public btSequentialImpulseConstraintSolver
{
public:
    void ReserveFor(int bodies)
    {
        const int contacts = CONTACTS_AT_LEAST + CONTACTS_PER_BODY * bodies;
        // A solver body per moving body, one for every kinematic or static partner, and the
        // shared fixed body.
        m_tmpSolverBodyPool.reserve(2 * bodies + 2);
        m_tmpSolverContactConstraintPool.reserve(contacts);
        // Up to two friction directions per contact point, and three rolling ones.
        m_tmpSolverContactFrictionConstraintPool.reserve(2 * contacts);
        m_tmpSolverContactRollingFrictionConstraintPool.reserve(3 * contacts);
        m_orderTmpConstraintPool.reserve(contacts);
        m_orderFrictionConstraintPool.reserve(2 * contacts);
    }
};

/// The island manager's lists of one island's bodies and of the manifolds to solve.
inline void ReserveIslandLists(btSimulationIslandManager& islands, int bodies, int objects)
{
    (islands.*MemberOf(reserved_pools_detail::IslandManifolds{}))
        .reserve(CONTACTS_AT_LEAST + MANIFOLDS_PER_BODY * bodies);
    (islands.*MemberOf(reserved_pools_detail::IslandBodies{})).reserve(objects);
}

/// Overlapping pairs of objects the broadphase has room for, per moving body.
inline constexpr int PAIRS_PER_BODY = 32;

/// Grows the broadphase's pair table (its list and hash) to room for `pairs` pairs: Bullet
/// offers no reserve, so stand-in proxies are paired until the table has grown and the pairs
/// are taken out again, last first, which leaves the real pairs where they were.
inline void ReservePairs(btOverlappingPairCache& cache, btDispatcher* dispatcher, int pairs)
{
    const int room = pairs - cache.getOverlappingPairArray().capacity();
    if (room <= 0)
        return;
    const int standIns = cache.getOverlappingPairArray().size() + room;
    std::vector<btBroadphaseProxy> proxies(std::size_t(standIns) + 1);
    for (std::size_t i = 0; i < proxies.size(); ++i)
    {
        btBroadphaseProxy& proxy = proxies[i];
        proxy.m_clientObject = nullptr;
        proxy.m_collisionFilterGroup = int(btBroadphaseProxy::AllFilter);
        proxy.m_collisionFilterMask = int(btBroadphaseProxy::AllFilter);
        proxy.m_uniqueId = INT_MAX - int(i);  // far above the broadphase's own numbers
        proxy.m_aabbMin = btVector3(0, 0, 0);
        proxy.m_aabbMax = btVector3(0, 0, 0);
    }
    for (int i = 1; i <= standIns; ++i)
        cache.addOverlappingPair(&proxies[0], &proxies[std::size_t(i)]);
    for (int i = standIns; i >= 1; --i)
        cache.removeOverlappingPair(&proxies[0], &proxies[std::size_t(i)], dispatcher);
}

/// Makes the same algorithm as Bullet's own for a compound and another shape, with room for
/// the manifolds of several children, so a pair's list does not grow while the pair lasts.
struct ReservingCompoundCreateFunc : public btCollisionAlgorithmCreateFunc
{
    static constexpr int MANIFOLDS = 8;

    explicit ReservingCompoundCreateFunc(bool swapped) { m_swapped = swapped; }

    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override
    {
        void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(btCompoundCollisionAlgorithm));
        auto* algorithm = new (memory) btCompoundCollisionAlgorithm(info, body0, body1, m_swapped);
        (algorithm->*MemberOf(reserved_pools_detail::CompoundManifolds{})).reserve(MANIFOLDS);
        return algorithm;
    }
};

/// Compound pairs of several children the block pool has blocks made for, per moving body.
inline constexpr int COMPOUND_PAIRS_PER_BODY = 8;

/// Makes the block pool's blocks for the lists each compound pair makes when it first collides
/// (its manifold list and the stack of its walk through the compound's tree), for `pairs` pairs
/// at once: lists of those sizes are made together and dropped, and their blocks stay in the
/// pool, so a run whose compound pairs reach a new high finds them ready.
inline void ReserveCompoundPairBlocks(int pairs)
{
    std::vector<btManifoldArray> manifolds(static_cast<std::size_t>(pairs));
    std::vector<btAlignedObjectArray<const btDbvtNode*>> stacks(static_cast<std::size_t>(pairs));
    for (std::size_t i = 0; i < manifolds.size(); ++i)
    {
        manifolds[i].reserve(ReservingCompoundCreateFunc::MANIFOLDS);
        stacks[i].reserve(btDbvt::SIMPLE_STACKSIZE);
    }
}

}  // namespace kb::bullet
