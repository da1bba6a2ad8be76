// The stock car driven headless on the test track with the real physics world: top speed,
// braking, reverse, the slope, resets, walls, the moving platform and coming to rest.
#include <cmath>
#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

#include "RaveltControllerProbe.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/TestTrackScene.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/RaveltController.h"
#include "vehicle/RaveltStandardInput.h"

namespace kb::RaveltPhysics {
namespace {

constexpr float FRAME_DT = 1.0f / 60.0f;
constexpr float STOCK_TOP_SPEED = 27.78f;

/// The test track with the stock car, stepped at 60 frames per second.
class TestTrackDrive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Random::InitState(11);
        engine = std::make_unique<Engine>();
        CarBuilder::buildVisuals() = false;
        engine->AddSystem<PhysicsSystem>();
        engine->AddScene("TestTrack", [](Scene& scene) { BuildTestTrackScene(scene); });
        engine->LoadSceneImmediate(0);
        car = engine->activeScene().FindObjectOfType<RaveltController>();
        ASSERT_NE(car, nullptr);
        input = car->GetComponent<RaveltStandardInput>();
        body = car->cachedRigidbody();
        car->GetComponent<TestTrackKeyDriver>()->enabledKeys = false;
        // The input record clears its commands before its first frame: start after that.
        Run(0.5f);
    }
    void TearDown() override
    {
        engine.reset();
        Time::Reset();
    }

    void Run(float seconds)
    {
        const int frames = int(seconds / FRAME_DT + 0.5f);
        for (int i = 0; i < frames; ++i)
            engine->RunFrame(FRAME_DT);
    }
    /// Runs until `done` holds or `limit` seconds pass; returns the seconds taken.
    template <class Pred>
    float RunUntil(Pred done, float limit)
    {
        float t = 0.0f;
        while (t < limit && !done())
        {
            engine->RunFrame(FRAME_DT);
            t += FRAME_DT;
        }
        return t;
    }
    /// Puts the car at a pose, at rest.
    void Place(const Vector3& position, const Quaternion& rotation)
    {
        body->SetPosition(position);
        body->SetRotation(rotation);
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
        Run(0.1f);
    }
    float bodySpeed() const { return glm::length(body->velocity()); }
    void Commands(float gas, float gasBack, float brake, float steer = 0.0f, float handbrake = 0.0f)
    {
        input->gas = gas;
        input->gasBack = gasBack;
        input->brake = brake;
        input->steer = steer;
        input->handbrake = handbrake;
    }

    std::unique_ptr<Engine> engine;
    RaveltController* car = nullptr;
    RaveltStandardInput* input = nullptr;
    Rigidbody* body = nullptr;
};

TEST_F(TestTrackDrive, AtRestSpeedAndSpeedAngleAreZero)
{
    // With no pedal every wheel lets the body sleep; a sleeping body has no velocity at all.
    Run(4.0f);
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_EQ(car->speed(), 0.0f);
    EXPECT_EQ(car->speedAngle(), 0.0f) << "a resting car must not report a slide angle";
}

TEST_F(TestTrackDrive, FullThrottleReachesAndHoldsTopSpeed)
{
    Commands(1.0f, 0.0f, 0.0f);
    float top = 0.0f;
    const float reached = RunUntil([&] { top = std::max(top, car->speed()); return car->speed() >= 0.97f * STOCK_TOP_SPEED; }, 60.0f);
    std::printf("[ vehicle  ] stock car: 0 to 97 %% of top speed in %.1f s\n", reached);
    ASSERT_GE(car->speed(), 0.97f * STOCK_TOP_SPEED);
    for (int i = 0; i < 10 * 60; ++i)
    {
        engine->RunFrame(FRAME_DT);
        top = std::max(top, car->speed());
    }
    std::printf("[ vehicle  ] stock car: highest speed %.3f m/s (top speed %.2f)\n", top, STOCK_TOP_SPEED);
    EXPECT_LE(top, 1.02f * STOCK_TOP_SPEED);
    EXPECT_GE(car->speed(), 0.97f * STOCK_TOP_SPEED);
    EXPECT_LT(std::fabs(car->transform().position().x), 1.0f) << "the car pulls to one side";
}

