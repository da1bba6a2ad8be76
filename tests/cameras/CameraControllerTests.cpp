// The driving camera: speed and lean factors as a table, then the whole follow step with a
// real car (held still or flown at a set velocity without gravity), a wall, a parked car close
// behind and an overhang over it, the view switch and the orbit clamp.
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

constexpr Vector3 PARKED_CAR_SIZE{1.8f, 1.5f, 4.4f};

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

TEST_F(DrivingCamera, WallBetweenCarAndCameraKeepsItInFrontAndRaisesIt)
{
    Build(true);
    // A wall across the road 4 m behind the car, far taller than the camera.
    GameObject& wall = GameObject::Create("Wall");
    wall.transform().SetPosition(Vector3(0.0f, 3.0f, -4.0f));
    wall.AddComponent<BoxCollider>().size = Vector3(20.0f, 8.0f, 0.5f);
    RunFrames(2);
    const Vector3 carPosition = car->transform().position();
    const float behind = carPosition.z - rig().position().z;
    EXPECT_GT(behind, 1.0f);
    EXPECT_LT(behind, 4.0f - 0.25f);  // in front of the wall's face, with the sphere's radius
    // No line over the wall: it climbs the face instead, looking down more steeply.
    EXPECT_GT(camera->raiseAngle, 0.0f);
    EXPECT_LT(rig().position().y, 3.0f + 4.0f);
    EXPECT_GT(Pitch(), 7.0f + 5.0f);
}

/// A parked car's box standing on the ground `gap` m behind the rear of the car at the origin.
GameObject& ParkedCarBehind(const GameObject& car, float gap)
{
    const BoxCollider* body = car.transform().Find("Body")->gameObject().GetComponent<BoxCollider>();
    const float rear = car.transform().position().z + body->center.z - body->size.z * 0.5f;
    GameObject& parked = GameObject::Create("ParkedCar");
    parked.transform().SetPosition(Vector3(0.0f, car.transform().position().y + 0.75f, rear - gap - 2.2f));
    parked.AddComponent<BoxCollider>().size = PARKED_CAR_SIZE;
    return parked;
}

/// Whether `point` lies within `margin` of the box collider on `object` (not turned).
bool IsNear(const GameObject& object, const Vector3& point, float margin)
{
    const Vector3 half = object.GetComponent<BoxCollider>()->size * 0.5f;
    const Vector3 outside = glm::max(glm::abs(point - object.transform().position()) - half, Vector3(0.0f));
    return Vec::Magnitude(outside) < margin;
}

/// Degrees between where the camera looks and the car's roof.
float AngleToCar(const Transform& rig, const GameObject& car)
{
    const Vector3 roof = car.transform().position() + Vector3(0.0f, 1.4f, 0.0f);
    return Vec::Angle(rig.forward(), roof - rig.position());
}

TEST_F(DrivingCamera, AParkedCarCloseBehindRaisesTheCameraOverItStillLookingAtTheCar)
{
    Build(true);
    RunFrames(2);
    const Vector3 openRoad = rig().position();
    const float openPitch = Pitch();
    const float wanted = Vec::Distance(openRoad, car->transform().position() + camera->upVector);

    GameObject& parked = ParkedCarBehind(*car, 1.0f);
    RunFrames(2);  // within the first second the camera takes its pose at once
    const Vector3 at = rig().position();
    EXPECT_GT(camera->raiseAngle, 5.0f);
    EXPECT_FALSE(IsNear(parked, at, 0.2f)) << "never inside the parked car";
    EXPECT_GT(at.y, parked.transform().position().y + PARKED_CAR_SIZE.y * 0.5f) << "above its roof";
    EXPECT_GT(Vec::Distance(at, car->transform().position() + camera->upVector), 0.5f * wanted)
        << "kept at a comfortable distance, not pulled in against the parked car";
    EXPECT_GT(Pitch(), openPitch + 5.0f) << "looking down more steeply";
    EXPECT_LT(AngleToCar(rig(), *car), 15.0f) << "the car stays in view";
}

