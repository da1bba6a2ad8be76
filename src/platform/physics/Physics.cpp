/*
 * Holds the global physics settings and spreads queries over the worlds of the current engine. The
 * setters write one shared Settings object, which is read back by the getters here and through
 * PhysicsSettings; a world picks up gravity and the layer matrix from it at the start of each
 * step. Queries without a scene argument ask both the active and the persistent scene and keep the
 * nearer hit, while the overloads that take a Scene ask only that scene's world. Without a current
 * engine the former report no hit.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"

namespace kb {

namespace {

struct Settings
{
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    // collides[a] has bit b set when layers a and b collide.
    std::array<std::uint32_t, LayerMask::LAYER_COUNT> collides;
    Settings() { collides.fill(0xffffffffu); }
};

Settings& Global()
{
    static Settings settings;
    return settings;
}

bool IsLayer(int layer)
{
    return layer >= 0 && layer < LayerMask::LAYER_COUNT;
}

}  // namespace

std::uint32_t PhysicsSettings::CollisionMask(int layer)
{
    return IsLayer(layer) ? Global().collides[std::size_t(layer)] : 0u;
}

bool PhysicsSettings::HitsTriggers(QueryTriggerInteraction triggers)
{
    // Only UseGlobal leaves the switch; the other two values override the global flag.
    switch (triggers)
    {
    case QueryTriggerInteraction::Ignore: return false;
    case QueryTriggerInteraction::Collide: return true;
    case QueryTriggerInteraction::UseGlobal: break;
    }
    return Global().queriesHitTriggers;
}

Vector3 Physics::gravity()
{
    return Global().gravity;
}

void Physics::SetGravity(const Vector3& gravity)
{
    Global().gravity = gravity;
}

bool Physics::queriesHitTriggers()
{
    return Global().queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit)
{
    Global().queriesHitTriggers = hit;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    // This must come before the shifts below, because shifting a 32-bit value by a negative count
    // or by 32 or more is undefined.
    if (!IsLayer(layer1) || !IsLayer(layer2))
        return;
    auto& c = Global().collides;
    const std::uint32_t bit1 = 1u << layer1;
    const std::uint32_t bit2 = 1u << layer2;
    if (ignore)
    {
        // Both rows change together to keep the matrix symmetric, which lets
        // GetIgnoreLayerCollision read just one of them. Ignoring layers 8 and 9 clears bit 9 in
        // row 8 and bit 8 in row 9.
        c[std::size_t(layer1)] &= ~bit2;
        c[std::size_t(layer2)] &= ~bit1;
    }
    else
    {
        c[std::size_t(layer1)] |= bit2;
        c[std::size_t(layer2)] |= bit1;
    }
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2)
{
    // An out-of-range layer is reported as not ignored.
    if (!IsLayer(layer1) || !IsLayer(layer2))
        return false;
    return (Global().collides[std::size_t(layer1)] & (1u << layer2)) == 0;
}

int Physics::GetLayerCollisionMask(int layer)
{
    // A row with all 32 bits set becomes -1, the same value as ALL_LAYERS.
    return int(PhysicsSettings::CollisionMask(layer));
}

void Physics::SyncTransforms()
{
    if (!Engine::HasCurrent())
        return;
    Engine& engine = Engine::Current();
    for (Scene* scene : {&engine.persistentScene(), &engine.activeScene()})
        if (PhysicsWorld* world = scene->findExtension<PhysicsWorld>())
            world->SyncTransforms();
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask, QueryTriggerInteraction triggers)
{
    if (!Engine::HasCurrent())
        return false;
    Engine& engine = Engine::Current();
    bool found = false;
    RaycastHit best;
    // The active scene is asked first, and the strict comparison below keeps its hit when both
    // worlds report the same distance. With hits at 5 m in the active scene and 3 m in the
    // persistent one, the second replaces the first.
    for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
    {
        PhysicsWorld* world = scene->findExtension<PhysicsWorld>();
        RaycastHit candidate;
        if (world != nullptr &&
            world->Raycast(origin, direction, candidate, maxDistance, layerMask, triggers) &&
            (!found || candidate.distance < best.distance))
        {
            best = candidate;
            found = true;
        }
    }
    // The caller's hit is written only on success, so a miss leaves its old contents in place.
    if (found)
        hit = best;
    return found;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers)
{
    RaycastHit hit;
    // The full nearest-hit search still runs and its result is dropped, so this overload is no
    // cheaper than the other.
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hit, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers, const Rigidbody* ignoredBody)
{
    if (!Engine::HasCurrent())
        return false;
    Engine& engine = Engine::Current();
    bool found = false;
    RaycastHit best;
    for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
    {
        PhysicsWorld* world = scene->findExtension<PhysicsWorld>();
        RaycastHit candidate;
        // The ignored body is passed to both worlds, so the caller need not know which one holds
        // it. Distances are centre travel in both, which makes them directly comparable.
        if (world != nullptr &&
            world->SphereCast(origin, radius, direction, candidate, maxDistance, layerMask,
                              triggers, ignoredBody) &&
            (!found || candidate.distance < best.distance))
        {
            best = candidate;
            found = true;
        }
    }
    if (found)
        hit = best;
    return found;
}

bool Physics::Raycast(Scene& scene, const Vector3& origin, const Vector3& direction,
                      RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers)
{
    // The scene is given, so this works without a current engine. There is no merging step either:
    // the world's own Raycast writes straight into the caller's hit.
    return scene.extension<PhysicsWorld>().Raycast(origin, direction, hit, maxDistance,
                                                   layerMask, triggers);
}

bool Physics::SphereCast(Scene& scene, const Vector3& origin, float radius,
                         const Vector3& direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction triggers)
{
    return scene.extension<PhysicsWorld>().SphereCast(origin, radius, direction, hit,
                                                      maxDistance, layerMask, triggers);
}

}  // namespace kb
