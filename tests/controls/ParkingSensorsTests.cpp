// Parking sensors against a wall at known gaps: the sweeps start at the bumper faces and never
// see the car itself or triggers; the zones and the beep rate follow the gap.
#include <cmath>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "controls/ParkingSensors.h"
#include "data/SettingsKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/StoredSettings.h"
#include "support/EngineFixture.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/RaveltController.h"

namespace kb {
namespace {

using RaveltPhysics::CarBuilder;
using RaveltPhysics::RaveltController;

class ParkingSensorsTest : public test::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        Log::SetLevel(Log::Level::Error);
        std::random_device device;
        m_dir = std::filesystem::temp_directory_path() / ("kerbside-sensors-" + std::to_string(device()));
        std::filesystem::create_directories(m_dir);
        StoredSettings::SetDirectory(m_dir);
        engine->AddSystem<PhysicsSystem>();
        CarBuilder::buildVisuals() = false;
    }
    void TearDown() override
    {
        EngineFixture::TearDown();
        CarBuilder::buildVisuals() = true;
        StoredSettings::SetDirectory({});
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    /// A car at the origin facing +z, held still, and the sensors started on it.
    void Build()
    {
        Result<GameObject*> spawned = CarBuilder::Spawn("car10", Vector3(0.0f, 0.6f, 0.0f), Quat::identity);
        ASSERT_TRUE(spawned.ok()) << spawned.error();
        car = spawned.value()->GetComponent<RaveltController>();
        car->GetComponent<Rigidbody>()->SetKinematic(true);
        const BoxCollider* body = car->transform().Find("Body")->gameObject().GetComponent<BoxCollider>();
        frontFace = body->center.z + body->size.z * 0.5f;
        rearFace = body->center.z - body->size.z * 0.5f;
        halfWidth = body->size.x * 0.5f;
        GameObject& hud = GameObject::Create("SensorsHud");
        sensors = &hud.AddComponent<ParkingSensors>();
        sensors->car = car;
        RunFrames(1);
    }

    /// A box obstacle: its face towards the car at `faceZ`, spanning `xMin`..`xMax`.
    GameObject& Obstacle(float faceZ, bool isAhead, float xMin = -3.0f, float xMax = 3.0f, bool isTrigger = false)
    {
        GameObject& wall = GameObject::Create("Wall");
        const float depth = 0.4f;
        wall.transform().SetPosition(Vector3((xMin + xMax) * 0.5f, 1.0f, faceZ + (isAhead ? depth : -depth) * 0.5f));
        BoxCollider& box = wall.AddComponent<BoxCollider>();
        box.size = Vector3(xMax - xMin, 2.0f, depth);
        box.isTrigger = isTrigger;
        return wall;
    }

    void Remove(GameObject& object)
    {
        Destroy(object);
        RunFrames(1);
    }

    RaveltController* car = nullptr;
    ParkingSensors* sensors = nullptr;
    float frontFace = 0.0f;
    float rearFace = 0.0f;
    float halfWidth = 0.0f;

private:
    std::filesystem::path m_dir;
};

// The sweeps end on the collision margin the physics engine keeps around shapes.
constexpr float GAP_TOLERANCE = 0.05f;

struct GapCase
{
    const char* name;
    float gap;       // m from the bumper face to the wall
    bool isAhead;    // wall ahead of the car (else behind)
    float expected;  // reading; NO_READING for none
    ParkingSensors::Zone zone;
};
const GapCase GAP_CASES[] = {
    {"ahead, far", 1.3f, true, 1.3f, ParkingSensors::Zone::Green},
    {"ahead, amber", 0.7f, true, 0.7f, ParkingSensors::Zone::Amber},
    {"ahead, close", 0.25f, true, 0.25f, ParkingSensors::Zone::Red},
    {"ahead, out of range", 2.2f, true, ParkingSensors::NO_READING, ParkingSensors::Zone::Clear},
    {"behind, amber", 0.6f, false, 0.6f, ParkingSensors::Zone::Amber},
    {"behind, close", 0.4f, false, 0.4f, ParkingSensors::Zone::Red},
};

TEST_F(ParkingSensorsTest, ReadTheGapToAWallAtEitherEnd)
{
    Build();
    for (const GapCase& c : GAP_CASES)
    {
        SCOPED_TRACE(c.name);
        GameObject& wall = Obstacle(c.isAhead ? frontFace + c.gap : rearFace - c.gap, c.isAhead);
        sensors->Measure();
        const float reading = c.isAhead ? sensors->frontGap : sensors->rearGap;
        const float other = c.isAhead ? sensors->rearGap : sensors->frontGap;
        if (std::isfinite(c.expected))
            EXPECT_NEAR(reading, c.expected, GAP_TOLERANCE);
        else
            EXPECT_FALSE(std::isfinite(reading)) << reading;
        EXPECT_FALSE(std::isfinite(other)) << "the other end sees nothing, not the car itself: " << other;
        EXPECT_EQ(ParkingSensors::ZoneFor(reading), c.zone);
        RunFrames(2);  // each frame sweeps one end
        EXPECT_EQ(sensors->isDisplayShown, c.zone != ParkingSensors::Zone::Clear) << "the display shows only with something in range";
        Remove(wall);
    }
}

TEST_F(ParkingSensorsTest, SeeAPostAtACornerAndIgnoreTriggers)
{
    Build();
    // A thin post in front of the left corner only: the corner sweep finds it.
    GameObject& post = Obstacle(frontFace + 0.5f, true, -halfWidth, -halfWidth + 0.12f);
    sensors->Measure();
    // The outer sweep's rounded side meets a post at the very corner a few centimetres late.
    EXPECT_NEAR(sensors->frontGap, 0.5f, 0.08f);
    Remove(post);

    // A trigger volume (a parking place's sensor) is no obstacle.
    Obstacle(frontFace + 0.5f, true, -3.0f, 3.0f, true);
    sensors->Measure();
    EXPECT_FALSE(std::isfinite(sensors->frontGap));
}

TEST_F(ParkingSensorsTest, SwitchedOffTheyMeasureNothing)
{
    StoredSettings::SetInt(SettingsKeys::PARKING_SENSORS, 0);
    Build();
    Obstacle(frontFace + 0.4f, true);
    RunFrames(3);
    EXPECT_FALSE(sensors->enabled());
    EXPECT_FALSE(std::isfinite(sensors->frontGap)) << "no sweeps run while off";
    EXPECT_EQ(sensors->beepCount, 0);
}

TEST_F(ParkingSensorsTest, BeepFasterAsTheGapShrinksAndHoldATone)
{
    Build();
    GameObject& wall = Obstacle(frontFace + 1.2f, true);
    RunFrames(int(3.0f / FRAME_DT));
    const int farBeeps = sensors->beepCount;
    EXPECT_FALSE(sensors->isToneOn);

    Remove(wall);
    GameObject& nearer = Obstacle(frontFace + 0.45f, true);
    const int before = sensors->beepCount;
    RunFrames(int(3.0f / FRAME_DT));
    EXPECT_GT(sensors->beepCount - before, farBeeps) << "more beeps in the same time when closer";
    EXPECT_FALSE(sensors->isToneOn);

    Remove(nearer);
    Obstacle(frontFace + 0.2f, true);
    RunFrames(2);
    EXPECT_TRUE(sensors->isToneOn) << "a steady tone under 0.3 m";
}

struct IntervalCase
{
    const char* name;
    float gap;
    float expected;  // s between beeps; 0 continuous; NO_READING silent
};
const IntervalCase INTERVAL_CASES[] = {
    {"nothing seen", ParkingSensors::NO_READING, ParkingSensors::NO_READING},
    {"beyond range", 1.6f, ParkingSensors::NO_READING},
    {"at range", 1.5f, ParkingSensors::SLOWEST_BEEP},
    {"half way", 0.9f, 0.5f * (ParkingSensors::SLOWEST_BEEP + ParkingSensors::FASTEST_BEEP)},
    {"at the tone's edge", 0.3f, ParkingSensors::FASTEST_BEEP},
    {"inside the tone", 0.29f, 0.0f},
    {"touching", 0.0f, 0.0f},
};

TEST(ParkingSensorsBeep, IntervalFollowsTheGap)
{
    for (const IntervalCase& c : INTERVAL_CASES)
    {
        SCOPED_TRACE(c.name);
        const float interval = ParkingSensors::BeepInterval(c.gap);
        if (std::isfinite(c.expected))
            EXPECT_NEAR(interval, c.expected, 1e-4f);
        else
            EXPECT_FALSE(std::isfinite(interval));
    }
    float previous = ParkingSensors::BeepInterval(ParkingSensors::RANGE);
    for (float gap = ParkingSensors::RANGE - 0.05f; gap > ParkingSensors::CONTINUOUS_BELOW; gap -= 0.05f)
    {
        const float interval = ParkingSensors::BeepInterval(gap);
        EXPECT_LT(interval, previous) << "the rate rises as the gap shrinks, at " << gap;
        previous = interval;
    }
}

}  // namespace
}  // namespace kb
