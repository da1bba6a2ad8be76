// Contact pairs and trigger overlaps of the physics world after a step: the touching pairs
// matched with the last step's, and the enter, stay and exit notifications they give.

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsDispatch.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace kb {

namespace {

// A collision pair that touched last step keeps touching while its closest points stay this
// close; a new pair needs a real overlap. Resting contacts hover around zero distance, and
// without the band a box lying on the ground would flicker between exit and enter.
constexpr float STAY_TOLERANCE = 0.01f;

// The values index the five lists of `eventPairs`, so a new value needs a bigger array. Both exit
// lists hold positions in `previousPairs`, the other three hold positions in `pairs`.
// COLLISION_ENTER and COLLISION_STAY also serve as the `hook` argument of DeliverCollision.
enum EventList { TRIGGER_ENTER, TRIGGER_EXIT, COLLISION_ENTER, COLLISION_STAY, COLLISION_EXIT };

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pairs of the step

void PhysicsWorld::Impl::OnContact(const bullet::ContactData& contact)
{
    auto* a = static_cast<Collider*>(contact.userA);
    auto* b = static_cast<Collider*>(contact.userB);
    // Also drops contacts of a collider with itself and of colliders registered with another world
    // or with none.
    if (a->m_world != &world || b->m_world != &world || a == b)
        return;
    PairContact pc;
    pc.point = 0.5f * (contact.pointOnA + contact.pointOnB);
    pc.normal = contact.normalOnB;
    // The lower serial goes first, so a pair has the same key whichever way round the backend
    // reports it. Serials 7 and 3 become a = 3, b = 7 and key (3 << 32) | 7. The normal flips with
    // the swap, to keep pointing from b towards a.
    if (b->m_serial < a->m_serial)
    {
        std::swap(a, b);
        pc.normal = -pc.normal;
    }
    pc.key = (std::uint64_t(a->m_serial) << 32) | b->m_serial;
    pc.a = a;
    pc.b = b;
    // Report order breaks ties in the sort of CollectPairs: std::sort is not stable, and without
    // it the points of one pair could change order.
    pc.sequence = int(rawContacts.size());
    pc.separation = contact.distance;
    pc.impulse = contact.impulse;
    rawContacts.push_back(pc);
}

// Sorts the reported points by key, folds each run of equal keys into at most one TouchPair, then
// compares the result with the last step's pairs to fill `eventPairs`. No handler runs here;
// DeliverEvents does that from the lists.
void PhysicsWorld::Impl::CollectPairs()
{
    rawContacts.clear();
    backend.ReportContacts(STAY_TOLERANCE, *this);
    std::sort(rawContacts.begin(), rawContacts.end(), [](const PairContact& l, const PairContact& r) {
        return l.key != r.key ? l.key < r.key : l.sequence < r.sequence;
    });
    // Last step's pairs move over with their `isDead` flags, and swapping lets both vectors keep
    // their capacity.
    previousPairs.swap(pairs);
    pairs.clear();
    contacts.clear();
    std::size_t i = 0;
    while (i < rawContacts.size())
    {
        std::size_t j = i;
        float minSeparation = rawContacts[i].separation;
        // Sorting put the points of one pair next to each other, so [i, j) is the whole pair and
        // its deepest point decides whether it touches.
        while (j < rawContacts.size() && rawContacts[j].key == rawContacts[i].key)
            minSeparation = std::min(minSeparation, rawContacts[j++].separation);
        const std::uint64_t key = rawContacts[i].key;
        Collider* a = rawContacts[i].a;
        Collider* b = rawContacts[i].b;
        auto old = std::lower_bound(previousPairs.begin(), previousPairs.end(), key,
                                    [](const TouchPair& p, std::uint64_t k) { return p.key < k; });
        // A pair whose exit was already delivered does not count as old, so it needs a real
        // overlap to begin again.
        const bool hadPair = old != previousPairs.end() && old->key == key && !old->isDead;
        if (a != nullptr && b != nullptr)
        {
            // Trigger points are fresh overlap tests at the poses after the step, so a trigger
            // pair touches exactly while its shapes overlap.
            const bool isTrigger = a->isTrigger || b->isTrigger;
            // With a smallest separation of 0.004, a solid pair from the last step goes on
            // touching, while a new pair, a trigger pair or one that was a trigger pair until now
            // does not. `old` may be the end iterator, so it is read only after `hadPair`.
            const bool touching = minSeparation <= 0.0f ||
                                  (!isTrigger && hadPair && !old->isTrigger);
            if (touching)
            {
                TouchPair pair;
                pair.key = key;
                pair.a = a;
                pair.b = b;
                pair.isTrigger = isTrigger;
                // The points of a pair lie in one block of `contacts`, found by start and count.
                // Pairs are appended in ascending key order, which the merge below and the next
                // step's lower_bound both rely on.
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
        // This pair's exit has been delivered, so it may neither exit again nor match a new pair
        // as a stay. If the same key touches again, it enters.
        if (p < previousPairs.size() && previousPairs[p].isDead)
        {
            ++p;
            continue;
        }
        const bool hasOld = p < previousPairs.size();
        const bool hasNew = n < pairs.size();
        // With old keys 5 and 9 and new keys 5 and 7, all solid, 5 stays, 7 enters and 9 exits. A
        // lasting trigger pair gives no event.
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
    // Velocity at a point is v + ω × r, with the values from before the step, since the solver has
    // changed the current ones by the time handlers run. Spinning at (0, 2, 0), a point 1.5 along
    // x from the centre of mass adds (0, 0, -3). Colliders without a body count as still.
    const int body = BodyOf(collider);
    if (body < 0)
        return Vector3(0.0f);
    const BodySlot& b = bodies[std::size_t(body)];
    return b.stepVelocity + glm::cross(b.stepAngularVelocity, point - b.stepCenterOfMass);
}

Vector3 PhysicsWorld::Impl::CurrentVelocity(const Collider* collider) const
{
    // Linear velocity only, read at the time of the call: an exit has no contact point at which to
    // add the spin.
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
    // Exits fill in neither contact points nor an impulse. The second side gets the same velocity
    // negated, because it is relative to the receiver.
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
    // `pairRef` must be an element of `pairs`, never a copy, because its address gives the index
    // from which each side looks the pair up again.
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
        // Stored normals point from b to a, so the sign makes them point towards whichever
        // collider is being notified. An impulse of 4 along (0, 1, 0) reaches a as (0, 4, 0) and b
        // as (0, -4, 0).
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
        // The span views `contactScratch`, which is refilled for the next side or pair, so the
        // points hold only during the handler.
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
        // Marked before any handler runs: a handler that leads back here for the same pair skips
        // it, and so do the enter and stay deliveries still to come and the next CollectPairs.
        pairs[k].isDead = true;
        const TouchPair pair = pairs[k];
        DeliverExit(pair);
    }
}

// Works through the index lists of the latest CollectPairs, so it must run before `pairs` and
// `previousPairs` change again. Triggers come before collisions, and within collisions the order
// is enter, stay, exit.
void PhysicsWorld::Impl::DeliverEvents()
{
    for (int index : eventPairs[TRIGGER_ENTER])
    {
        if (pairs[std::size_t(index)].isDead)
            continue;
        PhysicsDispatch::TriggerEnter(*pairs[std::size_t(index)].a, *pairs[std::size_t(index)].b);
        // The first handler may have removed one of the two colliders, which ends the pair before
        // its second side has heard of it.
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
            // Static and kinematic colliders never count as awake, so a kinematic platform does
            // not keep a sleeping box reporting. One awake dynamic body on either side is enough.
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
