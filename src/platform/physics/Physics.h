#pragma once

#include <limits>

#include "platform/core/Math.h"
#include "platform/physics/RaycastHit.h"

namespace kb {

class Rigidbody;
class Scene;

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction
{
    UseGlobal, ///< as Physics::queriesHitTriggers says
    Ignore,
    Collide,
};

/// World-wide physics settings and queries. Queries search the worlds of the active scene
/// and of the scene of surviving objects. They see at once: added and removed colliders,
/// layer changes, trigger flags, and bodies placed with Rigidbody::SetPosition/SetRotation.
/// Transforms moved directly by game code are picked up at the next step, or at once after
/// SyncTransforms().
class Physics
{
public:
    static constexpr int ALL_LAYERS = ~0;
    /// Every layer but "Ignore Raycast" (layer 2).
    static constexpr int DEFAULT_RAYCAST_LAYERS = ~(1 << 2);
    static constexpr int IGNORE_RAYCAST_LAYER_MASK = 1 << 2;
    static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

    /// m/s², default (0, -9.81, 0).
    static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);
    /// Default for QueryTriggerInteraction::UseGlobal (true).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    /// Brings every world in line with the transforms now (otherwise done before each step).
    static void SyncTransforms();

    /// Layer collision matrix: colliders on two ignored layers pass through each other (and
    /// a wheel ignores ground on a layer ignored with its own). Symmetric; all collide by default.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    /// Mask of the layers that collide with `layer`.
    static int GetLayerCollisionMask(int layer);

    /// Nearest collider along the ray within maxDistance (metres); `direction` need not be
    /// unit length (a zero direction hits nothing). Colliders the ray starts inside are not hit.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = INFINITE_DISTANCE,
                        int layerMask = DEFAULT_RAYCAST_LAYERS,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = INFINITE_DISTANCE,
                        int layerMask = DEFAULT_RAYCAST_LAYERS,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Sweeps a sphere of `radius` from `origin` along `direction`; `hit.distance` is how far
    /// the centre travelled before touching. Colliders the sphere overlaps at the start are
    /// not hit. The colliders of `ignoredBody` are left out before they are tested: a sweep that
    /// starts inside its own car skips the costly test of a shape it starts in.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                           RaycastHit& hit, float maxDistance = INFINITE_DISTANCE,
                           int layerMask = DEFAULT_RAYCAST_LAYERS,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                           const Rigidbody* ignoredBody = nullptr);

    /// The same queries in one scene's world only.
    static bool Raycast(Scene& scene, const Vector3& origin, const Vector3& direction,
                        RaycastHit& hit, float maxDistance, int layerMask,
                        QueryTriggerInteraction triggers);
    static bool SphereCast(Scene& scene, const Vector3& origin, float radius,
                           const Vector3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers);
};

}  // namespace kb