TEST_F(TestTrackDrive, BrakingFromTopSpeedStopsInPlausibleDistance)
{
    Commands(1.0f, 0.0f, 0.0f);
    RunUntil([&] { return car->speed() >= 0.97f * STOCK_TOP_SPEED; }, 60.0f);
    const float startSpeed = car->speed();
    const Vector3 start = car->transform().position();
    Commands(0.0f, 0.0f, 1.0f);
    const float seconds = RunUntil([&] { return car->speed() < 0.05f; }, 20.0f);
    const float distance = glm::length(car->transform().position() - start);
    std::printf("[ vehicle  ] stock car: braking from %.2f m/s stops in %.1f m, %.2f s\n", startSpeed, distance,
                seconds);
    // About 1 g on asphalt: v^2 / 2a = 39 m; a dry-road car needs 35 to 60 m from 100 km/h.
    EXPECT_GT(distance, 30.0f);
    EXPECT_LT(distance, 70.0f);
    EXPECT_LT(std::fabs(car->transform().position().x - start.x), 1.5f) << "the car swerves while braking";
}

TEST_F(TestTrackDrive, ReverseReachesReverseTopSpeed)
{
    Commands(0.0f, 1.0f, 0.0f);
    float lowest = 0.0f;
    RunUntil([&] { lowest = std::min(lowest, car->speed()); return car->speed() <= -0.97f * 12.0f; }, 40.0f);
    Run(3.0f);
    lowest = std::min(lowest, car->speed());
    EXPECT_LE(car->speed(), -0.97f * 12.0f);
    EXPECT_GE(lowest, -1.02f * 12.0f);
    EXPECT_GT(std::fabs(car->speedAngle()), 175.0f) << "rolling backwards is about 180 degrees";
}

TEST_F(TestTrackDrive, InputsAboveRangeActAsTheirLimits)
{
    input->SetEnabled(false);  // write the controller's inputs directly
    const auto runFromRest = [&](float throttle, float brake) {
        // Reactivating the car starts its wheels over, so both runs start alike.
        car->gameObject().SetActive(false);
        Place(TestTrack::START, Quat::identity);
        car->gameObject().SetActive(true);
        car->throttleInput = throttle;
        car->brakeInput = brake;
        Run(3.0f);
        return car->speed();
    };
    const float overRange = runFromRest(3.0f, -2.0f);
    EXPECT_FLOAT_EQ(car->throttleInput, 1.0f);
    EXPECT_FLOAT_EQ(car->brakeInput, 0.0f);
    const float inRange = runFromRest(1.0f, 0.0f);
    EXPECT_GT(inRange, 5.0f);
    EXPECT_NEAR(overRange, inRange, 0.02f);
}

TEST_F(TestTrackDrive, ReleasedOnFlatGroundComesToRest)
{
    // Dropped from 10 cm with no pedal: the parking check needs a body speed below 0.01 m/s.
    Place(TestTrack::START + Vector3(0.0f, 0.1f, 0.0f), Quat::identity);
    float lastAbove = 0.0f;
    for (float t = 0.0f; t < 1.5f; t += FRAME_DT)
    {
        engine->RunFrame(FRAME_DT);
        if (bodySpeed() >= 0.01f)
            lastAbove = t + FRAME_DT;
    }
    std::printf("[ vehicle  ] released car at rest (< 0.01 m/s) from %.2f s on\n", lastAbove);
    EXPECT_LT(bodySpeed(), 0.01f);
    for (int i = 0; i < 3 * 60; ++i)
    {
        engine->RunFrame(FRAME_DT);
        ASSERT_LT(bodySpeed(), 0.01f) << "jitter after " << i << " frames";
    }
}

TEST_F(TestTrackDrive, BrakingToAStopComesToRest)
{
    Commands(1.0f, 0.0f, 0.0f);
    RunUntil([&] { return car->speed() >= 8.0f; }, 10.0f);
    Commands(0.0f, 0.0f, 1.0f);
    RunUntil([&] { return car->speed() < 0.05f; }, 10.0f);
    float lastAbove = 0.0f;
    for (float t = 0.0f; t < 1.5f; t += FRAME_DT)
    {
        engine->RunFrame(FRAME_DT);
        if (bodySpeed() >= 0.01f)
            lastAbove = t + FRAME_DT;
    }
    std::printf("[ vehicle  ] braked car at rest (< 0.01 m/s) from %.2f s after stopping on\n", lastAbove);
    EXPECT_LT(bodySpeed(), 0.01f);
    for (int i = 0; i < 3 * 60; ++i)
    {
        engine->RunFrame(FRAME_DT);
        ASSERT_LT(bodySpeed(), 0.01f) << "jitter after " << i << " frames";
    }
}

