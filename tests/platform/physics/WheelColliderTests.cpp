#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/core/Objects.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/WheelCollider.h"

namespace kb::test {
namespace {

constexpr float CAR_MASS = 1500.0f;
constexpr float SPRING = 35000.0f;
constexpr float DAMPER = 4500.0f;
constexpr float TRAVEL = 0.2f;
constexpr float RADIUS = 0.35f;
// Each of four wheels carries a quarter of the weight: x = m g / (4 k) of compression.
constexpr float REST_COMPRESSION = CAR_MASS * 9.81f / 4.0f / SPRING;
constexpr float REST_HEIGHT = TRAVEL + RADIUS - REST_COMPRESSION;  // of the wheel nodes

struct TestCar
{
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    WheelCollider* wheels[4] = {};
};

class WheelColliderTest : public PhysicsFixture
{
protected:
    /// A 1,500 kg car on four wheel colliders 1.6 m apart and 2.8 m long, its wheel nodes at
    /// the root's height, its body box clear of the ground.
    TestCar Car(Vector3 position, Quaternion rotation = Quat::identity)
    {
        TestCar car;
        car.root = &scene().CreateObject("Car");
        car.root->transform().SetPositionAndRotation(position, rotation);
        auto& box = car.root->AddComponent<BoxCollider>();
        box.center = {0.0f, 0.5f, 0.0f};
        box.size = {1.6f, 0.4f, 4.0f};
        car.body = &car.root->AddComponent<Rigidbody>();
        car.body->SetMass(CAR_MASS);
        car.body->SetCenterOfMass({0.0f, 0.3f, 0.0f});
        const Vector3 places[4] = {{-0.8f, 0.0f, 1.4f}, {0.8f, 0.0f, 1.4f}, {-0.8f, 0.0f, -1.4f}, {0.8f, 0.0f, -1.4f}};
        const char* names[4] = {"FL", "FR", "RL", "RR"};
        for (int i = 0; i < 4; ++i)
        {
            GameObject& w = scene().CreateObject(names[i], &car.root->transform());
            w.transform().SetLocalPosition(places[i]);
            auto& wc = w.AddComponent<WheelCollider>();
            wc.radius = RADIUS;
            wc.suspensionDistance = TRAVEL;
            wc.suspensionSpring = {SPRING, DAMPER, 0.5f};
            car.wheels[i] = &wc;
        }
        return car;
    }
};

TEST_F(WheelColliderTest, AGroundDestroyedUnderTheWheelsIsNotReportedOnceItIsGone)
{
    // The car's controller reads the wheels' last ground before the next step: a challenge
    // track removed under the car must not leave it a pointer to the freed collider.
    GameObject& ground = Ground();
    TestCar car = Car({0.0f, 0.7f, 0.0f});
    Steps(60);
    const Collider* groundCollider = ground.GetComponent<Collider>();
    WheelHit hit;
    ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
    ASSERT_EQ(hit.collider, groundCollider);
    scene().Destroy(ground);
    RunFrames(1, STEP * 0.25f);  // the frame ends (the ground goes) before another step
    for (WheelCollider* w : car.wheels)
    {
        SCOPED_TRACE(w->gameObject().name);
        hit = WheelHit{};
        if (w->GetGroundHit(hit))
        {
            EXPECT_EQ(hit.collider, nullptr);
        }
    }
    Steps(30);
    EXPECT_FALSE(car.wheels[0]->isGrounded()) << "with the ground gone the car falls";
}

TEST_F(WheelColliderTest, CarSettlesWhereTheSpringsCarryItsWeight)
{
    GameObject& ground = Ground();
    TestCar car = Car({0.0f, 0.7f, 0.0f});
    Steps(150);
    EXPECT_NEAR(car.root->transform().position().y, REST_HEIGHT, 0.002f);
    EXPECT_LT(glm::length(car.body->velocity()), 0.01f);
    for (WheelCollider* w : car.wheels)
    {
        SCOPED_TRACE(w->gameObject().name);
        EXPECT_NEAR(w->sprungMass(), CAR_MASS / 4.0f, 0.01f);
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_TRUE(w->isGrounded());
        // 1 %: the load is carried by spring and damper, the damper share dies out.
        EXPECT_NEAR(hit.force, CAR_MASS * 9.81f / 4.0f, CAR_MASS * 9.81f / 400.0f);
        EXPECT_EQ(hit.collider, ground.GetComponent<Collider>());
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(hit.normal, Vec::up), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(hit.forwardDir, Vec::forward), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(hit.sidewaysDir, Vec::right), 0.0f, 1e-4f);
        EXPECT_NEAR(w->compression(), REST_COMPRESSION / TRAVEL, 0.01f);
        Vector3 pose;
        Quaternion turn;
        w->GetWorldPose(pose, turn);
        EXPECT_NEAR(pose.y, RADIUS, 0.002f);  // the wheel centre sits a radius above the ground
    }
}

struct SprungCase
{
    const char* name;
    Vector3 centerOfMass;
    float expected[4];  // FL, FR, RL, RR
};

// Balance about the centre of mass: forward by 0.7 m moves 375 kg from the rear axle's wheels
// to the front ones (2 × 1.4 m × Δ = 1500 kg × 0.7 m).
const SprungCase SPRUNG_CASES[] = {
    {"centred", {0.0f, 0.3f, 0.0f}, {375.0f, 375.0f, 375.0f, 375.0f}},
    {"forward", {0.0f, 0.3f, 0.7f}, {562.5f, 562.5f, 187.5f, 187.5f}},
    {"to the right", {0.4f, 0.3f, 0.0f}, {187.5f, 562.5f, 187.5f, 562.5f}},
    {"beyond the front axle", {0.0f, 0.3f, 2.0f}, {750.0f, 750.0f, 0.0f, 0.0f}},
};

TEST_F(WheelColliderTest, SprungMassSharesTheBodyMassAboutTheCentreOfMass)
{
    Ground();
    TestCar car = Car({0.0f, 0.7f, 0.0f});
    for (const SprungCase& c : SPRUNG_CASES)
    {
        SCOPED_TRACE(c.name);
        car.body->SetCenterOfMass(c.centerOfMass);
        Steps(1);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(car.wheels[i]->sprungMass(), c.expected[i], 0.05f) << car.wheels[i]->gameObject().name;
    }
    // A disabled wheel no longer counts; the three left still carry the whole body.
    car.body->SetCenterOfMass({0.0f, 0.3f, 0.0f});
    car.wheels[3]->SetEnabled(false);
    Steps(1);
    EXPECT_NEAR(car.wheels[0]->sprungMass() + car.wheels[1]->sprungMass() + car.wheels[2]->sprungMass(),
                CAR_MASS, 0.05f);
}

TEST_F(WheelColliderTest, CarRollsFreelyDownASlope)
{
    // A 5° slope: with no tire friction the car accelerates at g sin 5° down it.
    const Quaternion tilt = Quat::Euler(5.0f, 0.0f, 0.0f);
    GameObject& slope = scene().CreateObject("Slope");
    slope.transform().SetRotation(tilt);
    slope.transform().SetPosition(tilt * Vector3(0.0f, -0.5f, 0.0f));
    slope.AddComponent<BoxCollider>().size = {40.0f, 1.0f, 400.0f};
    const Vector3 normal = tilt * Vec::up;
    Vector3 downhill = tilt * Vec::forward;
    if (downhill.y > 0.0f)
        downhill = -downhill;
    TestCar car = Car(normal * (REST_HEIGHT + 0.01f), tilt);
    Steps(50);
    const float v0 = glm::dot(car.body->velocity(), downhill);
    Steps(100);
    const float v1 = glm::dot(car.body->velocity(), downhill);
    // 2 % for the settling of the springs in the first second.
    EXPECT_NEAR(v1 - v0, 9.81f * std::sin(5.0f * Mathf::Deg2Rad) * 2.0f, 0.035f);
    for (WheelCollider* w : car.wheels)
        EXPECT_TRUE(w->isGrounded()) << w->gameObject().name;
}

TEST_F(WheelColliderTest, BouncesDecay)
{
    Ground();
    TestCar car = Car({0.0f, REST_HEIGHT + 0.4f, 0.0f});
    float firstSecond = 0.0f, secondSecond = 0.0f;
    bool landed = false;
    int landedAt = 0;
    for (int i = 0; i < 200; ++i)
    {
        Steps(1);
        const float offset = std::abs(car.root->transform().position().y - REST_HEIGHT);
        if (!landed && car.wheels[0]->isGrounded())
        {
            landed = true;
            landedAt = i;
        }
        if (!landed)
            continue;
        if (i < landedAt + 50)
            firstSecond = std::max(firstSecond, offset);
        else if (i < landedAt + 100)
            secondSecond = std::max(secondSecond, offset);
    }
    ASSERT_TRUE(landed);
    EXPECT_GT(firstSecond, 0.05f);
    EXPECT_LT(secondSecond, firstSecond * 0.1f);
    EXPECT_NEAR(car.root->transform().position().y, REST_HEIGHT, 0.002f);
    EXPECT_LT(std::abs(car.body->velocity().y), 0.01f);
}

TEST_F(WheelColliderTest, WheelsOnADynamicBodyPushItDown)
{
    // A weightless raft: only the car's springs push it.
    GameObject& raft = DynamicBox("Raft", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f}, 3000.0f);
    auto& raftBody = *raft.GetComponent<Rigidbody>();
    raftBody.SetUseGravity(false);
    TestCar car = Car({0.0f, REST_HEIGHT, 0.0f});
    Steps(50);
    EXPECT_LT(raftBody.velocity().y, -1.0f);
    EXPECT_LT(raft.transform().position().y, -0.8f);
    WheelHit hit;
    ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
    EXPECT_EQ(hit.collider, raft.GetComponent<Collider>());
    EXPECT_GT(hit.force, 0.0f);
}

