// The driving camera: speed and lean factors as a table, then the whole follow step with a
// real car (held still or flown at a set velocity without gravity), a wall, the view switch
// and the orbit clamp.
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "cameras/CameraController.h"
#include "cameras/DrivingCameraRig.h"
#include "cameras/MobileDrag.h"
#include "controls/ControlPanelTemplate.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputFrameSystem.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/RaveltController.h"
#include "vehicle/RaveltView.h"

namespace kb {
namespace {

struct FactorCase
{
    const char* name;
    float speed;
    float distanceFactor;
    float pitchFactor;
};
const FactorCase FACTOR_CASES[] = {
    {"at rest", 0.0f, 1.0f, 1.0f},
    {"100 km/h: pitch at 75 %", 100.0f / 3.6f, 1.0f - 0.25f * (100.0f / 3.6f) / 50.0f, 0.75f},
    {"50 m/s: distance at 75 %", 50.0f, 0.75f, 0.75f},
    {"beyond 50 m/s stays at 75 %", 80.0f, 0.75f, 0.75f},
    {"25 m/s: halfway", 25.0f, 0.875f, 1.0f - 0.25f * 0.9f},
};

TEST(CameraFactors, DistanceAndPitchShrinkWithSpeed)
{
    for (const FactorCase& c : FACTOR_CASES)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(CameraController::DistanceFactor(c.speed), c.distanceFactor, 1e-5f);
        EXPECT_NEAR(CameraController::PitchFactor(c.speed), c.pitchFactor, 1e-5f);
    }
}

struct LeanCase
{
    const char* name;
    float vx;
    float lean;
};
const LeanCase LEAN_CASES[] = {
    {"sliding left at 10 m/s", -10.0f, 6.0f},
    {"sliding right at 10 m/s", 10.0f, -6.0f},
    {"slow drift scales with speed too", -0.5f, 2.0f * 15.0f * 0.5f * 0.01f},
    {"at 50 m/s and beyond: twice the maximum", -70.0f, 30.0f},
    {"no sideways speed", 0.0f, 0.0f},
};

TEST(CameraFactors, LeanFollowsSidewaysSpeed)
{
    for (const LeanCase& c : LEAN_CASES)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(CameraController::LeanAngle(c.vx, 2.0f, 15.0f), c.lean, 1e-5f);
    }
}

class DrivingCamera : public test::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        std::random_device device;
        m_settingsDir = std::filesystem::temp_directory_path() / ("kerbside-camera-" + std::to_string(device()));
        std::filesystem::create_directories(m_settingsDir);
        StoredSettings::SetDirectory(m_settingsDir);
        Input::Reset();
        engine->AddSystem<InputFrameSystem>();
        player = &engine->AddSystem<InputScriptPlayer>();
        engine->AddSystem<UiSystem>();
        engine->AddSystem<PhysicsSystem>();
        m_gravity = Physics::gravity();
    }

    void TearDown() override
    {
        EngineFixture::TearDown();
        Physics::SetGravity(m_gravity);
        Input::Reset();
        StoredSettings::SetDirectory({});
        std::error_code ignored;
        std::filesystem::remove_all(m_settingsDir, ignored);
    }

    /// The stock car at the origin facing +z, the panel (for its drag pad) and the rig.
    /// `still`: kinematic, so it stays exactly where it is.
    void Build(bool still)
    {
        Result<GameObject*> spawned = RaveltPhysics::CarBuilder::Spawn("car17", Vector3(0.0f, 1.0f, 0.0f), Quat::identity);
        ASSERT_TRUE(spawned.ok()) << spawned.error();
        car = spawned.value();
        body = car->GetComponent<Rigidbody>();
        view = car->GetComponent<RaveltPhysics::RaveltView>();
        if (still)
            body->SetKinematic(true);
        else
            Physics::SetGravity(Vector3(0.0f));
        Instantiate(ControlPanelTemplate::Make());
        camera = &DrivingCameraRig::Create();
        drag = FindObjectOfType<MobileDrag>();
        ASSERT_NE(drag, nullptr);
    }

    /// Frames at a held car velocity (set before each frame's physics).
    void Fly(const Vector3& velocity, int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            body->SetVelocity(velocity);
            body->SetAngularVelocity(Vector3(0.0f));
            RunFrames(1);
        }
    }

    Transform& rig() { return camera->transform(); }
    float Pitch() const { return Quat::EulerAngles(camera->transform().rotation()).x; }
    float Roll() const { return Mathf::DeltaAngle(0.0f, Quat::EulerAngles(camera->transform().rotation()).z); }

    InputScriptPlayer* player = nullptr;
    GameObject* car = nullptr;
    Rigidbody* body = nullptr;
    RaveltPhysics::RaveltView* view = nullptr;
    CameraController* camera = nullptr;
    MobileDrag* drag = nullptr;

private:
    std::filesystem::path m_settingsDir;
    Vector3 m_gravity{0.0f};
};

