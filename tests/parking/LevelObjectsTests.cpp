// The finish marker's occupancy flags, the car's hit report, the parking arrow, the gate and
// the fading ground arrow, with real physics.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/Constants.h"
#include "parking/BayGlow.h"
#include "parking/CarCollision.h"
#include "parking/FinishMarker.h"
#include "parking/LevelProps.h"
#include "parking/ParkArrowAnim.h"
#include "parking/ParkArrowView.h"
#include "parking/ParkingProbes.h"
#include "parking/TriggerBack.h"
#include "parking/TriggerFront.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenSystem.h"
#include "support/EngineFixture.h"

namespace kb {
namespace {

// Receives the car's hit events for the fixture, which connects OnHit by the address of its own
// instance. The connection must therefore not outlive the counter.
struct HitCounter
{
    int hits = 0;
    void OnHit() { ++hits; }
};

// Fixture with a real physics and tween system. Tests build a marker and a car, move the car in
// small time steps so that trigger and contact events arrive, then read the flags or the hit
// count.
class LevelObjects : public test::EngineFixture
{
protected:
    // The base SetUp comes first because the systems are added to the engine it provides.
    void SetUp() override
    {
        EngineFixture::SetUp();
        engine->AddSystem<PhysicsSystem>();
        engine->AddSystem<TweenSystem>();
        ParkingProbes::ConfigureLayers();
    }

    /// A 1.8 x 1.4 x 4.4 m kinematic "car": body collider and corner probes, tag "Player".
    GameObject& KinematicCar(Vector3 position)
    {
        GameObject& car = GameObject::Create("car");
        car.tag = Constants::PLAYER_TAG;
        car.transform().SetPosition(position);
        Rigidbody& body = car.AddComponent<Rigidbody>();
        // Kinematic, so neither gravity nor contacts move the car, and it stays exactly where a
        // test puts it.
        body.SetKinematic(true);
        BoxCollider& box = car.AddComponent<BoxCollider>();
        box.size = Vector3(1.8f, 1.4f, 4.4f);
        // Centred 0.9 m up with a half height of 0.7 m, the body spans y 0.2 to 1.6.
        box.center = Vector3(0.0f, 0.9f, 0.0f);
        // Attach is given nothing but the car, and the probes' places follow the size of the box:
        // 2.08 m ahead for a 4.4 m body, 1.78 m for a 3.8 m one. The box must therefore have its
        // size before this call.
        ParkingProbes::Attach(car);
        return car;
    }
    // Sets the transform directly, so the car jumps and touches nothing on the way. The three
    // frames after it let physics notice the new overlaps before a test reads the flags.
    void MoveTo(GameObject& car, Vector3 position)
    {
        car.transform().SetPosition(position);
        RunFrames(3, 0.02f);
    }

