/*
 * Runs rigid bodies through whole physics steps and compares the outcome with mechanics worked out
 * by hand: resting heights, velocities after forces, slide lengths, rebounds and moves between
 * scenes. A test builds its objects, sets them up, calls Steps and then reads the transform or the
 * Rigidbody. Tests that repeat a setup load scene 0 at the start of each round, so nothing from
 * the round before can touch the new bodies. The numbers hold for a step of 0.02 s and a gravity
 * of 9.81, so a change to either alters many of them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PhysicsFixture.h"
#include "platform/core/Engine.h"

namespace kb::test {
namespace {

class RigidbodyTest : public PhysicsFixture {};

// One shape dropped on one kind of ground. The colliders keep their default sizes, so the expected
// height is half the shape's default height.
struct RestCase
{
    const char* name;
    Collider::Kind shape;
    bool meshGround;
    float expectedY;  // resting height of the object's origin
};

// Tolerance 1 cm: resting contacts settle a few millimetres into each other.
const RestCase REST_CASES[] = {
    {"box on a box ground", Collider::Kind::Box, false, 0.5f},
    {"sphere on a box ground", Collider::Kind::Sphere, false, 0.5f},
    {"upright capsule on a box ground", Collider::Kind::Capsule, false, 1.0f},
    {"box on a triangle-mesh ground", Collider::Kind::Box, true, 0.5f},
};

TEST_F(RigidbodyTest, DroppedShapesComeToRestAtTheirHeight)
{
    for (const RestCase& c : REST_CASES)
    {
        SCOPED_TRACE(c.name);
        // Clears away the last round's ground and body; references to them must not be used after
        // this.
        engine->LoadSceneImmediate(0);
        if (c.meshGround)
            scene().CreateObject("Mesh").AddComponent<MeshCollider>().sharedMesh = GridMesh(20, 2.0f);
        else
            Ground();
        GameObject& body = scene().CreateObject("Body");
        body.transform().SetPosition({0.3f, 3.0f, -0.2f});
        // A kind without a case of its own gets a capsule, so a new shape in the table also needs
        // a case here.
        switch (c.shape)
        {
        case Collider::Kind::Box: body.AddComponent<BoxCollider>(); break;
        case Collider::Kind::Sphere: body.AddComponent<SphereCollider>(); break;
        default: body.AddComponent<CapsuleCollider>(); break;
        }
        auto& rb = body.AddComponent<Rigidbody>();
        rb.SetMass(5.0f);
        // That is 4 s. Falling 2.5 m takes about 0.7 s, which leaves over 3 s to settle.
        Steps(200);
        EXPECT_NEAR(body.transform().position().y, c.expectedY, 0.01f);
        // The right height alone could be a body just passing through it; a low speed shows that
        // it has come to rest.
        EXPECT_LT(glm::length(rb.velocity()), 0.05f);
    }
}

// Holds copies of the values, so it stays usable after the boxes are gone.
struct Snapshot
{
    std::vector<Vector3> positions;
    std::vector<Quaternion> rotations;
};

// Must be called while the boxes still exist. The order of the list is kept, so the same index
// means the same box in both runs.
Snapshot Take(const std::vector<GameObject*>& boxes)
{
    Snapshot s;
    for (GameObject* b : boxes)
    {
        s.positions.push_back(b->transform().position());
        s.rotations.push_back(b->transform().rotation());
    }
    return s;
}

TEST_F(RigidbodyTest, SameInputsGiveTheSameResults)
{
    Snapshot runs[2];
    // Both rounds have to do the same things in the same order, or the comparison says nothing
    // about the simulation.
    for (Snapshot& run : runs)
    {
        engine->LoadSceneImmediate(0);
        Ground();
        std::vector<GameObject*> boxes;
        for (int i = 0; i < 6; ++i)
        {
            // Each box is shifted, turned and heavier than the one below it, so the pile collides
            // and topples instead of just standing there.
            GameObject& b = DynamicBox("Box", {0.13f * float(i), 0.6f + 1.05f * float(i), 0.07f * float(i)},
                                       {1.0f, 1.0f, 1.0f}, 1.0f + float(i));
            b.transform().SetEulerAngles({7.0f * float(i), 11.0f * float(i), 0.0f});
            boxes.push_back(&b);
        }
        Steps(120);
        run = Take(boxes);
    }
    for (std::size_t i = 0; i < runs[0].positions.size(); ++i)
    {
        // Compared exactly and without a tolerance: a difference in the last digit already counts
        // as a failure.
        EXPECT_EQ(runs[0].positions[i], runs[1].positions[i]) << "box " << i;
        EXPECT_EQ(runs[0].rotations[i], runs[1].rotations[i]) << "box " << i;
    }
}

TEST_F(RigidbodyTest, MovedCentreOfMassDecidesWhichWayABodyTips)
{
    struct Case { const char* name; float comX; float expectedSign; };
    const Case cases[] = {{"mass centre right of the base", 0.4f, 1.0f},
                          {"mass centre left of the base", -0.4f, -1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine->LoadSceneImmediate(0);
        Ground();
        // A 0.5 m wide, 2 m tall column standing upright: balanced until its mass moves.
        GameObject& column = DynamicBox("Column", {0.0f, 1.0f, 0.0f}, {0.5f, 2.0f, 0.5f}, 20.0f);
        auto& rb = *column.GetComponent<Rigidbody>();
        // The base reaches only 0.25 m to each side, so a mass centre at 0.4 lies beyond its edge
        // and the column must tip. The point is local to the body: y = 0.5 on a column at y = 1 is
        // 1.5 in the world.
        rb.SetCenterOfMass({c.comX, 0.5f, 0.0f});
        EXPECT_NEAR(glm::distance(rb.worldCenterOfMass(), Vector3(c.comX, 1.5f, 0.0f)), 0.0f, 1e-5f);
        Steps(100);
        // The x part of the up vector is the sine of the tilt, so 0.5 means at least 30 degrees.
        // Multiplying by the sign lets one check serve both directions.
        EXPECT_GT(column.transform().up().x * c.expectedSign, 0.5f);
    }
}

TEST_F(RigidbodyTest, CentreOfMassDefaultsToTheVolumeCentreOfTheColliders)
{
    GameObject& body = scene().CreateObject("Body");
    auto& rb = body.AddComponent<Rigidbody>();
    GameObject& left = scene().CreateObject("Left", &body.transform());
    left.transform().SetLocalPosition({-1.0f, 0.0f, 0.0f});
    left.AddComponent<BoxCollider>();  // 1 m³
    GameObject& right = scene().CreateObject("Right", &body.transform());
    right.transform().SetLocalPosition({2.0f, 0.0f, 0.0f});
    right.AddComponent<BoxCollider>().size = {2.0f, 1.0f, 1.0f};  // 2 m³
    // The mean of the boxes' centres weighted by volume: (1 · -1 + 2 · 2) / 3 = 1.
    EXPECT_NEAR(rb.centerOfMass().x, 1.0f, 1e-5f);
    rb.SetCenterOfMass({0.0f, 0.0f, 0.0f});
    // The value set by hand must give way to the one worked out from the colliders again.
    rb.ResetCenterOfMass();
    EXPECT_NEAR(rb.centerOfMass().x, 1.0f, 1e-5f);
}

// Moves a body at a steady velocity by asking for a new position in each fixed update. The body
// must be set before the first step, because FixedUpdate uses it without a check.
class Mover : public Component
{
public:
    Rigidbody* body = nullptr;
    Vector3 velocity{0.0f};

protected:
    // 0.02 is the fixture's step, so velocity is in metres per second: 2 m/s asks for 0.04 m in
    // each step.
    void FixedUpdate() override { body->MovePosition(body->position() + velocity * 0.02f); }
};

TEST_F(RigidbodyTest, KinematicBodyMovedWithMovePositionPushesADynamicOne)
{
    Ground();
    GameObject& pusher = DynamicBox("Pusher", {-2.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    auto& kinematic = *pusher.GetComponent<Rigidbody>();
    // DynamicBox makes an ordinary body; from here on only MovePosition moves it, and neither
    // gravity nor the crate does.
    kinematic.SetKinematic(true);
    auto& mover = pusher.AddComponent<Mover>();
    mover.body = &kinematic;
    mover.velocity = {2.0f, 0.0f, 0.0f};
    GameObject& crate = DynamicBox("Crate", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, 5.0f);
    Steps(100);  // 2 s at 2 m/s: the pusher travels 4 m
    EXPECT_NEAR(pusher.transform().position().x, 2.0f, 0.05f);
    EXPECT_NEAR(pusher.transform().position().y, 0.5f, 1e-4f);
    // The crate was shoved ahead of the pusher.
    EXPECT_GT(crate.transform().position().x, pusher.transform().position().x + 0.9f);
}

struct ForceCase
{
    const char* name;
    ForceMode mode;
    Vector3 force;
    Vector3 expectedVelocity;  // after one step, 2 kg body, no gravity
};

// With 2 kg and a step of 0.02 s: 100 N gives 100 / 2 · 0.02 = 1 m/s, an acceleration of 50 gives
// 50 · 0.02 = 1 m/s whatever the mass, an impulse of 10 gives 10 / 2 = 5 m/s, and a velocity
// change is taken as it is.
const ForceCase FORCE_CASES[] = {
    {"force acts over the step", ForceMode::Force, {100.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
    {"acceleration ignores mass", ForceMode::Acceleration, {0.0f, 50.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
    {"impulse changes momentum", ForceMode::Impulse, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 5.0f}},
    {"velocity change ignores mass", ForceMode::VelocityChange, {3.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}},
};

TEST_F(RigidbodyTest, ForceModesChangeTheVelocityAsStated)
{
    for (const ForceCase& c : FORCE_CASES)
    {
        SCOPED_TRACE(c.name);
        engine->LoadSceneImmediate(0);
        GameObject& b = DynamicBox("Body", {0.0f, 10.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 2.0f);
        auto& rb = *b.GetComponent<Rigidbody>();
        // Gravity would add about 0.2 m/s in each step and hide the effect of the force.
        rb.SetUseGravity(false);
        Steps(1);
        rb.AddForce(c.force, c.mode);
        Steps(1);
        EXPECT_NEAR(glm::distance(rb.velocity(), c.expectedVelocity), 0.0f, 1e-4f);
        Steps(1);  // forces do not carry over into the next step
        EXPECT_NEAR(glm::distance(rb.velocity(), c.expectedVelocity), 0.0f, 1e-4f);
    }
}

TEST_F(RigidbodyTest, ForceAtAnOffsetPointAlsoTurnsTheBody)
{
    GameObject& b = DynamicBox("Body", {0.0f, 10.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 2.0f);
    auto& rb = *b.GetComponent<Rigidbody>();
    rb.SetUseGravity(false);
    Steps(1);
    // The point is in the middle of the box's +x face, 0.5 m from the centre, so the push has a
    // lever arm about the y axis.
    rb.AddForceAtPosition({0.0f, 0.0f, 100.0f}, {0.5f, 10.0f, 0.0f});
    Steps(1);
    // The centre gains the same speed as from a push straight through it: 100 / 2 · 0.02 = 1 m/s.
    EXPECT_NEAR(rb.velocity().z, 1.0f, 1e-4f);
    // A push forward on the right side turns the body about the vertical axis; the point
    // pushed then moves faster than the centre.
    EXPECT_GT(std::abs(rb.angularVelocity().y), 0.1f);
    EXPECT_GT(rb.GetPointVelocity(rb.transform().TransformPoint({0.5f, 0.0f, 0.0f})).z, rb.velocity().z);
}

TEST_F(RigidbodyTest, DragAndAngularSpeedLimit)
{
    GameObject& b = DynamicBox("Body", {0.0f, 10.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    auto& rb = *b.GetComponent<Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetDrag(1.0f);
    // Without angular drag, only the speed limit can reduce the spin.
    rb.SetAngularDrag(0.0f);
    rb.SetVelocity({10.0f, 0.0f, 0.0f});
    rb.SetMaxAngularVelocity(7.0f);
    rb.SetAngularVelocity({0.0f, 50.0f, 0.0f});
    Steps(50);
    // 1 / (1 + drag · dt) per step, 50 steps.
    EXPECT_NEAR(rb.velocity().x, 10.0f * std::pow(1.0f / 1.02f, 50.0f), 0.01f);
    EXPECT_LE(glm::length(rb.angularVelocity()), 7.0f + 1e-3f);
    // The lower bound shows that the spin is held at the limit of 7 and not lost altogether.
    EXPECT_GT(glm::length(rb.angularVelocity()), 6.9f);
}

TEST_F(RigidbodyTest, GravityCanBeSwitchedOffPerBody)
{
    GameObject& floating = DynamicBox("Floating", {0.0f, 10.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    floating.GetComponent<Rigidbody>()->SetUseGravity(false);
    GameObject& falling = DynamicBox("Falling", {5.0f, 10.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    Steps(50);
    EXPECT_FLOAT_EQ(floating.transform().position().y, 10.0f);
    // 1 s of free fall with per-step integration: v = 9.81, y drop close to g/2.
    EXPECT_NEAR(falling.GetComponent<Rigidbody>()->velocity().y, -9.81f, 1e-3f);
    // Bullet updates the velocity before the position, so 50 steps add up to 9.81 · 0.02² · 1275 =
    // 5.00 m and not 4.905 m. The tolerance covers the 0.1 m between them.
    EXPECT_NEAR(falling.transform().position().y, 10.0f - 0.5f * 9.81f, 0.15f);
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsTheBody)
{
    GameObject& b = DynamicBox("Body", {0.0f, 10.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    auto& rb = *b.GetComponent<Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetVelocity({1.0f, 0.0f, 0.0f});
    Steps(10);
    b.transform().SetPosition({50.0f, 5.0f, 0.0f});
    Steps(1);
    // The step after the teleport still moves the body: 50 + 1 m/s · 0.02 s = 50.02.
    EXPECT_NEAR(b.transform().position().x, 50.02f, 1e-4f);
    EXPECT_NEAR(rb.position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-5f);  // velocities survive a teleport
}

TEST_F(RigidbodyTest, BodyAtRestFallsAsleepAndAForceWakesIt)
{
    Ground();
    // Starts with its underside exactly on the ground, so there is no fall and the 4 s below are
    // all rest.
    GameObject& b = DynamicBox("Body", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    auto& rb = *b.GetComponent<Rigidbody>();
    Steps(200);
    EXPECT_TRUE(rb.IsSleeping());
    rb.AddForce({0.0f, 0.0f, 500.0f});
    // Checked before any step: the force itself must wake the body, or the next steps would skip
    // it.
    EXPECT_FALSE(rb.IsSleeping());
    Steps(5);
    EXPECT_GT(b.transform().position().z, 0.01f);
    // The body is still moving here, so this shows that sleep can be forced as well as reached by
    // resting.
    rb.Sleep();
    EXPECT_TRUE(rb.IsSleeping());
    rb.WakeUp();
    EXPECT_FALSE(rb.IsSleeping());
}

TEST_F(RigidbodyTest, ValuesSetBeforeTheBodyIsEnabledAreKept)
{
    GameObject& b = scene().CreateObject("Body");
    // Comes before the components are added, so the gravity switch and the velocity are set on a
    // body that isn't enabled yet.
    b.SetActive(false);
    b.AddComponent<BoxCollider>();
    auto& rb = b.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetVelocity({0.0f, 0.0f, 3.0f});
    b.SetActive(true);
    Steps(50);
    // 3 m/s for 50 steps of 0.02 s is 3 m; a velocity lost on enabling would leave the box at 0.
    EXPECT_NEAR(b.transform().position().z, 3.0f, 1e-3f);
}

}  // namespace
}  // namespace kb::test

namespace kb::test {
namespace {

class SurfaceTest : public PhysicsFixture {};

// One ground surface with the range the slide must end in. Only the ground's friction varies; the
// box keeps its default.
struct SlideCase
{
    const char* name;
    float groundFriction;
    PhysicMaterial::Combine combine;
    float minDistance;  // metres slid in 2 s
    float maxDistance;
};

// A box launched at 5 m/s: frictionless it slides 10 m in 2 s; with μ = 0.6 it stops after
// v² / (2 μ g) = 2.1 m.
const SlideCase SLIDE_CASES[] = {
    {"ice: minimum of 0 and 0.6", 0.0f, PhysicMaterial::Combine::Minimum, 9.5f, 10.5f},
    {"default surfaces", 0.6f, PhysicMaterial::Combine::Average, 1.8f, 2.4f},
    {"average of 0 and 0.6 is 0.3", 0.0f, PhysicMaterial::Combine::Average, 3.8f, 4.6f},
};

TEST_F(SurfaceTest, FrictionOfTheTwoSurfacesSlowsASlidingBox)
{
    for (const SlideCase& c : SLIDE_CASES)
    {
        SCOPED_TRACE(c.name);
        engine->LoadSceneImmediate(0);
        GameObject& ground = Ground();
        auto surface = std::make_shared<PhysicMaterial>("Ground");
        surface->dynamicFriction = c.groundFriction;
        // Only the ground's material names a mode, so the ice case passes only if that choice
        // decides for the pair: the minimum of 0 and 0.6 is 0.
        surface->frictionCombine = c.combine;
        ground.GetComponent<Collider>()->sharedMaterial = surface;
        GameObject& box = DynamicBox("Box", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, 10.0f);
        // Lets the contact with the ground settle for 0.1 s before the launch.
        Steps(5);
        box.GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, 5.0f});
        Steps(100);
        // The box started at z = 0, so its position is the distance. With the average friction of
        // 0.3 it stops after 25 / (2 · 0.3 · 9.81) = 4.2 m, about 1.7 s after the launch and so
        // within the 2 s.
        const float slid = box.transform().position().z;
        EXPECT_GT(slid, c.minDistance);
        EXPECT_LT(slid, c.maxDistance);
    }
}

TEST_F(SurfaceTest, BouncinessMakesABallRebound)
{
    struct Case { const char* name; float bounciness; float minPeak; float maxPeak; };
    // A rebound keeps the square of the bounciness as height: 0.9² · 3 m = 2.4 m, and the 0.5 m
    // radius puts the ball's centre near 2.9. A dead ball stays at about 0.5.
    const Case cases[] = {{"dead ball", 0.0f, 0.0f, 0.6f}, {"bouncy ball", 0.9f, 1.8f, 3.3f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine->LoadSceneImmediate(0);
        Ground();
        GameObject& ball = scene().CreateObject("Ball");
        ball.transform().SetPosition({0.0f, 3.5f, 0.0f});
        auto& sphere = ball.AddComponent<SphereCollider>();
        sphere.sharedMaterial = std::make_shared<PhysicMaterial>("Rubber");
        sphere.sharedMaterial->bounciness = c.bounciness;
        // The larger of the two values counts, so a less bouncy ground can't weaken the ball's
        // own.
        sphere.sharedMaterial->bounceCombine = PhysicMaterial::Combine::Maximum;
        ball.AddComponent<Rigidbody>();
        // The fall takes sqrt(2 · 3 / 9.81) = 0.78 s, or 39 steps. Measuring must not begin before
        // it is over, or the drop height would count as the peak.
        Steps(45);  // falls 3 m and lands
        float peak = 0.0f;
        // The rise takes about 0.7 s, so these 1.5 s contain the top of the first rebound.
        for (int i = 0; i < 75; ++i)
        {
            Steps(1);
            peak = std::max(peak, ball.transform().position().y);
        }
        EXPECT_GT(peak, c.minPeak);
        EXPECT_LT(peak, c.maxPeak);
    }
}

}  // namespace
}  // namespace kb::test

namespace kb::test {
namespace {

class SceneWorldTest : public PhysicsFixture {};

TEST_F(SceneWorldTest, BodiesKeptAcrossLoadsMoveToTheSurvivingWorld)
{
    GameObject& keeper = DynamicBox("Keeper", {0.0f, 10.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    // Moves the object to the persistent scene, which has a physics world of its own.
    engine->DontDestroyOnLoad(keeper);
    Steps(2);
    engine->LoadSceneImmediate(0);  // a fresh active scene; the keeper survives
    // Together with the 2 steps before the load this makes 1 s of falling, so the speed below
    // comes out only if the body kept its velocity through the move.
    Steps(48);
    auto& rb = *keeper.GetComponent<Rigidbody>();
    EXPECT_NEAR(rb.velocity().y, -9.81f, 0.01f);
    RaycastHit hit;
    // The static query must find the keeper although it isn't in the active scene's world.
    ASSERT_TRUE(Physics::Raycast(keeper.transform().position() + Vector3(0.0f, 5.0f, 0.0f), -Vec::up, hit));
    EXPECT_EQ(hit.collider, keeper.GetComponent<Collider>());
    // The fresh scene has no objects, so a count above 0 would mean that the keeper's collider was
    // left behind or added twice.
    EXPECT_EQ(world().colliderCount(), 0);
}

TEST_F(SceneWorldTest, ObjectsKeptLongAfterOthersStillMoveToTheSurvivingWorld)
{
    Ground();
    GameObject& first = DynamicBox("First", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    GameObject& second = DynamicBox("Second", {5.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    Steps(20);
    engine->DontDestroyOnLoad(first);
    // The second object is kept only after these steps, so the persistent world is already in use
    // when it arrives.
    Steps(30);
    EXPECT_EQ(world().colliderCount(), 2);  // the ground and the second box
    engine->DontDestroyOnLoad(second);
    // The counts are read after one step in the new arrangement.
    Steps(1);
    EXPECT_EQ(world().colliderCount(), 1);
    // Read together with the line above: each kept box must have left one world and be present
    // once in the other.
    EXPECT_EQ(engine->persistentScene().extension<PhysicsWorld>().colliderCount(), 2);
}

}  // namespace
}  // namespace kb::test