TEST_F(DrivingCamera, AtRestSitsBehindAndAboveLookingDownSevenDegrees)
{
    Build(true);
    RunFrames(2);
    const Vector3 carPosition = car->transform().position();
    EXPECT_FLOAT_EQ(camera->TPSDistance, view->viewDistance);
    EXPECT_FLOAT_EQ(camera->TPSHeight, view->viewHeight);
    const Vector3 offset = camera->targetPosition - carPosition;
    EXPECT_NEAR(offset.x, 0.0f, 1e-3f);
    EXPECT_NEAR(offset.y, view->viewHeight, 1e-3f);
    EXPECT_NEAR(offset.z, -view->viewDistance, 1e-3f);
    // The rig itself starts its wall check from 0.2 m above the car and stops a near clip short.
    EXPECT_LT(Vec::Distance(rig().position(), camera->targetPosition), 0.5f);
    EXPECT_NEAR(Pitch(), 7.0f, 0.05f);
    EXPECT_NEAR(Roll(), 0.0f, 0.05f);
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, Quat::EulerAngles(rig().rotation()).y), 0.0f, 0.05f);
}

TEST_F(DrivingCamera, AtFiftyMetresPerSecondComesInToThreeQuarters)
{
    Build(false);
    Fly(Vector3(0.0f, 0.0f, 50.0f), 3);
    const Vector3 offset = camera->targetPosition - car->transform().position();
    EXPECT_NEAR(offset.y, 0.75f * view->viewHeight, 0.02f);
    EXPECT_NEAR(offset.z, -0.75f * view->viewDistance, 0.05f);
    EXPECT_NEAR(Pitch(), 7.0f * 0.75f, 0.1f);
}

TEST_F(DrivingCamera, SlidingLeftLeansTheRigAndSwaysTheCamera)
{
    Build(false);
    Fly(Vector3(-10.0f, 0.0f, 0.0f), 3);
    EXPECT_NEAR(camera->TPSTiltAngle, 6.0f, 0.1f);
    EXPECT_NEAR(Roll(), -6.0f, 0.1f);
    const float sway = camera->pivot->transform().localPosition().x;
    EXPECT_GT(sway, 0.0f);
    EXPECT_LT(sway, 0.6f);
}

TEST_F(DrivingCamera, WallBetweenCarAndCameraPullsItIn)
{
    Build(true);
    // A wall across the road 4 m behind the car, taller than the camera.
    GameObject& wall = GameObject::Create("Wall");
    wall.transform().SetPosition(Vector3(0.0f, 3.0f, -4.0f));
    wall.AddComponent<BoxCollider>().size = Vector3(20.0f, 8.0f, 0.5f);
    RunFrames(2);
    const Vector3 carPosition = car->transform().position();
    const float behind = carPosition.z - rig().position().z;
    EXPECT_GT(behind, 1.0f);
    EXPECT_LT(behind, 4.0f - 0.25f);  // in front of the wall's face, with the sphere's radius
    // Still on the line from the car towards where it wanted to be.
    const Vector3 wanted = Vec::Normalized(camera->targetPosition - carPosition);
    const Vector3 actual = Vec::Normalized(rig().position() - carPosition);
    EXPECT_GT(glm::dot(wanted, actual), 0.99f);
}

TEST_F(DrivingCamera, NextCamTwiceResetsAndReturnsToTheRearView)
{
    Build(true);
    RunFrames(2);
    camera->orbitX = 40.0f;
    camera->orbitY = 20.0f;
    drag->NextCam();
    EXPECT_EQ(drag->nextCamIndex, 1);
    EXPECT_EQ(camera->orbitX, 0.0f);
    EXPECT_EQ(camera->orbitY, 0.0f);
    RunFrames(2);
    const float carZ = car->transform().position().z;
    EXPECT_GT(rig().position().z, carZ + 5.0f);  // in front of the car, looking back
    EXPECT_LT(glm::dot(rig().forward(), Vec::forward), -0.9f);

    camera->orbitX = 25.0f;
    drag->NextCam();
    EXPECT_EQ(drag->nextCamIndex, 0);
    EXPECT_EQ(camera->orbitX, 0.0f);
    RunFrames(2);
    EXPECT_LT(rig().position().z, carZ - 5.0f);
}

TEST_F(DrivingCamera, OrbitPitchIsClampedAtTheStartOfTheNextUpdate)
{
    Build(true);
    RunFrames(1);
    camera->orbitY = 95.0f;
    camera->Orbit();
    EXPECT_FLOAT_EQ(camera->orbitY, 80.0f);
    camera->orbitY = -35.0f;
    camera->Orbit();
    EXPECT_FLOAT_EQ(camera->orbitY, -20.0f);
    // A drag down adds after the clamp, so one frame may go past the limit.
    camera->orbitY = 80.0f;
    drag->orbitY = -100.0f;
    camera->Orbit();
    EXPECT_FLOAT_EQ(camera->orbitY, 90.0f);
    drag->orbitY = 0.0f;
    camera->Orbit();
    EXPECT_FLOAT_EQ(camera->orbitY, 80.0f);
}

TEST_F(DrivingCamera, DraggingThePadOrbitsAndLiftingStops)
{
    Build(true);
    RunFrames(2);
    player->Drag("dragPad", Vector2(300.0f, 0.0f), 0.5f);
    RunSeconds(0.25f);
    EXPECT_GT(drag->orbitX, 0.0f);
    const float during = camera->orbitX;
    EXPECT_GT(during, 0.0f);
    RunSeconds(0.35f);  // lifted
    EXPECT_EQ(drag->orbitX, 0.0f);
    const float after = camera->orbitX;
    RunFrames(10);
    EXPECT_FLOAT_EQ(camera->orbitX, after);
}

}  // namespace
}  // namespace kb