TEST_F(TestTrackDrive, HandbrakeHoldsTheCarOnTheSlopeAndItSleeps)
{
    const float angle = std::atan(TestTrack::SLOPE_GRADE);
    const Vector3 along(0.0f, std::sin(angle), std::cos(angle));
    const Vector3 normal(0.0f, std::cos(angle), -std::sin(angle));
    Commands(0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    Place(TestTrack::SLOPE_FOOT + along * 30.0f + normal * 0.15f, Quat::LookRotation(along, normal));
    Run(0.5f);
    const Vector3 held = car->transform().position();
    const float untilSleep = RunUntil([&] { return body->IsSleeping(); }, 6.0f);
    const float slid = glm::length(car->transform().position() - held);
    std::printf("[ vehicle  ] handbrake on the 10 %% slope: asleep after %.2f s, slid %.3f m meanwhile\n",
                untilSleep, slid);
    EXPECT_TRUE(body->IsSleeping());
    // Only the front wheels' rolling resistance and the rear handbrake hold it; it creeps a
    // few centimetres per second until it falls asleep.
    EXPECT_LT(slid, 0.1f);
    const Vector3 asleep = car->transform().position();
    Run(3.0f);
    EXPECT_LT(glm::length(car->transform().position() - asleep), 1e-4f) << "held while asleep";
    // Released, the car rolls back down.
    Commands(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    Run(3.0f);
    EXPECT_LT(car->speed(), -0.5f);
}

TEST_F(TestTrackDrive, ResetVehicleRightsACarOnItsSide)
{
    Place(TestTrack::START + Vector3(0.0f, 1.0f, 0.0f), Quat::Euler(0.0f, 40.0f, 90.0f));
    Run(3.0f);
    ASSERT_LT(car->transform().up().y, 0.5f) << "the car should lie on its side";
    const float yaw = car->transform().eulerAngles().y;
    const float height = car->transform().position().y;
    car->ResetVehicle();
    Run(0.04f);  // the move happens at the next physics step
    EXPECT_NEAR(car->transform().position().y, height + 1.6f, 0.1f);
    Run(3.0f);
    EXPECT_GT(car->transform().up().y, 0.99f);
    EXPECT_NEAR(std::fabs(Mathf::DeltaAngle(car->transform().eulerAngles().y, yaw)), 0.0f, 2.0f);
    EXPECT_LT(bodySpeed(), 0.05f);
}

TEST_F(TestTrackDrive, AWheelInTheAirKeepsNoGroundFromWhereItLeft)
{
    // Drive and steer on the ground, so every wheel holds a real contact with a load and a
    // steered frame, then lift the car far above the track while it keeps steering.
    Commands(1.0f, 0.0f, 0.0f, 0.6f);
    Run(1.5f);
    for (const WheelData& wd : car->wheelData())
        ASSERT_TRUE(wd.grounded);
    body->SetPosition(body->position() + Vector3(0.0f, 30.0f, 0.0f));
    Run(0.1f);
    for (const WheelData& wd : car->wheelData())
    {
        SCOPED_TRACE(wd.collider->gameObject().name);
        EXPECT_FALSE(wd.grounded);
        EXPECT_EQ(wd.hit.collider, nullptr);
        EXPECT_EQ(wd.hit.force, 0.0f) << "no load on a wheel that touches nothing";
        // Its frame is its own at full droop, turned by its steer (tolerance: the body turns a
        // little between the last step and this read).
        const Vector3 up = wd.transform->up();
        const Vector3 steered = Quat::AngleAxis(wd.collider->steerAngle, up) * wd.transform->forward();
        EXPECT_NEAR(glm::dot(wd.hit.forwardDir, steered), 1.0f, 0.01f);
        EXPECT_NEAR(glm::dot(wd.hit.sidewaysDir, up), 0.0f, 0.05f);
    }
}

TEST_F(TestTrackDrive, ResetForStuntOnlyBelowFiveMetresPerSecond)
{
    // Rear wheels over the low-grip patch edge would not do: lift the rear instead by standing
    // the car with its rear wheels off the end of the slope's flat top.
    RaveltControllerProbe probe(*car);
    const float angle = std::atan(TestTrack::SLOPE_GRADE);
    const Vector3 top = TestTrack::SLOPE_FOOT + Vector3(0.0f, std::sin(angle), std::cos(angle)) * TestTrack::SLOPE_LENGTH;
    const Vector3 edge(top.x, top.y, top.z + 20.0f);  // far end of the flat top
    // Facing back onto the top, the rear axle hangs out over the edge.
    Place(edge + Vector3(0.0f, 0.05f, -0.1f), Quat::Euler(0.0f, 180.0f, 0.0f));
    ASSERT_TRUE(car->wheelData()[0].grounded);
    ASSERT_TRUE(car->wheelData()[1].grounded);
    ASSERT_FALSE(car->wheelData()[2].grounded);
    ASSERT_FALSE(car->wheelData()[3].grounded);

    const Vector3 before = car->transform().position();
    probe.SetSpeed(5.0f);
    car->ResetForStunt();
    EXPECT_EQ(car->transform().position(), before);

    probe.SetSpeed(4.9f);
    const Vector3 wheel0 = car->wheelData()[0].transform->position();
    car->ResetForStunt();
    EXPECT_NEAR(car->transform().position().y, before.y + 3.0f, 1e-3f);
    // The car is turned level first, which moves wheel 0's node by millimetres.
    EXPECT_NEAR(car->transform().position().z, wheel0.z, 0.02f);
    EXPECT_NEAR(car->transform().position().x, before.x, 1e-3f);
}

TEST_F(TestTrackDrive, ReferenceBodyNeedsMoreThanHalfTheWheels)
{
    Rigidbody* platform = engine->activeScene().Find("MovingPlatform")->GetComponent<Rigidbody>();
    RaveltControllerProbe probe(*car);
    Run(0.5f);
    probe.SetReferenceCandidate(platform, 2);
    Run(0.02f);
    EXPECT_EQ(car->referenceBody(), nullptr) << "2 of 4 wheels is not more than half";
    probe.SetReferenceCandidate(platform, 3);
    Run(0.02f);
    EXPECT_EQ(car->referenceBody(), platform) << "3 of 4 wheels switches on the next step";
}

TEST_F(TestTrackDrive, StandingOnTheMovingPlatformFollowsIt)
{
    GameObject* platform = engine->activeScene().Find("MovingPlatform");
    // Parked on it with the brake held: with no pedal only the light rolling resistance would
    // drag the car along, and it would take seconds to catch up with the platform.
    Commands(0.0f, 0.0f, 1.0f);
    Place(TestTrack::PLATFORM_START + Vector3(0.0f, 0.25f, 0.0f), Quat::identity);
    Run(1.0f);
    const Vector3 offset = car->transform().position() - platform->transform().position();
    Run(5.0f);
    const Vector3 drift = car->transform().position() - platform->transform().position() - offset;
    std::printf("[ vehicle  ] on the moving platform: drift %.3f m over 5 s, platform at z %.2f\n",
                glm::length(drift), platform->transform().position().z);
    EXPECT_GT(platform->transform().position().z - TestTrack::PLATFORM_START.z, 2.0f) << "the platform moved";
    EXPECT_LT(glm::length(drift), 0.1f);
    EXPECT_EQ(car->referenceBody(), platform->GetComponent<Rigidbody>());
    EXPECT_NEAR(car->speed(), 0.0f, 0.1f) << "speed is measured against the platform";
}

TEST_F(TestTrackDrive, PausedCarOnlyMovesBySingleSteps)
{
    Run(0.8f);  // settled, not yet asleep (a sleeping body would take no force)
    car->SetPaused(true);
    Commands(1.0f, 0.0f, 0.0f);
    Run(0.5f);
    EXPECT_LT(bodySpeed(), 0.01f) << "no drive while paused";
    car->SingleStep();
    car->SingleStep();  // a second request while one is pending changes nothing
    Run(0.5f);
    // One physics step of 4 × 2,000 N on 1,150 kg: 0.14 m/s, then the car rolls on undriven.
    const float afterOneStep = car->cachedRigidbody()->velocity().z;
    EXPECT_NEAR(afterOneStep, 8000.0f / 1150.0f * 0.02f, 0.03f);
    car->SetPaused(false);
    Run(1.0f);
    EXPECT_GT(car->speed(), 3.0f);
}

struct WallCase
{
    const char* name;
    Vector3 wall;
    bool hard;
};

class WallImpacts : public TestTrackDrive
{
public:
    void OnImpact()
    {
        ++events;
        hardEvents += RaveltController::current()->isHardImpact() ? 1 : 0;
    }

protected:
    int events = 0;
    int hardEvents = 0;
};

TEST_F(WallImpacts, HittingAWallRaisesImpactsWithItsHardness)
{
    const WallCase cases[] = {
        {"concrete wall", TestTrack::WALL_CENTRE, true},
        {"hay wall", TestTrack::SOFT_WALL_CENTRE, false},
    };
    car->processContacts = true;
    car->onImpact.Add<&WallImpacts::OnImpact>(this);
    for (const WallCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        events = hardEvents = 0;
        Place(Vector3(c.wall.x, 0.1f, c.wall.z - 25.0f), Quat::identity);
        Commands(1.0f, 0.0f, 0.0f);
        RunUntil([&] { return events > 0; }, 8.0f);
        Commands(0.0f, 0.0f, 1.0f);
        Run(1.0f);
        EXPECT_GT(events, 0);
        // An event sums the hardness of every collision in its interval, so a nose that dips
        // onto the asphalt while hitting the hay may count hard: at least one must be soft.
        if (c.hard)
            EXPECT_EQ(hardEvents, events);
        else
            EXPECT_LT(hardEvents, events);
    }
}

}  // namespace
}  // namespace kb::RaveltPhysics