TEST_F(WheelColliderTest, SteeringTurnsTheForwardDirectionToTheRight)
{
    Ground();
    TestCar car = Car({0.0f, REST_HEIGHT, 0.0f});
    car.wheels[0]->steerAngle = 30.0f;
    Steps(2);
    WheelHit hit;
    ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
    EXPECT_NEAR(hit.forwardDir.x, 0.5f, 1e-3f);
    EXPECT_NEAR(hit.forwardDir.z, std::sqrt(3.0f) / 2.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(hit.forwardDir, hit.sidewaysDir), 0.0f, 1e-4f);
    EXPECT_GT(hit.sidewaysDir.x, 0.8f);
}

TEST_F(WheelColliderTest, WheelsIgnoreTheirOwnBodyAndIgnoredLayers)
{
    Ground();
    TestCar car = Car({0.0f, 0.7f, 0.0f});
    // A skid plate under the car, right in the wheels' rays.
    GameObject& plate = scene().CreateObject("Plate", &car.root->transform());
    plate.transform().SetLocalPosition({0.0f, -0.15f, 0.0f});
    plate.AddComponent<BoxCollider>().size = {2.0f, 0.02f, 3.5f};
    Steps(150);
    EXPECT_NEAR(car.root->transform().position().y, REST_HEIGHT, 0.003f);

    for (WheelCollider* w : car.wheels)
        w->gameObject().SetLayer(14);
    Physics::IgnoreLayerCollision(14, 0);
    Steps(2);
    for (WheelCollider* w : car.wheels)
    {
        EXPECT_FALSE(w->isGrounded());
        WheelHit hit;
        EXPECT_FALSE(w->GetGroundHit(hit));
    }
}