TEST_F(DrivingCamera, TheCameraEasesUpWhenBlockedAndBackDownToTheOpenRoadPoseWhenClear)
{
    Build(true);
    RunSeconds(1.5f);  // past the first second, when poses are taken at once
    const Vector3 openRoad = rig().position();
    const Quaternion openTurn = rig().rotation();

    GameObject& parked = ParkedCarBehind(*car, 1.0f);
    RunFrames(1);
    const float first = camera->raiseAngle;
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 3.0f) << "no jump on the first frame";
    float previous = first;
    for (int frame = 0; frame < 90; ++frame)
    {
        RunFrames(1);
        EXPECT_GE(camera->raiseAngle, previous) << "frame " << frame;
        previous = camera->raiseAngle;
        EXPECT_FALSE(IsNear(parked, rig().position(), 0.2f)) << "frame " << frame;
    }
    EXPECT_GT(previous, 5.0f);

    parked.transform().SetPosition(Vector3(0.0f, -50.0f, 0.0f));  // driven away
    RunFrames(1);
    EXPECT_LT(camera->raiseAngle, previous);
    EXPECT_GT(camera->raiseAngle, 0.5f * previous) << "no drop on the first frame";
    for (int frame = 0; frame < 600 && camera->raiseAngle > 0.0f; ++frame)
    {
        const float before = camera->raiseAngle;
        RunFrames(1);
        EXPECT_LT(camera->raiseAngle, before) << "frame " << frame;
    }
    EXPECT_EQ(camera->raiseAngle, 0.0f) << "settles exactly";
    RunFrames(1);
    EXPECT_LT(Vec::Distance(rig().position(), openRoad), 1e-4f) << "back in the open-road pose";
    EXPECT_GT(glm::dot(rig().rotation(), openTurn), 1.0f - 1e-6f);
}

TEST_F(DrivingCamera, UnderAnOverhangTheRaisedCameraStaysBelowIt)
{
    Build(true);
    GameObject& parked = ParkedCarBehind(*car, 1.0f);
    // A building's first floor reaching over the pavement, 3 m above the ground.
    const float carY = car->transform().position().y;
    GameObject& overhang = GameObject::Create("Overhang");
    overhang.transform().SetPosition(Vector3(0.0f, carY + 3.25f, -8.0f));
    overhang.AddComponent<BoxCollider>().size = Vector3(12.0f, 0.5f, 12.0f);
    RunFrames(2);
    const Vector3 at = rig().position();
    EXPECT_LT(at.y, carY + 3.0f - 0.2f) << "below the overhang's underside";
    EXPECT_FALSE(IsNear(parked, at, 0.2f));
    EXPECT_FALSE(IsNear(overhang, at, 0.2f));
    EXPECT_LT(AngleToCar(rig(), *car), 20.0f);
}

TEST_F(DrivingCamera, RaisingTheCameraChangesNothingThePhysicsSees)
{
    // The same car settling onto the ground and rolling back towards a parked car, once
    // followed by the camera and once with the camera switched off: the car must end bit for
    // bit in the same state.
    struct Outcome
    {
        Vector3 position, velocity;
        Quaternion rotation;
        float raise;
    };
    auto drive = [this](bool isFollowed) {
        Build(false);
        Physics::SetGravity(Vector3(0.0f, -9.81f, 0.0f));
        GameObject& ground = GameObject::Create("Ground");
        ground.transform().SetPosition(Vector3(0.0f, 0.0f, 0.0f));
        ground.AddComponent<BoxCollider>().size = Vector3(60.0f, 0.2f, 60.0f);
        GameObject& parked = ParkedCarBehind(*car, 2.5f);
        parked.transform().SetPosition(parked.transform().position() - Vector3(0.0f, 0.9f, 0.0f));  // on the ground
        camera->SetEnabled(isFollowed);
        body->SetVelocity(Vector3(0.0f, 0.0f, -1.5f));
        float raise = 0.0f;
        for (int frame = 0; frame < 120; ++frame)
        {
            RunFrames(1);
            raise = std::fmax(raise, camera->raiseAngle);
        }
        Outcome out{car->transform().position(), body->velocity(), car->transform().rotation(), raise};
        Destroy(*car);
        Destroy(ground);
        Destroy(parked);
        Destroy(camera->gameObject());
        for (MobileDrag* pad : FindObjectsOfType<MobileDrag>(true))
            Destroy(pad->gameObject().transform().root().gameObject());
        RunFrames(1);
        return out;
    };
    const Outcome followed = drive(true);
    const Outcome unfollowed = drive(false);
    EXPECT_GT(followed.raise, 0.0f) << "the camera did rise in the followed run";
    EXPECT_EQ(followed.position, unfollowed.position);
    EXPECT_EQ(followed.velocity, unfollowed.velocity);
    EXPECT_EQ(followed.rotation, unfollowed.rotation);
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
