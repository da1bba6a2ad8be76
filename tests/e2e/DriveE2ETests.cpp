// The "Drive" scene booted as the game boots, driven only by pressing its on-screen controls
// (and, for the desktop mapping, keys): the gear decides where the gas pedal sends the car,
// the brake stops it and the steering wheel turns it.
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "cameras/MobileDrag.h"
#include "controls/GearScroll.h"
#include "controls/UISteering.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/StoredSettings.h"
#include "support/HeadlessGame.h"
#include "vehicle/RaveltController.h"

namespace kb {
namespace {

using RaveltPhysics::RaveltController;

class DriveScene : public ::testing::Test
{
protected:
    void TearDown() override
    {
        game.reset();
        if (!m_configDir.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_configDir, ignored);
        }
    }

    /// Boots into "Drive"; `control` >= 0 is stored as the scheme first (as the settings do).
    void Boot(int control = -1)
    {
        test::HeadlessGame::Options options;
        options.scene = "Drive";
        if (control >= 0)
        {
            std::random_device device;
            m_configDir = (std::filesystem::temp_directory_path() / ("kerbside-drive-" + std::to_string(device()))).string();
            std::filesystem::create_directories(m_configDir);
            StoredSettings::SetDirectory(m_configDir);
            StoredSettings::SetInt("control", control);
            options.configDir = m_configDir;
        }
        game = std::make_unique<test::HeadlessGame>(options);
        ASSERT_TRUE(game->ok()) << game->bootError();
        game->StepSeconds(1.0f);  // the car settles on its wheels
        car = FindObjectOfType<RaveltController>();
        ASSERT_NE(car, nullptr);
        start = car->transform().position();
    }

    /// Metres travelled along the car's starting forward (+z).
    float Forward() const { return car->transform().position().z - start.z; }
    float Yaw() const { return Mathf::DeltaAngle(0.0f, car->transform().eulerAngles().y); }
    float BodySpeed() const { return Vec::Magnitude(car->GetComponent<Rigidbody>()->velocity()); }
    int Gear() const { return GearScroll::instance() != nullptr ? GearScroll::instance()->gear : -1; }