/// What a wheel with nothing under it reports: no ground, no hit, the spring at full length.
void ExpectNoGround(const WheelCollider& w)
{
    SCOPED_TRACE(w.gameObject().name);
    EXPECT_FALSE(w.isGrounded());
    WheelHit hit;
    hit.force = -1.0f;  // a mark: GetGroundHit must leave it alone
    EXPECT_FALSE(w.GetGroundHit(hit));
    EXPECT_EQ(hit.force, -1.0f);
    EXPECT_EQ(w.compression(), 0.0f);
    Vector3 pose;
    Quaternion turn;
    w.GetWorldPose(pose, turn);
    const Transform& t = w.transform();
    EXPECT_NEAR(glm::distance(pose, t.TransformPoint(w.center) - t.up() * w.suspensionDistance), 0.0f, 1e-5f);
}

TEST_F(WheelColliderTest, AWheelDrivenOffAnEdgeReportsNoHitAndPushesNoMore)
{
    // The ground ends at z = 0; the car rolls freely (no tire friction) towards the edge.
    Ground(0.0f, {40.0f, 1.0f, 40.0f}).transform().SetPosition({0.0f, -0.5f, -20.0f});
    TestCar car = Car({0.0f, REST_HEIGHT, -3.0f});
    Steps(50);
    for (WheelCollider* w : car.wheels)
        ASSERT_TRUE(w->isGrounded()) << w->gameObject().name;
    car.body->SetVelocity({0.0f, 0.0f, 8.0f});

    auto stepUntilPast = [this](const WheelCollider& w, float z) {
        for (int i = 0; i < 100 && w.transform().position().z <= z; ++i)
            Steps(1);
        return w.transform().position().z > z;
    };
    // The front axle leaves the ground first, while the rear wheels still carry the car.
    ASSERT_TRUE(stepUntilPast(*car.wheels[0], 0.5f));
    ExpectNoGround(*car.wheels[0]);
    ExpectNoGround(*car.wheels[1]);
    EXPECT_TRUE(car.wheels[2]->isGrounded());

    // With every wheel past the edge nothing holds the car up: it falls at g.
    ASSERT_TRUE(stepUntilPast(*car.wheels[2], 1.0f));
    for (WheelCollider* w : car.wheels)
        ExpectNoGround(*w);
    const float before = car.body->velocity().y;
    Steps(5);
    for (WheelCollider* w : car.wheels)
        ExpectNoGround(*w);
    // 1 mm/s for rounding; one spring still carrying a quarter of the weight would add 0.25 m/s.
    EXPECT_NEAR(car.body->velocity().y - before, -9.81f * 5.0f * STEP, 0.001f);
}

