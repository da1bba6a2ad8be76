/*
 * Checks ray and sphere casts against a small fixed scene: which object is hit, how far away, with
 * what normal, and how layer masks, trigger settings and an ignored body change the answer.
 * QueryTest builds that scene before each test, and the case tables hold results worked out by
 * hand from its positions. Later tests add or move objects on top of it, so a changed position in
 * SetUp can invalidate numbers far below. Several tests query without running a step first, to
 * check that a change is seen at once. The last test covers layer names and the layer collision
 * matrix.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/physics/LayerMask.h"

namespace kb::test {
namespace {

// Places its objects around the origin so that each horizontal direction tests one thing. From (0,
// 1, 0), a ray along +x can meet only the wall, along -x only the box on layer 2, and along +z
// only the trigger; the ground lies below them all.
class QueryTest : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        Ground();
        // A 2 m cube standing on the ground at x = 5 (faces at x = 4 and 6, top at y = 2).
        StaticBox("Wall", {5.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
        // The wall's mirror image, with its near face at x = -4, so a ray towards it has the same
        // expected distance of 4.
        GameObject& hidden = StaticBox("Hidden", {-5.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
        hidden.SetLayer(LayerMask::IGNORE_RAYCAST_LAYER);
        GameObject& trigger = Trigger("Zone", {0.0f, 1.0f, 5.0f}, {2.0f, 2.0f, 2.0f});
        // A layer that no other object here uses, so the mask 1 << 9 leaves the wall out.
        trigger.SetLayer(9);
    }
};

// One row of the ray table. A row with a null expectedObject is finished once the miss is
// confirmed, so its distance and normal are never compared.
struct RayCase
{
    const char* name;
    Vector3 origin;
    // May have any length, but a row that expects a hit needs a non-zero one, because the test
    // normalises it to work out the hit point.
    Vector3 direction;
    float maxDistance;
    int mask;
    QueryTriggerInteraction triggers;
    const char* expectedObject;  // null: no hit
    float expectedDistance;
    Vector3 expectedNormal;
};

// Distances are in metres and not in multiples of the direction: from x = 0 to the wall's face at
// x = 4 is 4, also for the direction (7, 0, 0), and a limit of 3.9 just misses. The ray that
// starts inside the wall at y = 1 passes out of it and reports the ground, 1 m below.
const RayCase RAY_CASES[] = {
    {"hits the wall's near face", {0, 1, 0}, {1, 0, 0}, 100, Physics::DEFAULT_RAYCAST_LAYERS,
     QueryTriggerInteraction::Ignore, "Wall", 4.0f, {-1, 0, 0}},
    {"direction need not be unit length", {0, 1, 0}, {7, 0, 0}, 100, Physics::DEFAULT_RAYCAST_LAYERS,
     QueryTriggerInteraction::Ignore, "Wall", 4.0f, {-1, 0, 0}},
    {"straight down onto the ground", {0, 3, 0}, {0, -1, 0}, 100, Physics::DEFAULT_RAYCAST_LAYERS,
     QueryTriggerInteraction::Ignore, "Ground", 3.0f, {0, 1, 0}},
    {"down onto the wall's top", {5, 3, 0}, {0, -1, 0}, 100, Physics::DEFAULT_RAYCAST_LAYERS,
     QueryTriggerInteraction::Ignore, "Wall", 1.0f, {0, 1, 0}},
    {"a ray starting 2 cm above a box hits it", {5, 2.02f, 0}, {0, -1, 0}, 100, Physics::DEFAULT_RAYCAST_LAYERS,
     QueryTriggerInteraction::Ignore, "Wall", 0.02f, {0, 1, 0}},
    {"pointing away misses", {0, 1, 0}, {0, 1, 0}, 100, Physics::DEFAULT_RAYCAST_LAYERS,
     QueryTriggerInteraction::Ignore, nullptr, 0, {0, 0, 0}},
    {"too short misses", {0, 1, 0}, {1, 0, 0}, 3.9f, Physics::DEFAULT_RAYCAST_LAYERS,
     QueryTriggerInteraction::Ignore, nullptr, 0, {0, 0, 0}},
    {"masked-out layer is skipped", {0, 1, 0}, {1, 0, 0}, 100, 1 << 9,
     QueryTriggerInteraction::Ignore, nullptr, 0, {0, 0, 0}},
    {"layer 2 is skipped by the default mask", {0, 1, 0}, {-1, 0, 0}, 100,
     Physics::DEFAULT_RAYCAST_LAYERS, QueryTriggerInteraction::Ignore, nullptr, 0, {0, 0, 0}},
    {"layer 2 is hit when the mask names it", {0, 1, 0}, {-1, 0, 0}, 100, Physics::ALL_LAYERS,
     QueryTriggerInteraction::Ignore, "Hidden", 4.0f, {1, 0, 0}},
    {"triggers are skipped when ignored", {0, 1, 0}, {0, 0, 1}, 100, Physics::ALL_LAYERS,
     QueryTriggerInteraction::Ignore, nullptr, 0, {0, 0, 0}},
    {"triggers are hit when asked", {0, 1, 0}, {0, 0, 1}, 100, Physics::ALL_LAYERS,
     QueryTriggerInteraction::Collide, "Zone", 4.0f, {0, 0, -1}},
    {"triggers are hit by the global default", {0, 1, 0}, {0, 0, 1}, 100, Physics::ALL_LAYERS,
     QueryTriggerInteraction::UseGlobal, "Zone", 4.0f, {0, 0, -1}},
    {"a ray starting inside a box does not hit it", {5, 1, 0}, {0, -1, 0}, 100,
     Physics::DEFAULT_RAYCAST_LAYERS, QueryTriggerInteraction::Ignore, "Ground", 1.0f, {0, 1, 0}},
    {"zero direction hits nothing", {0, 1, 0}, {0, 0, 0}, 100, Physics::ALL_LAYERS,
     QueryTriggerInteraction::Collide, nullptr, 0, {0, 0, 0}},
};

TEST_F(QueryTest, RaycastHitsMissesAndFilters)
{
    for (const RayCase& c : RAY_CASES)
    {
        // Adds the row's name to failure messages, which would otherwise show the same line for
        // every row.
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
        // A mismatch ends the whole test, so later rows don't run. It also keeps the code below
        // from reading a hit that was not found.
        ASSERT_EQ(found, c.expectedObject != nullptr);
        if (!found)
            continue;
        EXPECT_EQ(hit.collider->gameObject().name, c.expectedObject);
        EXPECT_NEAR(hit.distance, c.expectedDistance, 1e-3f);
        EXPECT_NEAR(glm::distance(hit.normal, c.expectedNormal), 0.0f, 1e-3f);
        // The hit point must agree with the distance: starting at the origin and going that far
        // along the unit direction has to lead to it.
        EXPECT_NEAR(glm::distance(hit.point, c.origin + glm::normalize(c.direction) * c.expectedDistance),
                    0.0f, 1e-3f);
    }
}

// One row of the sphere table. The distance is how far the sphere's centre travels before the
// surface touches, so a flat face is reached one radius early.
struct SphereCase
{
    const char* name;
    Vector3 origin;
    float radius;
    Vector3 direction;
    float maxDistance;
    int mask;
    const char* expectedObject;
    float expectedDistance;
};

// The wall's face at x = 4 less the radius 0.5 gives 3.5. In the grazing row the centre runs 0.3 m
// above the wall's top edge, so contact comes when the horizontal gap is sqrt(0.5² - 0.3²) = 0.4,
// at 3.6. At a height of 2.6 the gap to the top is 0.6, more than the radius, and the sphere
// passes. In the last row the sphere overlaps the ground at the start, yet the wall is what must
// be reported.
const SphereCase SPHERE_CASES[] = {
    {"stops a radius short of the wall", {0, 1, 0}, 0.5f, {1, 0, 0}, 100, Physics::DEFAULT_RAYCAST_LAYERS, "Wall", 3.5f},
    {"grazes the wall's edge within its radius", {0, 2.3f, 0}, 0.5f, {1, 0, 0}, 100, Physics::DEFAULT_RAYCAST_LAYERS, "Wall", 3.6f},
    {"passes above the wall", {0, 2.6f, 0}, 0.5f, {1, 0, 0}, 100, Physics::DEFAULT_RAYCAST_LAYERS, nullptr, 0},
    {"too short misses", {0, 1, 0}, 0.5f, {1, 0, 0}, 3.0f, Physics::DEFAULT_RAYCAST_LAYERS, nullptr, 0},
    {"masked-out layer is skipped", {0, 1, 0}, 0.5f, {1, 0, 0}, 100, 1 << 9, nullptr, 0},
    {"layer 2 is skipped by the default mask", {0, 1, 0}, 0.5f, {-1, 0, 0}, 100, Physics::DEFAULT_RAYCAST_LAYERS, nullptr, 0},
    {"a sphere starting in the ground ignores it", {0, 0.2f, 0}, 0.5f, {1, 0, 0}, 100, Physics::DEFAULT_RAYCAST_LAYERS, "Wall", 3.5f},
};

TEST_F(QueryTest, SphereCastHitsMissesAndFilters)
{
    for (const SphereCase& c : SPHERE_CASES)
    {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool found = Physics::SphereCast(c.origin, c.radius, c.direction, hit, c.maxDistance,
                                               c.mask, QueryTriggerInteraction::Ignore);
        ASSERT_EQ(found, c.expectedObject != nullptr);
        if (!found)
            continue;
        EXPECT_EQ(hit.collider->gameObject().name, c.expectedObject);
        // The edge case has no exact closed value worth restating: 5 cm covers it.
        EXPECT_NEAR(hit.distance, c.expectedDistance, 0.05f);
    }
}

// One offset with its expected outcome, tried against each obstacle in the test below.
struct GrazeCase
{
    const char* name;
    float offset;    // sideways distance of the sweep's line from the obstacle's surface, metres
    bool expectedHit;
};

// A sphere of radius 0.5 swept past an obstacle's side: it touches while the line stays within
// the radius of the surface and misses beyond it. (Box edges are rounded by Bullet's 4 cm
// margin, which takes 1.7 cm off a right-angled corner: the cases stay clear of that.)
const GrazeCase GRAZE_CASES[] = {
    {"well inside the radius", 0.3f, true},
    {"just inside the radius", 0.45f, true},
    {"just beyond the radius", 0.53f, false},
    {"clear by a few centimetres", 0.58f, false},
    {"far clear", 2.0f, false},
};

// Builds three obstacles 30 m apart along z and runs the same five offsets past each, so that a
// turned box, a ball and a child collider are held to the same limit.
TEST_F(QueryTest, SphereCastsGrazingBoxesAndSpheresTouchWithinTheRadiusOnly)
{
    // Each sweep runs along +z at y = 10 (far above everything else), `offset` to the -x side
    // of the obstacle's point furthest towards -x: a turned box's corner, a ball, and a box on
    // a body (a compound's child).
    GameObject& turned = StaticBox("TurnedBox", {0.0f, 10.0f, 30.0f}, {2.0f, 2.0f, 2.0f});
    // Turns a vertical edge towards -x. With a half-width of 1 m, that edge is sqrt(1² + 1²) =
    // 1.414 m from the centre.
    turned.transform().SetRotation(Quat::Euler(0.0f, 45.0f, 0.0f));
    GameObject& ball = scene().CreateObject("Ball");
    ball.transform().SetPosition({0.0f, 10.0f, 60.0f});
    ball.AddComponent<SphereCollider>().radius = 1.0f;
    GameObject& car = scene().CreateObject("Car");
    car.transform().SetPosition({0.0f, 10.0f, 90.0f});
    // Kinematic, so gravity can't pull the car and its door off y = 10 during the step below.
    car.AddComponent<Rigidbody>().SetKinematic(true);
    GameObject& door = scene().CreateObject("Door", &car.transform());
    // The door's centre is at x = 1 and it is 0.2 m wide, so its -x face is at 0.9, the surfaceX
    // used below. The car has no collider of its own.
    door.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    door.AddComponent<BoxCollider>().size = {0.2f, 1.0f, 1.0f};
    // The box was turned after its collider was added, and queries see a changed transform only
    // after a step or a sync.
    Steps(1);
    struct Obstacle { const char* name; float surfaceX; float z; };
    // The turned box's corner points at -x, sqrt(2) from its centre.
    const Obstacle obstacles[] = {{"TurnedBox", -std::sqrt(2.0f), 30.0f}, {"Ball", -1.0f, 60.0f},
                                  {"Door", 0.9f, 90.0f}};
    for (const Obstacle& o : obstacles)
        for (const GrazeCase& c : GRAZE_CASES)
        {
            SCOPED_TRACE(std::string(o.name) + ": " + c.name);
            // The sweep starts 5 m before the obstacle's centre and is 10 m long, so it ends 5 m
            // behind it and can't reach the next one. For the ball with offset 0.45 it runs at x =
            // -1.45 from z = 55 to z = 65.
            const Vector3 origin{o.surfaceX - c.offset, 10.0f, o.z - 5.0f};
            RaycastHit hit;
            const bool found = Physics::SphereCast(origin, 0.5f, {0, 0, 1}, hit, 10.0f,
                                                   Physics::DEFAULT_RAYCAST_LAYERS,
                                                   QueryTriggerInteraction::Ignore);
            // A mismatch here lets the loop go on, so one run shows each failing pair; the hit is
            // therefore read only when there is one.
            EXPECT_EQ(found, c.expectedHit);
            if (found)
            {
                EXPECT_EQ(hit.collider->gameObject().name, o.name);
            }
        }
}

TEST_F(QueryTest, SphereCastSkipsTriggersWhenAskedAndReportsTheTouchPoint)
{
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, hit, 100, Physics::ALL_LAYERS,
                                    QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject().name, "Zone");
    // Same sweep as above. Nothing but the trigger lies that way, so leaving it out must give no
    // hit at all.
    EXPECT_FALSE(Physics::SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, hit, 100, Physics::ALL_LAYERS,
                                     QueryTriggerInteraction::Ignore));
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, {1, 0, 0}, hit, 100));
    // The point lies on the wall's face at x = 4, not at the sphere's centre, which stops at 3.5.
    EXPECT_NEAR(hit.point.x, 4.0f, 0.01f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 0.01f);
}

TEST_F(QueryTest, SphereCastLeavesOutTheIgnoredBodysColliders)
{
    // A car-like body: the sweep starts inside its cabin, and its nose sticks out ahead.
    GameObject& car = scene().CreateObject("Car");
    // The sweeps below start at this very point, in the middle of the 1 m box.
    car.transform().SetPosition({0.0f, 1.0f, 0.0f});
    car.AddComponent<BoxCollider>().size = {1.0f, 1.0f, 1.0f};
    auto& body = car.AddComponent<Rigidbody>();
    body.SetKinematic(true);
    GameObject& nose = scene().CreateObject("Nose", &car.transform());
    nose.transform().SetLocalPosition({2.0f, 0.0f, 0.0f});
    nose.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};

    RaycastHit hit;
    // The box around the start isn't reported, but the nose ahead is. Its near face is at 2 - 0.25
    // = 1.75, and taking off the radius 0.2 leaves 1.55.
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.2f, {1, 0, 0}, hit, 100));
    EXPECT_EQ(hit.collider->gameObject().name, "Nose");
    EXPECT_NEAR(hit.distance, 1.55f, 0.05f);
    // Passing the body leaves out its child's collider as well as its own, so the sweep goes on to
    // the wall: 4 - 0.2 = 3.8.
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.2f, {1, 0, 0}, hit, 100, Physics::DEFAULT_RAYCAST_LAYERS,
                                    QueryTriggerInteraction::Ignore, &body));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
    EXPECT_NEAR(hit.distance, 3.8f, 0.05f);
}

TEST_F(QueryTest, LayerChangeTakesEffectAtOnce)
{
    GameObject& wall = *scene().Find("Wall");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit));
    // No step or sync comes between this and the queries: a new layer must count for the very next
    // one.
    wall.SetLayer(LayerMask::IGNORE_RAYCAST_LAYER);
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit, 100));
    EXPECT_FALSE(Physics::SphereCast({0, 1, 0}, 0.3f, {1, 0, 0}, hit, 100));
    wall.SetLayer(0);
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit, 100));
}

TEST_F(QueryTest, NewAndRemovedCollidersAreSeenBeforeTheNextStep)
{
    // Stands between the ray's start and the wall, so the nearest hit tells whether the post is
    // known to the queries.
    GameObject& post = StaticBox("Post", {2.0f, 1.0f, 0.0f}, {0.2f, 2.0f, 0.2f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Post");
    // Deactivating the object must take its collider out of queries at once, which uncovers the
    // wall again.
    post.SetActive(false);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
}

TEST_F(QueryTest, MovedTransformsAreSeenAfterTheStepOrASync)
{
    GameObject& wall = *scene().Find("Wall");
    wall.transform().SetPosition({8.0f, 1.0f, 0.0f});
    RaycastHit hit;
    // Carries the new position to the colliders without advancing time. The near face is then at 8
    // - 1 = 7.
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 7.0f, 1e-3f);
    wall.transform().SetPosition({10.0f, 1.0f, 0.0f});
    // A step does the same job as the sync: 10 - 1 = 9.
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
}

TEST_F(QueryTest, HitsOnABodyNameTheChildColliderAndTheBody)
{
    GameObject& car = scene().CreateObject("Car");
    car.transform().SetPosition({0.0f, 1.0f, -5.0f});
    auto& rb = car.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    car.AddComponent<BoxCollider>().size = {1.0f, 0.5f, 1.0f};
    GameObject& roof = scene().CreateObject("Roof", &car.transform());
    roof.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    roof.AddComponent<SphereCollider>().radius = 0.3f;
    RaycastHit hit;
    // The roof's centre is at y = 1 + 1 = 2 and its radius is 0.3, so its top at 2.3 is met before
    // the car's box.
    ASSERT_TRUE(Physics::Raycast({0, 5, -5}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Roof");
    // The collider belongs to the child, but the body reported is the parent's.
    EXPECT_EQ(hit.rigidbody(), &rb);
    EXPECT_NEAR(hit.distance, 5.0f - 2.3f, 1e-3f);
    // Masking only the roof leaves the rest of the body to be hit.
    roof.SetLayer(LayerMask::IGNORE_RAYCAST_LAYER);
    // The ray now passes through the roof to the top of the car's box, at 1 + 0.25 = 1.25.
    ASSERT_TRUE(Physics::Raycast({0, 5, -5}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Car");
    EXPECT_NEAR(hit.distance, 5.0f - 1.25f, 1e-3f);
}

TEST_F(QueryTest, MeshHitsReportTheTriangle)
{
    GameObject& terrain = scene().CreateObject("Terrain");
    terrain.transform().SetPosition({0.0f, 0.5f, 20.0f});
    // The mesh covers x from -1 to 1 and z from 19 to 21 at y = 0.5, in 2 × 2² = 8 triangles,
    // which is why the index must stay below 8.
    terrain.AddComponent<MeshCollider>().sharedMesh = GridMesh(2, 1.0f);
    RaycastHit hit;
    // This point is 0.25 along x and 0.4 along z within its cell. The sum is below 1, so the ray
    // meets the cell's first triangle, clear of the diagonal and the edges.
    ASSERT_TRUE(Physics::Raycast({-0.75f, 3.0f, 19.4f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Terrain");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_GE(hit.triangleIndex, 0);
    EXPECT_LT(hit.triangleIndex, 8);
    // From below the same triangle is hit, with the normal facing the ray.
    ASSERT_TRUE(Physics::Raycast({-0.75f, 0.2f, 19.4f}, {0, 1, 0}, hit, 100));
    // The winding alone would give +1: a mesh is hit from both sides and the normal is turned
    // against the ray.
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-3f);
}

TEST_F(QueryTest, LayerNamesAndMatrix)
{
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::LayerToName(0), "Default");
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    // Layer 2 keeps its fixed name, and the refusal shows only in the return value.
    EXPECT_FALSE(LayerMask::SetLayerName(2, "Renamed"));
    ASSERT_TRUE(LayerMask::SetLayerName(12, "Cars"));
    // One bit for each named layer: bit 12 and bit 0, which is 4096 + 1 = 4097.
    EXPECT_EQ(LayerMask::GetMask({"Cars", "Default"}), (1 << 12) | 1);
    // Set as (12, 3) but read back as (3, 12) below: the pair has no order.
    Physics::IgnoreLayerCollision(12, 3);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 12));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(12, 12));
    // A cleared bit in a layer's mask means that the two layers don't collide.
    EXPECT_EQ(Physics::GetLayerCollisionMask(12) & (1 << 3), 0);
    Physics::IgnoreLayerCollision(3, 12, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(12, 3));
    LayerMask::SetLayerName(12, "");
}

}  // namespace
}  // namespace kb::test
