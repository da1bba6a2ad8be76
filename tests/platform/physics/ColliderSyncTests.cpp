// Colliders brought in line with their objects before a step: static ones that stood still for
// a while must still follow every later change, and a body's compound keeps the right children.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/WheelCollider.h"
#include "support/AllocationCounter.h"

namespace kb::test {
namespace {

class ColliderSync : public PhysicsFixture
{
};

struct StaticChangeCase
{
    const char* name;
    void (*change)(GameObject& holder, GameObject& wall, GameObject& body);
    bool expectedHit;
    float expectedDistance;     // along the ray from the origin, +z
    bool expectedOnBody;        // the hit collider belongs to `body`
};

// The wall stands 10 m ahead of the ray, 1 m deep, under a holder object.
const StaticChangeCase STATIC_CHANGE_CASES[] = {
    {"nothing changed", [](GameObject&, GameObject&, GameObject&) {}, true, 9.5f, false},
    {"moved by its own transform", [](GameObject&, GameObject& w, GameObject&) {
         w.transform().SetLocalPosition({0.0f, 0.0f, 20.0f});
     }, true, 19.5f, false},
    {"moved by its parent", [](GameObject& h, GameObject&, GameObject&) {
         h.transform().SetPosition({0.0f, 1.0f, 5.0f});
     }, true, 14.5f, false},
    {"turned away by its parent", [](GameObject& h, GameObject&, GameObject&) {
         h.transform().SetRotation(Quat::Euler(0.0f, 90.0f, 0.0f));
     }, false, 0.0f, false},
    {"grown without moving", [](GameObject&, GameObject& w, GameObject&) {
         w.GetComponent<BoxCollider>()->size = {1.0f, 1.0f, 3.0f};
     }, true, 8.5f, false},
    {"centre shifted without moving", [](GameObject&, GameObject& w, GameObject&) {
         w.GetComponent<BoxCollider>()->center = {0.0f, 0.0f, 2.0f};
     }, true, 11.5f, false},
    {"put on a layer rays ignore", [](GameObject&, GameObject& w, GameObject&) {
         w.SetLayer(LayerMask::IGNORE_RAYCAST_LAYER);
     }, false, 0.0f, false},
    {"moved under a body, keeping its place", [](GameObject&, GameObject& w, GameObject& b) {
         w.transform().SetParent(&b.transform());
     }, true, 9.5f, true},
};

TEST_F(ColliderSync, StaticCollidersThatStoodStillFollowEveryLaterChange)
{
    for (const StaticChangeCase& c : STATIC_CHANGE_CASES)
    {
        SCOPED_TRACE(c.name);
        GameObject& holder = scene().CreateObject("Holder");
        holder.transform().SetPosition({0.0f, 1.0f, 0.0f});
        GameObject& wall = scene().CreateObject("Wall", &holder.transform());
        wall.transform().SetLocalPosition({0.0f, 0.0f, 10.0f});
        wall.AddComponent<BoxCollider>().size = {1.0f, 1.0f, 1.0f};
        GameObject& body = scene().CreateObject("Body");
        body.transform().SetPosition({0.0f, 30.0f, 0.0f});
        auto& rb = body.AddComponent<Rigidbody>();
        rb.SetKinematic(true);
        Steps(5);

        c.change(holder, wall, body);
        Steps(1);

        RaycastHit hit;
        const bool isHit = Physics::Raycast({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, hit, 50.0f);
        EXPECT_EQ(isHit, c.expectedHit);
        if (isHit && c.expectedHit)
        {
            EXPECT_NEAR(hit.distance, c.expectedDistance, 1e-3f);
            EXPECT_EQ(hit.rigidbody() == &rb, c.expectedOnBody);
        }
        scene().Destroy(holder);
        scene().Destroy(wall);
        scene().Destroy(body);
        Steps(1);
    }
}

struct SurfaceChangeCase
{
    const char* name;
    void (*change)(Collider& ground);
    float minDistance;  // metres slid in 2 s
    float maxDistance;
};

// A box launched at 5 m/s over ground that stood still for a while: its material is changed
// once the box slides. Frictionless it slides 10 m in 2 s; with μ = 0.6 (the box's default
// surface against 0.6, averaged) it stops after v² / (2 μ g) = 2.1 m.
const SurfaceChangeCase SURFACE_CHANGE_CASES[] = {
    {"nothing changed", [](Collider&) {}, 1.8f, 2.4f},
    {"the shared material's values changed", [](Collider& g) {
         g.sharedMaterial->dynamicFriction = 0.0f;
         g.sharedMaterial->frictionCombine = PhysicMaterial::Combine::Minimum;
     }, 9.0f, 10.5f},
    {"another material put in its place", [](Collider& g) {
         auto ice = std::make_shared<PhysicMaterial>("Ice");
         ice->dynamicFriction = 0.0f;
         ice->frictionCombine = PhysicMaterial::Combine::Minimum;
         g.sharedMaterial = ice;
     }, 9.0f, 10.5f},
    {"the material taken away", [](Collider& g) {
         g.sharedMaterial->dynamicFriction = 0.0f;
         g.sharedMaterial->frictionCombine = PhysicMaterial::Combine::Minimum;
         g.sharedMaterial = nullptr;
     }, 1.8f, 2.4f},
};

TEST_F(ColliderSync, AStaticCollidersMaterialIsReadAgainWhenItChanges)
{
    for (const SurfaceChangeCase& c : SURFACE_CHANGE_CASES)
    {
        SCOPED_TRACE(c.name);
        engine->LoadSceneImmediate(0);
        GameObject& ground = Ground();
        auto& groundCollider = *ground.GetComponent<Collider>();
        groundCollider.sharedMaterial = std::make_shared<PhysicMaterial>("Asphalt");
        GameObject& box = DynamicBox("Box", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, 10.0f);
        Steps(5);
        box.GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, 5.0f});
        Steps(1);
        c.change(groundCollider);
        Steps(99);
        const float slid = box.transform().position().z;
        EXPECT_GT(slid, c.minDistance);
        EXPECT_LT(slid, c.maxDistance);
    }
}

TEST_F(ColliderSync, CollidersLeavingInAnyOrderLeaveTheOthersInPlace)
{
    struct Order
    {
        const char* name;
        int leaving[3];  // posts destroyed, in this order
    };
    const Order orders[] = {
        {"first, last, middle", {0, 5, 2}},
        {"last three backwards", {5, 4, 3}},
        {"every other one", {1, 3, 5}},
    };
    for (const Order& order : orders)
    {
        SCOPED_TRACE(order.name);
        GameObject* posts[6] = {};
        for (int k = 0; k < 6; ++k)
            posts[k] = &StaticBox("Post" + std::to_string(k), {float(k) * 3.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 1.0f});
        Steps(1);
        for (int k : order.leaving)
        {
            scene().Destroy(*posts[k]);
            Steps(1);
        }
        GameObject& late = StaticBox("Late", {0.0f, 1.0f, 6.0f}, {1.0f, 2.0f, 1.0f});
        Steps(1);
        for (int k = 0; k < 6; ++k)
        {
            SCOPED_TRACE(k);
            const bool isGone = k == order.leaving[0] || k == order.leaving[1] || k == order.leaving[2];
            RaycastHit hit;
            const bool isHit = Physics::Raycast({float(k) * 3.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit, 10.0f);
            ASSERT_EQ(isHit, !isGone);
            if (isHit)
            {
                EXPECT_EQ(hit.collider->gameObject().name, "Post" + std::to_string(k));
            }
        }
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0.0f, 5.0f, 6.0f}, {0.0f, -1.0f, 0.0f}, hit, 10.0f));
        EXPECT_EQ(hit.collider->gameObject().name, "Late");
        for (GameObject* post : posts)
            scene().Destroy(*post);
        scene().Destroy(late);
        Steps(1);
    }
}