TEST_F(WheelColliderTest, AWheelOutOfTheWorldOrWithoutItsBodyForgetsItsGround)
{
    struct Case { const char* name; void (*leave)(TestCar&); };
    const Case cases[] = {
        {"its collider disabled", [](TestCar& car) { car.wheels[0]->SetEnabled(false); }},
        {"its object deactivated", [](TestCar& car) { car.wheels[0]->gameObject().SetActive(false); }},
        {"its body removed", [](TestCar& car) { Destroy(*car.body); }},
        {"moved off its body", [](TestCar& car) { car.wheels[0]->transform().SetParent(nullptr); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine->LoadSceneImmediate(0);
        Ground();
        TestCar car = Car({0.0f, REST_HEIGHT, 0.0f});
        Steps(50);
        ASSERT_TRUE(car.wheels[0]->isGrounded());
        c.leave(car);
        Steps(2);
        ExpectNoGround(*car.wheels[0]);
        EXPECT_EQ(car.wheels[0]->sprungMass(), 0.0f);
    }
}

TEST_F(WheelColliderTest, MotorTorqueKeepsTheBodyAwake)
{
    struct Case { const char* name; float torque; bool expectSleeping; };
    const Case cases[] = {{"no torque: the car falls asleep", 0.0f, true},
                          {"a tiny torque keeps it awake", 0.00001f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine->LoadSceneImmediate(0);
        Ground();
        TestCar car = Car({0.0f, REST_HEIGHT, 0.0f});
        for (WheelCollider* w : car.wheels)
            w->motorTorque = c.torque;
        Steps(250);
        EXPECT_EQ(car.body->IsSleeping(), c.expectSleeping);
        // Asleep or not, the car still stands on its wheels.
        EXPECT_NEAR(car.root->transform().position().y, REST_HEIGHT, 0.003f);
        EXPECT_TRUE(car.wheels[0]->isGrounded());
    }
}

struct GroundKindCase
{
    const char* name;
    // Builds what lies under the car (whose wheels stand at x = ±0.8, z = ±1.4, 0.2 m above
    // y = 0) and, after the car's first steps, changes it (may do nothing).
    void (*build)(Scene& scene);
    void (*change)(Scene& scene);
};

GameObject& Slab(Scene& scene, const char* name, Vector3 position, Vector3 size, Quaternion rotation = Quat::identity)
{
    GameObject& g = scene.CreateObject(name);
    g.transform().SetPositionAndRotation(position, rotation);
    g.AddComponent<BoxCollider>().size = size;
    return g;
}

void NoChange(Scene&) {}

const GroundKindCase GROUND_KIND_CASES[] = {
    {"a flat box", [](Scene& s) { Slab(s, "Ground", {0, -0.5f, 0}, {20, 1, 20}); }, NoChange},
    {"a turned and tilted box", [](Scene& s) {
         Slab(s, "Ground", {0.3f, -0.55f, 0.2f}, {20, 1, 20}, Quat::Euler(3.0f, 20.0f, -2.0f));
     }, NoChange},
    {"a triangle mesh", [](Scene& s) {
         GameObject& g = s.CreateObject("Ground");
         g.AddComponent<MeshCollider>().sharedMesh = PhysicsFixture::GridMesh(13, 3.0f, -0.03f);
     }, NoChange},
    {"a ball under one wheel", [](Scene& s) {
         Slab(s, "Ground", {0, -0.5f, 0}, {20, 1, 20});
         GameObject& g = s.CreateObject("Ball");
         g.transform().SetPosition({0.75f, -0.9f, 1.45f});
         g.AddComponent<SphereCollider>().radius = 1.0f;
     }, NoChange},
    {"a capsule under one wheel", [](Scene& s) {
         Slab(s, "Ground", {0, -0.5f, 0}, {20, 1, 20});
         GameObject& g = s.CreateObject("Log");
         g.transform().SetPosition({-0.8f, -0.15f, -1.4f});
         auto& capsule = g.AddComponent<CapsuleCollider>();
         capsule.radius = 0.2f;
         capsule.height = 3.0f;
         capsule.direction = 0;
     }, NoChange},
    {"two boxes whose tops meet at the same height", [](Scene& s) {
         Slab(s, "Ground", {0, -0.5f, 0}, {20, 1, 20});
         Slab(s, "Patch", {0, -0.25f, 0}, {4, 0.5f, 6});
     }, NoChange},
    {"a box on a body under one wheel", [](Scene& s) {
         Slab(s, "Ground", {0, -0.5f, 0}, {20, 1, 20});
         GameObject& g = Slab(s, "Crate", {0.8f, -0.1f, 1.4f}, {0.6f, 0.4f, 0.6f});
         g.AddComponent<Rigidbody>().SetKinematic(true);
     }, NoChange},
    {"ground raised by code after the first steps", [](Scene& s) { Slab(s, "Ground", {0, -0.5f, 0}, {20, 1, 20}); },
     [](Scene& s) { s.Find("Ground")->transform().SetPosition({0, -0.4f, 0}); }},
    {"ground taken away after the first steps", [](Scene& s) { Slab(s, "Ground", {0, -0.5f, 0}, {20, 1, 20}); },
     [](Scene& s) { s.Destroy(*s.Find("Ground")); }},
    {"a box put under one wheel after the first steps", [](Scene& s) { Slab(s, "Ground", {0, -0.5f, 0}, {20, 1, 20}); },
     [](Scene& s) { Slab(s, "Step", {-0.8f, -0.05f, 1.4f}, {0.5f, 0.2f, 0.5f}); }},
    {"a box slid in under one wheel after the first steps", [](Scene& s) {
         Slab(s, "Ground", {0, -0.5f, 0}, {20, 1, 20});
         Slab(s, "Step", {-0.8f, -0.05f, 5.0f}, {0.5f, 0.2f, 0.5f});
     }, [](Scene& s) { s.Find("Step")->transform().SetPosition({-0.8f, -0.05f, -1.4f}); }},
};

TEST_F(WheelColliderTest, WheelGroundHitsAreThoseOfAPlainRayOnEveryKindOfGround)
{
    for (const GroundKindCase& c : GROUND_KIND_CASES)
    {
        SCOPED_TRACE(c.name);
        engine->LoadSceneImmediate(0);
        c.build(scene());
        // Held in place, so the wheels' rays stay where a ray after the step can repeat them.
        TestCar car = Car({0.05f, 0.2f, -0.1f});
        car.body->SetKinematic(true);
        Steps(3);
        c.change(scene());
        Steps(2);
        for (WheelCollider* w : car.wheels)
        {
            SCOPED_TRACE(w->gameObject().name);
            const Vector3 centre = w->transform().TransformPoint(w->center);
            RaycastHit expected;
            const bool isExpected = Physics::Raycast(centre, -w->transform().up(), expected, TRAVEL + RADIUS,
                                                     Physics::ALL_LAYERS, QueryTriggerInteraction::Ignore);
            WheelHit hit;
            ASSERT_EQ(w->GetGroundHit(hit), isExpected);
            if (!isExpected)
                continue;
            EXPECT_EQ(hit.collider, expected.collider);
            EXPECT_NEAR(glm::distance(hit.point, expected.point), 0.0f, 1e-5f);
            EXPECT_NEAR(glm::distance(hit.normal, expected.normal), 0.0f, 1e-5f);
        }
    }
}

}  // namespace
}  // namespace kb::test
