/*
 * Moves boxes, spheres, triggers and walls through physics steps and checks which enter, stay and
 * exit notifications arrive, on which side, in what order and how soon. Recorder components turn
 * notifications into text lines in the fixture's shared log, and the tests count exact lines or
 * compare the whole log. Smaller components keep an occupancy flag, count trigger calls or drive a
 * body in its fixed update. A recorder needs its log pointer before the first step that can notify
 * it. Checks made right after a deactivation, with no step between, require the exit to come from
 * that call itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/Collision.h"
#include "platform/physics/LayerMask.h"

namespace kb::test {
namespace {

/// Writes every physics notification its object gets into a shared log.
class Recorder : public Component
{
public:
    // Not owned, and used without a null check in Add, so it has to be set right after the
    // component is added.
    CallLog* log = nullptr;
    Vector3 lastRelativeVelocity{0.0f};
    // Kept apart from lastRelativeVelocity, which later stay and exit calls overwrite.
    Vector3 enterRelativeVelocity{0.0f};
    Vector3 lastNormal{0.0f};
    int lastContactCount = 0;

protected:
    void OnTriggerEnter(Collider& other) override { Add("TriggerEnter", other); }
    void OnTriggerExit(Collider& other) override { Add("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override
    {
        Record("CollisionEnter", c);
        enterRelativeVelocity = c.relativeVelocity;
    }
    void OnCollisionStay(const Collision& c) override { Record("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Record("CollisionExit", c); }

private:
    void Add(const char* what, const Collider& other)
    {
        // The receiver comes first and the other collider's object in brackets: a trigger named
        // Zone entered by Car logs "Zone.TriggerEnter(Car)". The tests match this text exactly, so
        // a change of format must be made in their strings too.
        log->Add(gameObject().name + "." + what + "(" + other.gameObject().name + ")");
    }
    void Record(const char* what, const Collision& c)
    {
        Add(what, *c.collider);
        lastRelativeVelocity = c.relativeVelocity;
        lastContactCount = c.contactCount();
        // A call without contacts keeps the previous normal, while lastContactCount does drop to
        // zero.
        if (c.contactCount() > 0)
            lastNormal = c.GetContact(0).normal;
    }
};

/// The occupancy flag of a parking trigger: follows the last enter or exit of a "Player".
class OccupancyFlag : public Component
{
public:
    // A plain flag and not a count: with two "Player" colliders inside, the first to leave clears
    // it although the other remains.
    bool isColliding = false;

protected:
    void OnTriggerEnter(Collider& other) override
    {
        if (other.gameObject().CompareTag("Player"))
            isColliding = true;
    }
    void OnTriggerExit(Collider& other) override
    {
        if (other.gameObject().CompareTag("Player"))
            isColliding = false;
    }
};

class Pusher : public Component
{
public:
    // Read again in each fixed update, so a test can change or stop the push between steps.
    Vector3 force{0.0f};

protected:
    void FixedUpdate() override { GetComponent<Rigidbody>()->AddForce(force); }
};

class NotificationTest : public PhysicsFixture
{
protected:
    /// A weightless "Player" box moving at a steady speed.
    GameObject& Car(Vector3 position, Vector3 velocity)
    {
        GameObject& car = DynamicBox("Car", position, {1.0f, 1.0f, 2.0f}, 1000.0f);
        car.tag = "Player";
        auto& rb = *car.GetComponent<Rigidbody>();
        // Without gravity the box neither falls nor needs a ground, so the tests can work out its
        // position from start, speed and time alone.
        rb.SetUseGravity(false);
        rb.SetVelocity(velocity);
        car.AddComponent<Recorder>().log = &log;
        return car;
    }

    int Count(const std::string& call) const
    {
        // Compares whole lines, so the two sides of one meeting are counted separately.
        return int(std::count(log.calls.begin(), log.calls.end(), call));
    }

    CallLog log;
};

TEST_F(NotificationTest, TriggerEnterAndExitAsABodyDrivesThrough)
{
    GameObject& zone = Trigger("Zone", {0.0f, 1.0f, 0.0f}, {3.0f, 2.0f, 3.0f});
    zone.AddComponent<Recorder>().log = &log;
    auto& flag = zone.AddComponent<OccupancyFlag>();
    Car({0.0f, 1.0f, -5.0f}, {0.0f, 0.0f, 5.0f});
    Steps(30);  // front reaches the zone at z = -1.5 after 0.5 s
    EXPECT_EQ(Count("Zone.TriggerEnter(Car)"), 1);
    EXPECT_EQ(Count("Car.TriggerEnter(Zone)"), 1);
    EXPECT_TRUE(flag.isColliding);
    EXPECT_EQ(Count("Zone.TriggerExit(Car)"), 0);
    // After 90 steps of 0.02 s the car has driven 9 m, from z = -5 to 4. Its rear is then at z =
    // 3, well past the zone's far face at 1.5.
    Steps(60);
    EXPECT_EQ(Count("Zone.TriggerEnter(Car)"), 1);
    EXPECT_EQ(Count("Zone.TriggerExit(Car)"), 1);
    EXPECT_EQ(Count("Car.TriggerExit(Zone)"), 1);
    EXPECT_FALSE(flag.isColliding);
}

TEST_F(NotificationTest, TriggerEnterWaitsForARealOverlap)
{
    GameObject& zone = Trigger("Zone", {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    zone.AddComponent<Recorder>().log = &log;
    // Bounding boxes overlap (with Bullet's margins) but the shapes are 5 cm apart.
    Car({0.0f, 1.0f, -2.55f}, {0.0f, 0.0f, 0.0f});
    Steps(5);
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(NotificationTest, MovingTheTriggerAwayReportsTheExit)
{
    GameObject& marker = Trigger("Marker", {0.0f, 1.0f, 0.0f}, {3.0f, 2.0f, 3.0f});
    auto& flag = marker.AddComponent<OccupancyFlag>();
    GameObject& car = Car({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    Steps(2);
    ASSERT_TRUE(flag.isColliding);
    // The car stands still, so the exit can only come from noticing that the trigger itself was
    // moved.
    marker.transform().SetPosition({20.0f, 1.0f, 0.0f});
    Steps(1);
    EXPECT_FALSE(flag.isColliding);
    EXPECT_EQ(Count("Car.TriggerExit(Marker)"), 1);
    // ... and moving it back over the car enters again.
    marker.transform().SetPosition(car.transform().position());
    Steps(1);
    EXPECT_TRUE(flag.isColliding);
}

TEST_F(NotificationTest, DeactivatingOrDestroyingWhileInsideReportsTheExitAtOnce)
{
    struct Case { const char* name; bool destroy; bool removeCar; };
    const Case cases[] = {
        {"car deactivated", false, true},
        {"trigger deactivated", false, false},
        {"car destroyed", true, true},
        {"trigger destroyed", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine->LoadSceneImmediate(0);
        // Cleared after the reload, so that anything logged while the previous case's objects go
        // away is not counted in this one.
        log.Clear();
        GameObject& zone = Trigger("Zone", {0.0f, 1.0f, 0.0f}, {3.0f, 2.0f, 3.0f});
        zone.AddComponent<Recorder>().log = &log;
        auto& flag = zone.AddComponent<OccupancyFlag>();
        GameObject& car = Car({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
        Steps(2);
        ASSERT_TRUE(flag.isColliding);
        GameObject& target = c.removeCar ? car : zone;
        if (c.destroy)
        {
            scene().Destroy(target);
            Steps(1);  // destroy hooks run at the end of this frame
        }
        else
        {
            // No step follows before the checks below, so the exit has to be delivered during
            // SetActive.
            target.SetActive(false);
        }
        // The side that stays gets its exit; a destroyed side gets nothing.
        EXPECT_EQ(Count("Zone.TriggerExit(Car)"), c.destroy && !c.removeCar ? 0 : 1);
        // For "car destroyed" this expects 0 here and 1 for the zone; for "trigger destroyed" it
        // is the other way round. Deactivating either side expects 1 on both.
        EXPECT_EQ(Count("Car.TriggerExit(Zone)"), c.destroy && c.removeCar ? 0 : 1);
        // The flag lives on the zone, so it may only be read while the zone still exists.
        if (!(c.destroy && !c.removeCar))
        {
            EXPECT_FALSE(flag.isColliding);
        }
        // Further steps must not report the ended overlap as a new enter.
        Steps(3);
        EXPECT_EQ(Count("Zone.TriggerEnter(Car)"), 1);
        if (!c.destroy)
        {
            // Nothing has moved, yet coming back to life inside the zone counts as a fresh enter,
            // the second in the log.
            target.SetActive(true);
            Steps(1);
            EXPECT_EQ(Count("Zone.TriggerEnter(Car)"), 2);
            EXPECT_TRUE(flag.isColliding);
        }
    }
}

/// Moves its kinematic body at a steady velocity.
class KinematicMover : public Component
{
public:
    Vector3 velocity{0.0f};

protected:
    void FixedUpdate() override
    {
        auto& rb = *GetComponent<Rigidbody>();
        // The 0.02 is the length of a fixed step in seconds: at 4 m/s the target lies 8 cm further
        // on in each step. With another step length the real speed would no longer match velocity.
        rb.MovePosition(transform().position() + velocity * 0.02f);
    }
};

/// Counts the enters and exits its trigger gets.
class TriggerCounter : public Component
{
public:
    int enters = 0;
    int exits = 0;

protected:
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerExit(Collider&) override { ++exits; }
};

// Works out the true overlap from geometry after each step and compares the steps where it starts
// and ends with the steps where the trigger's counter first changes. One step of difference is
// allowed either way.
TEST_F(NotificationTest, SmallSphereMeetsARotatedTriggerBoxWithinAStepOfTheRealOverlap)
{
    // A parking bay turned 45° about y and a 5 cm probe at the corner of a car body. The box's
    // bounding box reaches up to 1.2 m beyond its faces, so an answer taken from the bounding
    // boxes or from stale contact points comes many steps late.
    const Vector3 bayCentre{0.0f, 1.0f, 0.0f};
    const Vector3 halfSize{1.0f, 1.0f, 2.0f};
    const Quaternion bayRotation = Quat::Euler(0.0f, 45.0f, 0.0f);
    const Vector3 bayRight = bayRotation * Vector3(1.0f, 0.0f, 0.0f);
    const Vector3 bayForward = bayRotation * Vector3(0.0f, 0.0f, 1.0f);
    constexpr float RADIUS = 0.05f;
    constexpr float SPEED = 4.0f;  // 8 cm a step
    const Vector3 probeOffset{0.9f, 0.0f, 1.9f};
    struct Case
    {
        const char* name;
        Vector3 direction;
        // Shifts the path sideways, so the probe crosses the bay off its centre and, in the
        // diagonal cases, cuts a corner.
        Vector3 across;  // where the probe's path crosses the bay, from its centre
        bool isKinematic;
    };
    const Case cases[] = {
        {"along the bay, dynamic", bayForward, 0.6f * bayRight, false},
        {"along the bay, kinematic", bayForward, -0.8f * bayRight, true},
        {"across the bay, dynamic", bayRight, 1.5f * bayForward, false},
        {"across the bay, kinematic", -bayRight, -1.2f * bayForward, true},
        {"diagonal through a corner, dynamic", Vector3(0.0f, 0.0f, 1.0f), Vector3(0.6f, 0.0f, 0.0f), false},
        {"diagonal through a corner, kinematic", Vector3(0.0f, 0.0f, 1.0f), Vector3(-0.9f, 0.0f, 0.0f), true},
        {"diagonal the other way, dynamic", Vector3(-1.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.3f), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& bay = Trigger("Bay", bayCentre, 2.0f * halfSize);
        bay.transform().SetRotation(bayRotation);
        auto& counter = bay.AddComponent<TriggerCounter>();
        // The probe starts 4 m before the bay on its path and drives 8 m.
        const Vector3 probeStart = bayCentre + c.across - 4.0f * c.direction;
        GameObject& car = scene().CreateObject("Car");
        // The car is not rotated, so taking the offset away from its position puts the probe, not
        // the car, at probeStart. The car has no collider of its own, which leaves the sphere as
        // the one shape that can meet the bay.
        car.transform().SetPosition(probeStart - probeOffset);
        auto& rb = car.AddComponent<Rigidbody>();
        rb.SetUseGravity(false);
        // The two kinds of body are moved differently: a kinematic one is given a new target in
        // each fixed update, a dynamic one keeps the velocity set here.
        if (c.isKinematic)
        {
            rb.SetKinematic(true);
            car.AddComponent<KinematicMover>().velocity = SPEED * c.direction;
        }
        else
        {
            rb.SetVelocity(SPEED * c.direction);
        }
        GameObject& probe = scene().CreateObject("Probe", &car.transform());
        probe.transform().SetLocalPosition(probeOffset);
        probe.AddComponent<SphereCollider>().radius = RADIUS;

        // A value of -1 means not seen yet; each variable is written once, at the first step where
        // its condition holds.
        int realEnter = -1, realExit = -1, reportedEnter = -1, reportedExit = -1;
        for (int step = 0; step < 100; ++step)
        {
            Steps(1);
            const Vector3 local = glm::inverse(bayRotation) * (probe.transform().position() - bayCentre);
            // In the bay's own frame the box is aligned with the axes, so clamping the probe's
            // centre gives the nearest point of the box. For example, local (1.04, 0, 0) clamps to
            // (1, 0, 0): the distance of 0.04 is within the 0.05 radius, so they overlap.
            const Vector3 nearest = glm::clamp(local, -halfSize, halfSize);
            const bool overlaps = glm::length(local - nearest) <= RADIUS;
            if (overlaps && realEnter < 0)
                realEnter = step;
            if (!overlaps && realEnter >= 0 && realExit < 0)
                realExit = step;
            if (counter.enters > 0 && reportedEnter < 0)
                reportedEnter = step;
            if (counter.exits > 0 && reportedExit < 0)
                reportedExit = step;
        }
        // Proves that the path really crosses the bay. Without it, a probe that missed and a
        // trigger that stayed silent would both leave -1, and the comparison of steps would pass.
        ASSERT_GE(realEnter, 0);
        ASSERT_GT(realExit, realEnter);
        EXPECT_EQ(counter.enters, 1);
        EXPECT_EQ(counter.exits, 1);
        EXPECT_LE(std::abs(reportedEnter - realEnter), 1) << "real " << realEnter << ", told " << reportedEnter;
        EXPECT_LE(std::abs(reportedExit - realExit), 1) << "real " << realExit << ", told " << reportedExit;
        scene().Destroy(bay);
        scene().Destroy(car);
        // Lets the destruction finish before the next case puts a new bay in the same place.
        Steps(1);
    }
}

TEST_F(NotificationTest, OneColliderLeavingWhileAnotherStaysDropsTheFlag)
{
    GameObject& zone = Trigger("Zone", {0.0f, 1.0f, 0.0f}, {3.0f, 2.0f, 3.0f});
    auto& flag = zone.AddComponent<OccupancyFlag>();
    GameObject& car = Car({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    GameObject& bumper = scene().CreateObject("Bumper", &car.transform());
    // The flag checks the tag of the collider's own object, so the child needs the tag as well as
    // the car.
    bumper.tag = "Player";
    bumper.transform().SetLocalPosition({0.0f, 0.0f, 1.2f});
    bumper.AddComponent<BoxCollider>().size = {0.8f, 0.3f, 0.3f};
    Steps(2);
    ASSERT_TRUE(flag.isColliding);
    // The bumper spans z = 1.05 to 1.35, inside the zone that ends at 1.5, and the car's own box
    // stays inside too. The flag must still drop, at once and without a step.
    bumper.SetActive(false);
    EXPECT_FALSE(flag.isColliding);
}

TEST_F(NotificationTest, CollisionEnterOnceStayWhilePushingExitOnSeparating)
{
    GameObject& wall = StaticBox("Wall", {0.0f, 1.0f, 3.0f}, {10.0f, 4.0f, 1.0f});
    wall.AddComponent<Recorder>().log = &log;
    GameObject& car = Car({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 4.0f});
    auto& rb = *car.GetComponent<Rigidbody>();
    const Recorder& carLog = *car.GetComponent<Recorder>();
    const Recorder& wallLog = *wall.GetComponent<Recorder>();
    // Gap 1.5 m at 4 m/s: contact after about 0.375 s.
    Steps(25);
    ASSERT_EQ(Count("Car.CollisionEnter(Wall)"), 1);
    EXPECT_EQ(Count("Wall.CollisionEnter(Car)"), 1);
    // The velocity the two met with, not the one left after the solver stopped the car.
    EXPECT_NEAR(carLog.enterRelativeVelocity.z, 4.0f, 0.05f);
    // The sign depends on who is told: the receiver's velocity minus the other's, so +4 for the
    // moving car and -4 for the standing wall.
    EXPECT_NEAR(wallLog.enterRelativeVelocity.z, -4.0f, 0.05f);

    auto& pusher = car.AddComponent<Pusher>();
    pusher.force = {0.0f, 0.0f, 5000.0f};
    // Gives the push time to press the car firmly against the wall before the stays are counted.
    Steps(2);
    const int staysBefore = Count("Car.CollisionStay(Wall)");
    Steps(10);
    // One stay for each step of unbroken contact. The wall is held to the same baseline, so both
    // sides must also have had equally many stays before.
    EXPECT_EQ(Count("Car.CollisionStay(Wall)"), staysBefore + 10);
    EXPECT_EQ(Count("Wall.CollisionStay(Car)"), staysBefore + 10);
    EXPECT_EQ(Count("Car.CollisionEnter(Wall)"), 1);
    EXPECT_EQ(Count("Car.CollisionExit(Wall)"), 0);
    EXPECT_GT(carLog.lastContactCount, 0);
    EXPECT_NEAR(carLog.lastNormal.z, -1.0f, 1e-3f);  // from the wall towards the car
    EXPECT_NEAR(wallLog.lastNormal.z, 1.0f, 1e-3f);  // from the car towards the wall

    pusher.force = Vec::zero;
    // The push is cleared first, as 5000 N on 1000 kg would brake the retreat by 5 m/s². At 2 m/s
    // the car is about 20 cm clear after five steps.
    rb.SetVelocity({0.0f, 0.0f, -2.0f});
    Steps(5);
    EXPECT_EQ(Count("Car.CollisionExit(Wall)"), 1);
    EXPECT_EQ(Count("Wall.CollisionExit(Car)"), 1);
    const int stays = Count("Car.CollisionStay(Wall)");
    Steps(5);
    // Once the exit is reported, the stays must stop as well.
    EXPECT_EQ(Count("Car.CollisionStay(Wall)"), stays);
    EXPECT_EQ(Count("Car.CollisionEnter(Wall)"), 1);
}

TEST_F(NotificationTest, DeactivatingABodyAgainstAWallEndsTheCollisionAtOnce)
{
    GameObject& wall = StaticBox("Wall", {0.0f, 1.0f, 3.0f}, {10.0f, 4.0f, 1.0f});
    wall.AddComponent<Recorder>().log = &log;
    GameObject& car = Car({0.0f, 1.0f, 1.505f}, {0.0f, 0.0f, 0.0f});  // 5 mm into the wall
    Steps(2);
    ASSERT_EQ(Count("Wall.CollisionEnter(Car)"), 1);
    car.SetActive(false);
    EXPECT_EQ(Count("Wall.CollisionExit(Car)"), 1);
    EXPECT_EQ(Count("Car.CollisionExit(Wall)"), 1);
    Steps(3);
    // The exit was already given on deactivation; the steps after it must not give it a second
    // time.
    EXPECT_EQ(Count("Wall.CollisionExit(Car)"), 1);
    car.SetActive(true);
    Steps(1);
    EXPECT_EQ(Count("Wall.CollisionEnter(Car)"), 2);
}

TEST_F(NotificationTest, ABodyPlacedAsleepReportsNothingUntilStruck)
{
    Ground();
    GameObject& barrel = DynamicBox("Barrel", {0.0f, 0.5f, 3.0f}, {1.0f, 1.0f, 1.0f}, 20.0f);
    barrel.AddComponent<Recorder>().log = &log;
    // Put to sleep before the first step, so not even the contact with the ground underneath may
    // be logged.
    barrel.GetComponent<Rigidbody>()->Sleep();
    Steps(20);
    EXPECT_TRUE(log.calls.empty());
    // The front starts 1.5 m from the barrel and needs 0.3 s, or 15 steps, so the 20 below
    // suffice. At y = 0.6 the car's underside is 10 cm above the barrel's base and does not drag
    // on the ground.
    GameObject& car = Car({0.0f, 0.6f, 0.0f}, {0.0f, 0.0f, 5.0f});
    (void)car;
    Steps(20);
    EXPECT_EQ(Count("Barrel.CollisionEnter(Car)"), 1);
    EXPECT_FALSE(barrel.GetComponent<Rigidbody>()->IsSleeping());
}

TEST_F(NotificationTest, BodyResolvesTheNotificationsOfItsChildColliders)
{
    StaticBox("Wall", {0.0f, 1.0f, 3.0f}, {10.0f, 4.0f, 1.0f});
    GameObject& car = Car({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 4.0f});
    GameObject& bumper = scene().CreateObject("Bumper", &car.transform());
    // Puts the bumper's front at z = 1.35, 35 cm ahead of the car's own box, so the bumper is what
    // meets the wall and the car's log line stems from its child's contact.
    bumper.transform().SetLocalPosition({0.0f, 0.0f, 1.2f});
    bumper.AddComponent<BoxCollider>().size = {0.8f, 0.3f, 0.3f};
    bumper.AddComponent<Recorder>().log = &log;
    Steps(25);
    // The bumper's own object and the body's object both hear of the bumper's contact.
    EXPECT_EQ(Count("Bumper.CollisionEnter(Wall)"), 1);
    EXPECT_EQ(Count("Car.CollisionEnter(Wall)"), 1);
}

TEST_F(NotificationTest, IgnoredLayersAndKinematicBodiesOnStaticGroundReportNothing)
{
    GameObject& wall = StaticBox("Wall", {0.0f, 1.0f, 3.0f}, {10.0f, 4.0f, 1.0f});
    wall.SetLayer(10);
    wall.AddComponent<Recorder>().log = &log;
    GameObject& car = Car({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 4.0f});
    car.SetLayer(11);
    // Set before the first step, so the pair is ignored from the start.
    Physics::IgnoreLayerCollision(10, 11);
    // At x = 20 the lift is far from the wall, which ends at x = 5, until it is moved there below.
    GameObject& lift = DynamicBox("Lift", {20.0f, 1.0f, 3.0f}, {1.0f, 1.0f, 1.0f});
    lift.GetComponent<Rigidbody>()->SetKinematic(true);
    lift.AddComponent<Recorder>().log = &log;
    Steps(100);
    EXPECT_TRUE(log.calls.empty());
    // Two seconds at 4 m/s make 8 m. A car held by the wall would have stopped near z = 1.5, so
    // this shows the silence is not due to a car that never arrived.
    EXPECT_GT(car.transform().position().z, 7.0f);  // went straight through
    // The kinematic body overlapping a static wall: neither pushes, nobody is told.
    lift.transform().SetPosition({0.0f, 1.0f, 3.0f});
    Steps(5);
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(NotificationTest, TriggersAreReportedBeforeCollisionsWithinAStep)
{
    GameObject& zone = Trigger("Zone", {0.0f, 1.0f, 0.0f}, {4.0f, 4.0f, 4.0f});
    zone.AddComponent<Recorder>().log = &log;
    // The wall's near face is at z = 0.99 and the car's front at 1, so they overlap by 1 cm from
    // the start. Trigger and collision therefore both begin in the single step taken.
    GameObject& wall = StaticBox("Wall", {0.0f, 1.0f, 1.49f}, {4.0f, 4.0f, 1.0f});
    wall.AddComponent<Recorder>().log = &log;
    Car({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    Steps(1);
    const std::vector<std::string> expected = {
        "Zone.TriggerEnter(Car)", "Car.TriggerEnter(Zone)",
        "Wall.CollisionEnter(Car)", "Car.CollisionEnter(Wall)",
    };
    // Comparing the whole log fixes the order within each pair too, with the car told second. The
    // zone and the wall also overlap, but neither has a body and no line is expected for them.
    EXPECT_EQ(log.calls, expected);
}

}  // namespace
}  // namespace kb::test
