#pragma once

// Private to the physics layer: the tables behind PhysicsWorld.

#include <cstdint>
#include <vector>

#include "platform/backend/bullet/BulletWorld.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"

namespace kb {

/// Everything a collider's simulated shape was built from; a difference means a rebuild.
struct ColliderShapeKey
{
    int kind = -1;
    Vector3 center{0.0f};
    Vector3 size{0.0f};
    float radius = 0.0f;
    float height = 0.0f;
    int direction = 0;
    const void* mesh = nullptr;
    bool isHull = false;
    bool isTrigger = false;
    Vector3 scale{0.0f};

    bool operator==(const ColliderShapeKey&) const = default;
};

struct ColliderSlot
{
    Collider* collider = nullptr;  // null: free slot
    GameObject* owner = nullptr;   // the collider's object, read every step without the detour
    std::uint32_t serial = 0;
    int body = -1;                 // body slot it belongs to, or -1 (static)
    bullet::Shape* shape = nullptr;
    bullet::Object* object = nullptr;  // static or trigger object; null for compound children
    bool isChild = false;          // part of its body's compound
    bool needsBuild = true;
    ColliderShapeKey key;
    std::uintptr_t parentChain = 0;
    // Pose as last given to the simulation: world pose for objects, body-frame pose for children.
    Vector3 builtPosition{0.0f};
    Quaternion builtRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Static and trigger objects: the transform's pose version their pose and parent chain were
    // last checked at; while it stays the same neither can have changed.
    std::uint32_t checkedPoseVersion = 0;
    bool hasCheckedPose = false;
    // The object's pose version and layer as read by the step's first pass over the colliders.
    std::uint32_t seenPoseVersion = 0;
    int seenLayer = 0;
    bool isQuiet = false;  // static, unchanged in every respect: this step's check is skipped
    // Layer, trigger flag and surface as last handed to the shape: a step that finds them the
    // same leaves the shape alone.
    bullet::ShapeFilter appliedFilter;
    bullet::Surface appliedSurface;
    bool hasAppliedSurface = false;
    bool isLeaving = false;        // being unregistered (its exits are being delivered)
    bool hasWarned = false;        // its shape could not be built and that was logged
};

struct BodySlot
{
    Rigidbody* rigidbody = nullptr;  // null: free slot
    bullet::Body* body = nullptr;
    std::vector<int> wheels;         // wheel collider slots
    std::vector<int> children;       // compound child collider slots, ascending (the compound's order)
    bool isLeaving = false;          // being unregistered (its exits are being delivered)
    bool shapeDirty = true;
    bool builtKinematic = false;
    float builtMass = -1.0f;
    float builtDrag = -1.0f;
    float builtAngularDrag = -1.0f;
    float builtStep = 0.0f;
    Vector3 builtGravity{1e30f};
    Vector3 writtenPosition{0.0f};
    Quaternion writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    Vector3 movePosition{0.0f};
    Quaternion moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Velocities the body entered the step with, for the relative velocity of contacts.
    Vector3 stepVelocity{0.0f};
    Vector3 stepAngularVelocity{0.0f};
    Vector3 stepCenterOfMass{0.0f};
};

/// A contact point of a collider pair after a step; A has the lower serial.
struct PairContact
{
    std::uint64_t key = 0;
    int sequence = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};  // from B towards A
    float separation = 0.0f;
    float impulse = 0.0f;
};

struct TouchPair
{
    std::uint64_t key = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    int firstContact = 0;
    int contactCount = 0;
    bool isTrigger = false;
    bool isDead = false;  // its exit was delivered early (a collider left the world)
};

struct PhysicsWorld::Impl : public bullet::ContactSink
{
    explicit Impl(PhysicsWorld& owner) : world(owner)
    {
        // Room for a busy level from the start, so the first contacts of a run allocate nothing.
        rawContacts.reserve(512);
        contacts.reserve(512);
        pairs.reserve(128);
        previousPairs.reserve(128);
        for (auto& list : eventPairs)
            list.reserve(64);
        contactScratch.reserve(64);
        childScratch.reserve(16);
        sprungScratch.reserve(48);
    }

    void OnContact(const bullet::ContactData& contact) override;

    // Structure.
    int ResolveBody(const Collider& collider) const;
    void SetColliderBody(int slot, int body);
    void BuildCollider(int slot);
    void DestroyColliderSimulation(int slot);
    void RebuildBodyShape(int body);
    /// New colliders and bodies, re-resolved attachments; no pose checks.
    void SyncStructure();
    /// Everything, poses and settings included (before a step).
    void SyncAll(float stepSeconds);
    /// Reads what every collider's check needs into its slot (`seenPoseVersion`, `seenLayer`,
    /// `isQuiet`).
    void ReadColliderObjects();
    /// Brings one collider in line; its slot's seen values must be fresh.
    void SyncCollider(int slot);
    /// Hands the collider's layer, trigger flag and surface to its shape when they changed.
    void ApplyLayerAndSurface(ColliderSlot& slot, int layer);
    void SyncBody(int body, float stepSeconds);

    // Step.
    void SimulateWheels(int body);
    void ComputeSprungMasses(int body);
    void WriteBack();
    void CollectPairs();
    void DeliverEvents();

    // Notifications.
    void ExitPairsOf(const Collider& collider);
    void DeliverExit(const TouchPair& pair);
    void DeliverCollision(const TouchPair& pair, int hook);
    Vector3 StepPointVelocity(const Collider* collider, const Vector3& point) const;
    Vector3 CurrentVelocity(const Collider* collider) const;
    int BodyOf(const Collider* collider) const;

    PhysicsWorld& world;
    bullet::World backend;
    std::vector<ColliderSlot> colliders;
    std::vector<int> freeColliders;
    std::vector<BodySlot> bodies;
    std::vector<int> freeBodies;
    std::vector<int> pendingBuild;   // collider slots registered since the last sync
    // Per collider slot: the fixed objects around its ground ray (wheels only).
    std::vector<bullet::RayNeighbourhood> groundNeighbourhoods;
    std::uint32_t nextSerial = 1;
    bool reresolveAll = false;
    float lastStepSeconds = 0.02f;
    // The scene's count of trees moved out when this world last looked for objects that left.
    std::uint32_t checkedTreesMovedOut = 0;
    bool hasCheckedMoves = false;

    // Contacts of the last step and the touching pairs (sorted by key).
    std::vector<PairContact> rawContacts;
    std::vector<PairContact> contacts;
    std::vector<TouchPair> pairs;
    std::vector<TouchPair> previousPairs;
    std::vector<int> eventPairs[5];
    std::vector<ContactPoint> contactScratch;
    std::vector<bullet::BodyChild> childScratch;
    std::vector<double> sprungScratch;
};

// Inline: the query filter asks it for every shape a ray or sweep meets.
inline int PhysicsWorld::Impl::BodyOf(const Collider* collider) const
{
    if (collider == nullptr || collider->m_world != &world || collider->m_index < 0)
        return -1;
    return colliders[std::size_t(collider->m_index)].body;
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

}  // namespace kb