    // Declared before the connection that stores its address. Members are destroyed in reverse
    // order, so the connection goes first and cannot reach a dead counter.
    HitCounter counter;
    EventConnection counting = CarCollision::OnCarHitAction.Connect<&HitCounter::OnHit>(&counter);
};

TEST_F(LevelObjects, BothFlagsOnlyWhenTheWholeCarIsInThePlace)
{
    Instantiate(FinishMarker::Template(), Vec::zero, Quat::identity);
    // Twelve metres short of the place no probe reaches it, so both flags must start false.
    GameObject& car = KinematicCar(Vector3(0.0f, 0.0f, -12.0f));
    RunFrames(3, 0.02f);
    EXPECT_FALSE(TriggerFront::isColliding());
    EXPECT_FALSE(TriggerBack::isColliding());

    // The probes' z decides each row. Centre -1.2 puts the front ones at 0.88, in the front half,
    // and the rear ones at -3.28, outside. Centre 0.2 gives 2.28 and -1.88, both inside. Centre
    // 1.5 gives 3.58, past the front line, and -0.58, still in the back half.
    struct Stop
    {
        const char* name;
        Vector3 carCentre;
        bool front, back;
    };
    // Probes sit 2.08 m ahead of and behind the centre; the halves are z 0..3 and -3..0.
    const Stop stops[] = {
        {"nose in the front half, tail behind the place", {0.0f, 0.0f, -1.2f}, true, false},
        {"the whole car inside", {0.0f, 0.0f, 0.2f}, true, true},
        {"nose beyond the front line", {0.0f, 0.0f, 1.5f}, false, true},
        {"back inside again", {0.0f, 0.0f, 0.0f}, true, true},
    };
    for (const Stop& s : stops)
    {
        SCOPED_TRACE(s.name);
        MoveTo(car, s.carCentre);
        EXPECT_EQ(TriggerFront::isColliding(), s.front);
        EXPECT_EQ(TriggerBack::isColliding(), s.back);
    }
}

TEST_F(LevelObjects, ATurnedPlaceSeesAShortCarDriveOutAndBackIn)
{
    // A place turned 45° and a 3.8 m car, whose probes (1.78 m ahead of and behind its centre)
    // are closer together than the place is long: the rear probes reach the back half 0.46 m
    // after the front ones have left it, so a late leave would drop the back flag for good.
    const Quaternion turn = Quat::Euler(0.0f, 45.0f, 0.0f);
    const Vector3 centre(9.0f, 0.0f, 12.0f);
    // The place's own forward direction in the world. Distances along the place are multiplied by
    // it, so the stops below read as if the place were not turned.
    const Vector3 forward = turn * Vector3(0.0f, 0.0f, 1.0f);
    Instantiate(FinishMarker::Template(), centre, turn);
    GameObject& car = GameObject::Create("car");
    car.tag = Constants::PLAYER_TAG;
    car.transform().SetPositionAndRotation(centre, turn);
    Rigidbody& body = car.AddComponent<Rigidbody>();
    body.SetKinematic(true);
    BoxCollider& box = car.AddComponent<BoxCollider>();
    box.size = Vector3(1.8f, 1.4f, 3.8f);
    box.center = Vector3(0.0f, 0.9f, 0.0f);
    ParkingProbes::Attach(car);
    RunFrames(3, 0.02f);
    // Checked before any driving: at the centre the probes are 1.78 m to either side of the
    // middle, one pair in each half. The later stops mean nothing if this start is not parked.
    ASSERT_TRUE(TriggerFront::isColliding() && TriggerBack::isColliding());

    // Driven at 5 m/s, one physics step a frame.
    const auto driveTo = [&](float along) {
        const Vector3 target = centre + along * forward;
        // Ends on a distance rather than on equal positions, since rounding may keep the two from
        // matching exactly.
        while (glm::length(target - car.transform().position()) > 1e-4f)
        {
            const Vector3 to = target - car.transform().position();
            // 0.1 m in a 0.02 s frame is 5 m/s. The last step shrinks to the distance left, so the
            // car lands on the target instead of swinging past it and back without end.
            const float step = std::min(0.1f, glm::length(to));
            body.MovePosition(car.transform().position() + glm::normalize(to) * step);
            // The move takes effect in the physics step, so a frame has to run before the loop
            // reads the position again.
            RunFrames(1, 0.02f);
        }
    };
    // Along the place, centre -3.5 puts the front probes at -1.72, in the back half, and the rear
    // ones at -5.28, outside. At -1.4 they are at 0.38 and -3.18, so the front flag alone is set.
    // At 0 they are at 1.78 and -1.78, and both are. The stops run in order, each starting where
    // the one before ended.
    struct Stop
    {
        const char* name;
        float along;  // car centre from the place's centre, along the place, metres
        bool front, back;
    };
    // The halves are 0..3 m and -3..0 m along the place, 1.45 m each side of its middle.
    const Stop stops[] = {
        {"backed out until only the nose is in the back half", -3.5f, false, true},
        {"backed out of the place", -8.0f, false, false},
        {"nose in the back half", -3.5f, false, true},
        {"nose just past the middle, tail behind the place", -1.4f, true, false},
        {"the whole car inside", 0.0f, true, true},
    };
    for (const Stop& s : stops)
    {
        SCOPED_TRACE(s.name);
        driveTo(s.along);
        EXPECT_EQ(TriggerFront::isColliding(), s.front);
        EXPECT_EQ(TriggerBack::isColliding(), s.back);
    }
}

TEST_F(LevelObjects, AFlagDropsWhenOnePlayerColliderLeavesWhileAnotherIsStillIn)
{
    Instantiate(FinishMarker::Template(), Vec::zero, Quat::identity);
    GameObject& car = KinematicCar(Vector3(0.0f));
    RunFrames(3, 0.02f);
    ASSERT_TRUE(TriggerBack::isColliding());
    // Sideways until only the right-hand probes have left the place (half width 1.45 m;
    // the probes sit 0.78 m each side of the centre).
    MoveTo(car, Vector3(0.9f, 0.0f, 0.0f));
    // The rear probes are now at x 0.12 and 1.68. The second is beyond the line at 1.45 even with
    // its 0.05 m radius, and one missing corner is enough to drop the flag.
    EXPECT_FALSE(TriggerBack::isColliding()) << "one rear corner is still inside, the other is not";
}

TEST_F(LevelObjects, ParkedDependsOnTheFinalPoseWhateverPathLedThere)
{
    // The 1.8 x 4.4 m car's probes sit 0.78 m each side of its centre and 2.08 m ahead and
    // behind; the bay is 2.9 m wide (x -1.45..1.45) and 6 m long (z -3..3), and a probe counts
    // as inside up to its 0.05 m radius beyond a line.
    Instantiate(FinishMarker::Template(), Vec::zero, Quat::identity);
    GameObject& car = KinematicCar(Vector3(0.0f, 0.0f, -40.0f));
    Rigidbody& body = *car.GetComponent<Rigidbody>();
    // The two flags together are what counts as parked; neither alone says that the whole car is
    // in.
    const auto parked = [] { return TriggerFront::isColliding() && TriggerBack::isColliding(); };
    // At 5 m/s, one physics step a frame, so every line is crossed as a car would cross it.
    const auto driveTo = [&](Vector3 target) {
        // The same stepping as a car would do, so enter and leave events come one after the other
        // and not all in a single step.
        while (glm::length(target - car.transform().position()) > 1e-4f)
        {
            const Vector3 to = target - car.transform().position();
            body.MovePosition(car.transform().position() + glm::normalize(to) * std::min(0.1f, glm::length(to)));
            RunFrames(1, 0.02f);
        }
        // Two more frames on the spot, so that events from the last step have arrived before the
        // flags are read.
        RunFrames(2, 0.02f);
    };

    // A final pose and its expected result. Offset 0.4 and -0.6 keeps the outermost probes at x
    // 1.18 and z -2.68, inside. A yaw of 6 degrees swings a corner probe to about x 0.99, inside,
    // while 35 degrees swings it to about 1.83, outside. Facing out counts too, since the flags
    // watch the halves of the bay and not the ends of the car.
    struct Pose
    {
        const char* name;
        Vector3 centre;
        float yaw;  // degrees
        bool isParked;
    };
    const Pose poses[] = {
        {"centred", {0.0f, 0.0f, 0.0f}, 0.0f, true},
        {"centred, facing out of the bay", {0.0f, 0.0f, 0.0f}, 180.0f, true},
        {"a little off-centre and a little back", {0.4f, 0.0f, -0.6f}, 0.0f, true},
        {"slightly angled", {0.0f, 0.0f, 0.0f}, 6.0f, true},
        {"across the left side line", {-1.0f, 0.0f, 0.0f}, 0.0f, false},
        {"across the right side line, 1.4 m off-centre", {1.4f, 0.0f, 0.0f}, 0.0f, false},
        {"centre 0.35 m outside the side line", {1.8f, 0.0f, 0.0f}, 0.0f, false},
        {"nose over the front line", {0.0f, 0.0f, 1.2f}, 0.0f, false},
        {"tail over the back line", {0.0f, 0.0f, -1.2f}, 0.0f, false},
        {"angled across both side lines", {0.0f, 0.0f, 0.0f}, 35.0f, false},
    };
    // A way to reach a pose. The car is set down at the first offset and driven through the rest.
    // Offsets are along the world axes and do not turn with the pose.
    struct Path
    {
        const char* name;
        std::vector<Vector3> via;  // offsets from the pose's centre, driven through in turn
        bool isTeleport;
    };
    const Path paths[] = {
        {"straight in", {{0.0f, 0.0f, -12.0f}}, false},
        {"reversing in from beyond the front", {{0.0f, 0.0f, 12.0f}}, false},
        {"in, slid sideways out and back in", {{0.0f, 0.0f, -12.0f}, {0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}}, false},
        {"weaving over both side lines", {{0.0f, 0.0f, -12.0f}, {1.3f, 0.0f, -1.0f}, {-1.3f, 0.0f, 0.5f}}, false},
        {"over the front line and backed up", {{0.0f, 0.0f, -12.0f}, {0.0f, 0.0f, 2.5f}}, false},
        {"put there at once", {}, true},
    };
    // Ten poses times six paths give 60 runs. The result may depend on the pose alone, so a flag
    // lost or left over on one path shows up as a mismatch there.
    for (const Pose& pose : poses)
    {
        for (const Path& path : paths)
        {
            SCOPED_TRACE(std::string(pose.name) + ", " + path.name);
            // Each run starts well outside with both flags down. Without this a flag still set by
            // the run before could pass for a correct result.
            car.transform().SetPosition(Vector3(0.0f, 0.0f, -40.0f));
            RunFrames(2, 0.02f);
            ASSERT_FALSE(TriggerFront::isColliding() || TriggerBack::isColliding()) << "left the bay";
            const Quaternion turn = Quat::Euler(0.0f, pose.yaw, 0.0f);
            // Turned while still far away, so the rotation itself causes no crossing of a line.
            car.transform().SetRotation(turn);
            // The teleport path has no offsets, and front() on an empty vector is undefined, so
            // this case must stay apart from the driven ones.
            if (path.isTeleport)
            {
                car.transform().SetPosition(pose.centre);
                RunFrames(2, 0.02f);
            }
            else
            {
                // The first drive below goes to this same point, so it takes no steps and just
                // runs its two settling frames.
                car.transform().SetPosition(pose.centre + path.via.front());
                RunFrames(2, 0.02f);
                for (const Vector3& via : path.via)
                    driveTo(pose.centre + via);
                driveTo(pose.centre);
            }
            EXPECT_EQ(parked(), pose.isParked);
        }
    }
}

TEST_F(LevelObjects, TheBayGlowTurnsGreenOnlyWhileTheWholeCarIsInside)
{
    GameObject& marker = Instantiate(FinishMarker::Template(), Vec::zero, Quat::identity);
    Transform* fill = marker.transform().Find("Glow");
    ASSERT_NE(fill, nullptr);
    const BayGlow& glow = *fill->gameObject().GetComponent<BayGlow>();
    ASSERT_NE(glow.glow, nullptr);
    // The material whose colour is checked below has to be the one the renderer draws with;
    // otherwise the colours could be right and the bay still look wrong.
    ASSERT_EQ(fill->gameObject().GetComponent<MeshRenderer>()->materials.front(), glow.glow);
    GameObject& car = KinematicCar(Vector3(0.0f, 0.0f, -12.0f));
    // At x 1.0 the right-hand probes are at 1.78, past the side line, so the glow goes back to
    // empty. At 0.1 and 0.2 the outermost ones are at x 0.88 and z 2.28, inside again.
    struct Stop
    {
        const char* name;
        Vector3 carCentre;
        bool isInside;
    };
    const Stop stops[] = {
        {"before the bay", {0.0f, 0.0f, -12.0f}, false},
        {"nose in, tail out", {0.0f, 0.0f, -1.2f}, false},
        {"wholly inside", {0.0f, 0.0f, 0.0f}, true},
        {"across the side line", {1.0f, 0.0f, 0.0f}, false},
        {"back inside", {0.1f, 0.0f, 0.2f}, true},
    };
    for (const Stop& s : stops)
    {
        SCOPED_TRACE(s.name);
        MoveTo(car, s.carCentre);
        EXPECT_EQ(glow.isCarInside(), s.isInside);
        // Green and alpha come from BayGlow's own constants, so a change of shade there needs no
        // change here.
        const Color expected = s.isInside ? BayGlow::INSIDE : BayGlow::EMPTY;
        EXPECT_EQ(glow.glow->color.g, expected.g);
        EXPECT_EQ(glow.glow->color.a, expected.a);
    }
}

TEST_F(LevelObjects, MovingTheMarkerAwayDropsBothFlags)
{
    GameObject& marker = Instantiate(FinishMarker::Template(), Vec::zero, Quat::identity);
    KinematicCar(Vector3(0.0f));
    RunFrames(3, 0.02f);
    ASSERT_TRUE(TriggerFront::isColliding() && TriggerBack::isColliding());
    // Here the place moves and the car stays. The bay now spans x 18.55 to 21.45, far from every
    // probe, so the leave has to be noticed without any motion of the car.
    marker.transform().SetPosition(Vector3(20.0f, 0.0f, 0.0f));
    RunFrames(3, 0.02f);
    EXPECT_FALSE(TriggerFront::isColliding());
    EXPECT_FALSE(TriggerBack::isColliding());
}

TEST_F(LevelObjects, HitsAreTheStartsOfContactsWithObstaclesOnly)
{
    GameObject& ground = GameObject::Create("ground");
    // One metre thick and centred at -0.5, so its top is at y 0.
    ground.AddComponent<BoxCollider>().size = Vector3(60.0f, 1.0f, 60.0f);
    ground.transform().SetPosition(Vector3(0.0f, -0.5f, 0.0f));

    GameObject& wall = GameObject::Create("wall");
    wall.tag = Constants::OBSTACLE_TAG;
    // The near face is at z 4.85 and the car's nose starts at 2.2. The 2.65 m between them take
    // about 1.8 s at 1.5 m/s.
    wall.AddComponent<BoxCollider>().size = Vector3(10.0f, 2.0f, 0.3f);
    wall.transform().SetPosition(Vector3(0.0f, 1.0f, 5.0f));
    GameObject& parked = GameObject::Create("untagged parked car");
    parked.AddComponent<BoxCollider>().size = Vector3(1.8f, 1.4f, 4.4f);
    parked.transform().SetPosition(Vector3(-8.0f, 0.7f, 0.0f));

    GameObject& car = GameObject::Create("car");
    car.tag = Constants::PLAYER_TAG;
    // The body's underside is at 0.02, just above the ground, so the car drops onto it within the
    // first ten frames. That contact must not count as a hit.
    car.transform().SetPosition(Vector3(0.0f, 0.72f, 0.0f));
    Rigidbody& body = car.AddComponent<Rigidbody>();
    body.SetMass(1200.0f);
    car.AddComponent<BoxCollider>().size = Vector3(1.8f, 1.4f, 4.4f);
    car.AddComponent<CarCollision>();
    RunFrames(10, 0.02f);
    ASSERT_EQ(counter.hits, 0) << "the ground is no obstacle";

    // Walking pace into the wall, then keep pushing against it.
    for (int i = 0; i < 150; ++i)
    {
        // Set again each frame, because the contact would otherwise stop the car. Of the 150
        // frames, 3 s in all, roughly the last 60 are spent pressing on the wall.
        body.SetVelocity(Vector3(0.0f, 0.0f, 1.5f));
        RunFrames(1, 0.02f);
    }
    EXPECT_EQ(counter.hits, 1) << "one touch, however long the push";

    // Away from the wall, then sideways into the untagged car: nothing.
    body.SetVelocity(Vector3(0.0f));
    // The car's left side is now at x -4.9 and the other car's near side at -7.1. The 2.2 m take
    // about 1.5 s, so the 2 s of driving below do reach it.
    car.transform().SetPosition(Vector3(-4.0f, 0.72f, 0.0f));
    for (int i = 0; i < 100; ++i)
    {
        body.SetVelocity(Vector3(-1.5f, 0.0f, 0.0f));
        RunFrames(1, 0.02f);
    }
    EXPECT_EQ(counter.hits, 1);

    // Back to the wall: a new contact is a new hit.
    car.transform().SetPosition(Vector3(0.0f, 0.72f, 0.0f));
    body.SetVelocity(Vector3(0.0f));
    for (int i = 0; i < 100; ++i)
    {
        body.SetVelocity(Vector3(0.0f, 0.0f, 1.5f));
        RunFrames(1, 0.02f);
    }
    // The second touch adds one to the first. The untagged car between them added nothing.
    EXPECT_EQ(counter.hits, 2);
}

TEST_F(LevelObjects, TheParkingArrowGoesWhenTheCarDrivesInAndBobsFromFiveWhenShownAgain)
{
    GameObject& marker = Instantiate(FinishMarker::Template(), Vec::zero, Quat::identity);
    Transform* arrow = marker.transform().Find("ParkArrow");
    ASSERT_NE(arrow, nullptr);
    Transform* model = arrow->Find("ArrowModel");
    ASSERT_NE(model, nullptr);
    RunSeconds(0.5f);
    EXPECT_LT(model->localPosition().y, 5.0f) << "bobbing down towards 4";
    EXPECT_GT(model->localPosition().y, 4.0f);

    GameObject& car = KinematicCar(Vector3(0.0f, 0.0f, -12.0f));
    // The car jumps straight into the place, and a few frames later the whole arrow object is
    // switched off, not just its model.
    MoveTo(car, Vector3(0.0f));
    EXPECT_FALSE(arrow->gameObject().activeSelf());

    // What the manager does at the next place: the marker moves away from the car, the arrow
    // shows again.
    marker.transform().SetPosition(Vector3(30.0f, 0.0f, 0.0f));
    arrow->gameObject().SetActive(true);
    // Read with no frame in between, so the height must be set back to 5 by the switching on
    // itself and not by the next update. The bob then takes 1 s down to 4 and 1 s up again.
    EXPECT_FLOAT_EQ(model->localPosition().y, 5.0f);
    RunSeconds(1.0f);
    EXPECT_NEAR(model->localPosition().y, 4.0f, 0.05f);
    RunSeconds(1.0f);
    EXPECT_NEAR(model->localPosition().y, 5.0f, 0.05f);
}

TEST_F(LevelObjects, TheParkingArrowStaysWholeAndReadableFromEveryCamera)
{
    GameObject& marker = Instantiate(FinishMarker::Template(), Vec::zero, Quat::identity);
    Transform* bob = marker.transform().Find("ParkArrow/ArrowModel");
    ASSERT_NE(bob, nullptr);
    // Two nested transforms share the work: the outer one carries the bob's height, while the
    // inner one carries the scale, so the view can adapt the arrow without disturbing the bob.
    Transform* looks = bob->Find("Looks");
    ASSERT_NE(looks, nullptr);
    GameObject& cameraObject = GameObject::Create("MainCamera");
    cameraObject.tag = "MainCamera";
    Camera& camera = cameraObject.AddComponent<Camera>();

    // A camera pose, and whether the arrow may keep its full size there. The near views expect it
    // to shrink.
    struct View
    {
        const char* name;
        Vector3 camera;
        Vector3 lookAt;
        bool isFullSize;
    };
    const View views[] = {
        {"a chase camera 30 m away", {0.0f, 3.0f, -30.0f}, {0.0f, 0.0f, 0.0f}, true},
        {"a chase camera over the bay, reversing in", {0.0f, 2.8f, 1.0f}, {0.0f, 0.5f, 10.0f}, false},
        {"a camera beside the bay", {4.0f, 2.0f, -2.0f}, {0.0f, 2.0f, 6.0f}, false},
        {"high above, looking down", {0.0f, 30.0f, -1.0f}, {0.0f, 0.0f, 0.0f}, true},
    };
    for (const View& v : views)
    {
        SCOPED_TRACE(v.name);
        cameraObject.transform().SetPosition(v.camera);
        cameraObject.transform().LookAt(v.lookAt, Vec::up);
        RunSeconds(0.3f);
        const float scale = looks->localScale().y;
        // Compares two truths, so it fails both when a distant arrow is shrunk and when a near one
        // is not.
        EXPECT_EQ(scale >= 0.999f, v.isFullSize) << "scale " << scale;
        EXPECT_GE(bob->localPosition().y, ParkArrowAnim::LOW_HEIGHT - 0.01f) << "the bob itself is untouched";
        // Whole arrow: top and tip, where they show at all, lie inside the view's height.
        const Vector3 top = camera.WorldToScreenPoint(looks->position() + Vec::up * (ParkArrowView::ABOVE * scale));
        const Vector3 tip = camera.WorldToScreenPoint(looks->position() - Vec::up * (ParkArrowView::BELOW * scale));
        // The z of a screen point is its distance in front of the camera. For a point behind it
        // the screen height means nothing, so the size checks are skipped then.
        if (top.z > 0.0f && tip.z > 0.0f)
        {
            EXPECT_LE(top.y, camera.pixelSize().y);
            // A fifth of the view's height: on a view 1000 pixels high the arrow may take at most
            // 200.
            EXPECT_LE(top.y - tip.y, camera.pixelSize().y * 0.2f) << "no bigger than a readable share";
        }
        EXPECT_GE(looks->position().y - ParkArrowView::BELOW * scale, ParkArrowView::LOWEST_TIP - 0.01f)
            << "above every car's roof";
    }
}

TEST_F(LevelObjects, TheGateLiftsForTheCarAndComesDownBehindIt)
{
    GameObject& gate = GameObject::Create("gate");
    LevelProps::BuildGate(gate, 4.5f);
    Transform* boom = gate.transform().Find("BoomMount/Boom");
    ASSERT_NE(boom, nullptr);
    GameObject& car = KinematicCar(Vector3(0.0f, 0.0f, -15.0f));
    MoveTo(car, Vector3(0.0f));
    RunSeconds(2.1f);
    // Euler angles may come back as 280 instead of -80. DeltaAngle from 0 maps both to -80, so the
    // check does not depend on that form.
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, boom->localEulerAngles().x), -80.0f, 0.5f);
    MoveTo(car, Vector3(0.0f, 0.0f, 15.0f));
    RunSeconds(2.1f);
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, boom->localEulerAngles().x), 0.0f, 0.5f);
}

TEST_F(LevelObjects, AGroundArrowIsRemovedOnceDrivenOver)
{
    GameObject& arrow = GameObject::Create("groundArrow");
    LevelProps::BuildGroundArrow(arrow);
    // The arrow gets two frames on its own before the car exists, so its removal can come from
    // nothing but the car.
    RunFrames(2);
    GameObject& car = KinematicCar(Vector3(0.0f, 0.0f, -15.0f));
    MoveTo(car, Vector3(0.0f));
    // Looked up by name, because the reference held above may no longer be valid once the object
    // is gone.
    EXPECT_EQ(FindGameObject("groundArrow"), nullptr);
}

}  // namespace
}  // namespace kb