    std::unique_ptr<test::HeadlessGame> game;
    RaveltController* car = nullptr;
    Vector3 start{0.0f};

private:
    std::string m_configDir;
};

TEST_F(DriveScene, GasInDriveGoesForward)
{
    Boot();
    ASSERT_EQ(Gear(), GearScroll::GEAR_D);
    game->Press("gas");
    game->StepSeconds(3.0f);
    EXPECT_GT(car->speed(), 3.0f);
    EXPECT_GT(Forward(), 3.0f);
    EXPECT_EQ(game->State()["controls"]["gear"], "D");
    EXPECT_EQ(game->inputFailures(), 0);
}

TEST_F(DriveScene, GasInReverseGoesBackward)
{
    Boot();
    game->Tap("gearSelector");  // the middle of the lever is R
    game->StepFrames(3);
    ASSERT_EQ(Gear(), GearScroll::GEAR_R);
    game->Press("gas");
    game->StepSeconds(3.0f);
    EXPECT_LT(car->speed(), -2.0f);
    EXPECT_LT(Forward(), -2.0f);
}

TEST_F(DriveScene, GasInParkDoesNotMoveTheCar)
{
    Boot();
    game->Drag("gearSelector", Vector2(0.0f, 200.0f), 0.2f);  // up to P
    game->StepSeconds(0.4f);
    ASSERT_EQ(Gear(), GearScroll::GEAR_P);
    start = car->transform().position();
    game->Press("gas");
    game->StepSeconds(3.0f);
    EXPECT_LT(std::fabs(car->speed()), 0.05f);
    EXPECT_LT(Vec::Distance(car->transform().position(), start), 0.05f);
    EXPECT_EQ(game->State()["controls"]["gas"], 0.0);
}

TEST_F(DriveScene, ReleasingGasAndHoldingBrakeStops)
{
    Boot();
    game->Press("gas");
    game->StepSeconds(3.0f);
    ASSERT_GT(car->speed(), 3.0f);
    game->Release("gas");
    game->Press("brake");
    EXPECT_TRUE(game->StepUntil([&] { return BodySpeed() < 0.05f; }, 8.0f)) << "speed " << car->speed();
    const float stoppedAt = Forward();
    game->StepSeconds(1.0f);
    EXPECT_NEAR(Forward(), stoppedAt, 0.05f);
    EXPECT_EQ(game->State()["controls"]["brakeLamp"], true);
}

TEST_F(DriveScene, SteeringWheelDragTurnsTheCar)
{
    Boot(1);
    game->Press("gas");
    game->StepSeconds(1.5f);
    const float yawBefore = Yaw();
    // A slow quarter turn to the right, from 12 o'clock on the rim towards 3 o'clock.
    game->Drag("steeringWheelRim", Vector2(60.0f, -60.0f), 2.0f);
    game->StepSeconds(1.9f);
    EXPECT_GT(UISteering::wheelAngle(), 45.0f);
    EXPECT_GT(game->State()["controls"]["steer"].get<float>(), 0.2f);
    game->StepSeconds(0.5f);
    EXPECT_GT(Yaw() - yawBefore, 10.0f);  // turned right (clockwise seen from above)
    EXPECT_EQ(game->inputFailures(), 0);
}

TEST_F(DriveScene, KeysPressTheSameControls)
{
    Boot();
    game->KeyDown(Key::W);
    game->StepSeconds(2.0f);
    EXPECT_GT(car->speed(), 2.0f);
    EXPECT_EQ(game->State()["controls"]["gasControl"]["pressing"], true);
    game->KeyUp(Key::W);
    game->KeyTap(Key::Num1);  // P, as a release of the lever there
    game->StepFrames(2);
    EXPECT_EQ(Gear(), GearScroll::GEAR_P);
    game->KeyDown(Key::S);
    EXPECT_TRUE(game->StepUntil([&] { return BodySpeed() < 0.05f; }, 8.0f));
    game->KeyUp(Key::S);
    game->KeyTap(Key::E);
    game->StepFrames(2);
    EXPECT_EQ(game->State()["controls"]["signals"]["right"], true);
}

TEST_F(DriveScene, TiltSchemeSteersFromTheEmulatedAccelerometer)
{
    Boot(2);
    game->Press("gas");
    game->StepSeconds(1.5f);
    const float yawBefore = Yaw();
    game->KeyDown(Key::D);  // tilts the emulated device to the right
    game->StepSeconds(1.5f);
    EXPECT_GT(game->State()["controls"]["gyro"].get<float>(), 0.6f);
    EXPECT_GT(Yaw() - yawBefore, 10.0f);
    game->KeyUp(Key::D);
    game->StepSeconds(1.5f);
    EXPECT_LT(std::fabs(game->State()["controls"]["gyro"].get<float>()), 0.01f);
}

TEST_F(DriveScene, PauseCameraAndResetButtons)
{
    Boot();
    game->Tap("camera");
    game->StepFrames(2);
    EXPECT_EQ(FindObjectOfType<MobileDrag>()->nextCamIndex, 1);

    game->Tap("pause");
    game->StepFrames(2);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    game->Press("gas");
    game->StepSeconds(1.0f);
    EXPECT_LT(Vec::Distance(car->transform().position(), start), 0.01f);  // frozen
    game->Release("gas");
    game->KeyTap(Key::Escape);  // the back key resumes too
    game->StepFrames(2);
    EXPECT_EQ(Time::timeScale(), 1.0f);

    car->transform().SetRotation(Quat::Euler(0.0f, 0.0f, 90.0f));  // on its side
    game->StepSeconds(1.0f);
    game->Tap("reset");
    game->StepSeconds(1.0f);
    EXPECT_GT(glm::dot(car->transform().up(), Vec::up), 0.9f);
}

}  // namespace
}  // namespace kb