TEST_F(ColliderSync, ABodyKeepsItsOtherCollidersWhenOneLeaves)
{
    GameObject& raft = scene().CreateObject("Raft");
    raft.transform().SetPosition({0.0f, 1.0f, 0.0f});
    auto& rb = raft.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    const char* names[] = {"Left", "Middle", "Right"};
    GameObject* parts[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        parts[i] = &scene().CreateObject(names[i], &raft.transform());
        parts[i]->transform().SetLocalPosition({float(i - 1) * 2.0f, 0.0f, 0.0f});
        parts[i]->AddComponent<BoxCollider>().size = {1.0f, 1.0f, 1.0f};
    }
    Steps(2);
    scene().Destroy(*parts[1]);
    Steps(2);

    struct Probe
    {
        const char* name;
        float x;
        const char* expectedCollider;  // null: nothing there
    };
    const Probe probes[] = {{"left part", -2.0f, "Left"}, {"where the middle was", 0.0f, nullptr},
                            {"right part", 2.0f, "Right"}};
    for (const Probe& p : probes)
    {
        SCOPED_TRACE(p.name);
        RaycastHit hit;
        const bool isHit = Physics::Raycast({p.x, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit, 10.0f);
        ASSERT_EQ(isHit, p.expectedCollider != nullptr);
        if (isHit)
        {
            EXPECT_EQ(hit.collider->gameObject().name, p.expectedCollider);
            EXPECT_EQ(hit.rigidbody(), &rb);
            EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
        }
    }
}

/// Pushes and turns its car back and forth on its wheels and looks ahead, as a driven car does.
class ShuttleDriver : public Component
{
protected:
    void FixedUpdate() override
    {
        ++m_steps;
        const float direction = (m_steps / 50) % 2 == 0 ? 1.0f : -1.0f;
        auto* body = GetComponent<Rigidbody>();
        body->AddForce(transform().forward() * (2500.0f * direction));
        body->AddTorque(transform().up() * (1500.0f * direction));
        RaycastHit hit;
        (void)Physics::Raycast(transform().position() + transform().forward() * 2.0f, transform().forward(), hit, 10.0f);
    }

private:
    int m_steps = 0;
};

/// A two-box car on four wheel colliders with a shuttle driver.
void AddShuttleCar(Scene& scene, Vector3 position)
{
    GameObject& car = scene.CreateObject("Car");
    car.transform().SetPosition(position);
    car.AddComponent<BoxCollider>().size = {1.6f, 0.5f, 4.0f};
    auto& cabin = car.AddComponent<BoxCollider>();
    cabin.center = {0.0f, 0.5f, -0.3f};
    cabin.size = {1.4f, 0.5f, 2.0f};
    car.AddComponent<Rigidbody>().SetMass(1200.0f);
    const Vector3 places[4] = {{-0.8f, 0.0f, 1.4f}, {0.8f, 0.0f, 1.4f}, {-0.8f, 0.0f, -1.4f}, {0.8f, 0.0f, -1.4f}};
    for (const Vector3& place : places)
    {
        GameObject& w = scene.CreateObject("Wheel", &car.transform());
        w.transform().SetLocalPosition(place);
        auto& wheel = w.AddComponent<WheelCollider>();
        wheel.radius = 0.35f;
        wheel.suspensionDistance = 0.2f;
        wheel.suspensionSpring = {30000.0f, 4000.0f, 0.5f};
        wheel.motorTorque = 0.00001f;  // stays awake
    }
    car.AddComponent<ShuttleDriver>();
}

TEST_F(ColliderSync, TwentyCarsOnWheelsFarFromTheOriginAllocateNothingInALongRun)
{
    if (!bench::CountsCAllocations())
        GTEST_SKIP() << "Bullet's allocations are not counted under the address sanitizer";
    // Thirty kilometres out, the rounding of a car's pose is larger than the tolerance for a
    // collider's place on its body: the compound must not be rebuilt for it.
    const Vector3 site(30000.0f, 0.0f, -30000.0f);
    GameObject& ground = scene().CreateObject("Ground");
    ground.transform().SetPosition(site + Vector3(0.0f, -0.5f, 0.0f));
    ground.AddComponent<BoxCollider>().size = {2000.0f, 1.0f, 2000.0f};
    for (int i = 0; i < 20; ++i)
        AddShuttleCar(scene(), site + Vector3(float(i % 5) * 20.0f - 40.0f, 0.5f, float(i / 5) * 20.0f - 30.0f));
    Steps(300);  // settled, and every buffer has grown
    const std::size_t before = bench::AllocationCount();
    Steps(3000);
    EXPECT_EQ(bench::AllocationCount() - before, 0u);
}

TEST_F(ColliderSync, TwentyCarsBumpingAmongBoxesOnAMeshAllocateNothingInALongRun)
{
    if (!bench::CountsCAllocations())
        GTEST_SKIP() << "Bullet's allocations are not counted under the address sanitizer";
    // Each car shuttles and turns with a box just ahead, a box just behind and a box at its
    // side, so contacts and overlapping pairs start and end all through the run and now and
    // then reach numbers not seen before: the step's lists must have room for them already.
    scene().CreateObject("Ground").AddComponent<MeshCollider>().sharedMesh = GridMesh(60, 2.0f);
    for (int i = 0; i < 20; ++i)
    {
        const Vector3 place(float(i % 5) * 20.0f - 40.0f, 0.5f, float(i / 5) * 20.0f - 30.0f);
        AddShuttleCar(scene(), place);
        const Vector3 neighbours[3] = {{0.0f, 0.25f, 3.0f}, {0.0f, 0.25f, -3.0f}, {2.2f, 0.25f, 0.0f}};
        for (const Vector3& offset : neighbours)
            StaticBox("Obstacle", place + offset, {1.5f, 1.5f, 1.5f});
    }
    Steps(400);  // settled, and one full shuttle driven
    const std::size_t before = bench::AllocationCount();
    Steps(15000);
    EXPECT_EQ(bench::AllocationCount() - before, 0u);
}

TEST_F(ColliderSync, ABodyThatKeepsMeetingAndLeavingObjectsAllocatesNothingAfterTheFirstTime)
{
    if (!bench::CountsCAllocations())
        GTEST_SKIP() << "Bullet's allocations are not counted under the address sanitizer";
    // The cart glides 3 cm over the posts, inside their bounds but clear of them: each post it
    // reaches makes a new pair of overlapping objects, and with it the collision test of a
    // two-box body against a box; each post it leaves drops them again.
    for (int k = 0; k < 4; ++k)
        StaticBox("Post", {float(k) * 3.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 1.0f});
    Physics::SetGravity({0.0f, 0.0f, 0.0f});
    GameObject& cart = scene().CreateObject("Cart");
    cart.transform().SetPosition({-3.0f, 2.53f, 0.0f});
    cart.AddComponent<BoxCollider>().size = {1.0f, 1.0f, 1.0f};
    auto& front = cart.AddComponent<BoxCollider>();
    front.center = {0.0f, 0.0f, 1.0f};
    front.size = {0.8f, 0.8f, 0.8f};
    auto& rb = cart.AddComponent<Rigidbody>();
    auto pass = [&](float speed) {
        rb.SetVelocity({speed, 0.0f, 0.0f});
        Steps(100);
    };
    pass(6.0f);
    pass(-6.0f);
    const std::size_t before = bench::AllocationCount();
    for (int k = 0; k < 5; ++k)
    {
        pass(6.0f);
        pass(-6.0f);
    }
    EXPECT_EQ(bench::AllocationCount() - before, 0u);
    EXPECT_NEAR(cart.transform().position().y, 2.53f, 1e-3f) << "the cart glided clear of the posts";
}

TEST_F(ColliderSync, MoreTouchingPairsThanBulletsOwnPoolsHoldAllocateNothingTheSecondTime)
{
    if (!bench::CountsCAllocations())
        GTEST_SKIP() << "Bullet's allocations are not counted under the address sanitizer";
    // Bullet's own pools hold a few hundred contacts and pairs; 900 boxes landing at once on
    // the ground need more, which come from the block pool: lifted and dropped again, they
    // must find their blocks made the first time.
    StaticBox("Ground", {0.0f, -0.5f, 0.0f}, {200.0f, 1.0f, 200.0f});
    std::vector<Rigidbody*> boxes;
    for (int i = 0; i < 900; ++i)
        boxes.push_back(DynamicBox("Box", {0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}).GetComponent<Rigidbody>());
    auto dropAll = [&] {
        for (std::size_t i = 0; i < boxes.size(); ++i)
        {
            boxes[i]->transform().SetPosition({float(i % 30) * 2.0f - 30.0f, 0.5f, float(i / 30) * 2.0f - 30.0f});
            boxes[i]->SetVelocity({0.0f, 0.0f, 0.0f});
        }
        Steps(30);
    };
    auto liftAll = [&] {
        for (Rigidbody* box : boxes)
            box->transform().SetPosition(box->transform().position() + Vector3(0.0f, 50.0f, 0.0f));
        Steps(2);
    };
    dropAll();
    liftAll();
    const std::size_t before = bench::AllocationCount();
    dropAll();
    liftAll();
    EXPECT_EQ(bench::AllocationCount() - before, 0u);
    EXPECT_NEAR(boxes.back()->transform().position().y, 50.25f, 0.5f) << "every box had landed before it was lifted";
}

}  // namespace
}  // namespace kb::test
