// Activation set-up of the car: set-up faults, the authoring aids, the visual single instance
// and a wheel without a visual node.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/RaveltController.h"
#include "vehicle/RaveltStandardInput.h"
#include "vehicle/RaveltVisual.h"

namespace kb::RaveltPhysics {
namespace {

// Gives each test its own engine with a flat floor, and collects the vehicle code's warnings so
// that a test can check what was reported as well as what was done.
class ControllerSetup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Added before the engine exists, so nothing logged during its set-up is missed. The text
        // is copied into a string because a string_view does not own its characters.
        m_sink = Log::AddSink([this](Log::Level level, std::string_view category, std::string_view message) {
            if (level >= Log::Level::Warning && category == "vehicle")
                lines.emplace_back(message);
        });
        engine = std::make_unique<Engine>();
        engine->AddSystem<PhysicsSystem>();
        engine->AddScene("Floor", [](Scene& scene) {
            GameObject& ground = scene.CreateObject("Ground");
            ground.transform().SetPosition(Vector3(0.0f, -0.5f, 0.0f));
            // 1 m thick around y = -0.5, so cars stand on y = 0.
            ground.AddComponent<BoxCollider>().size = Vector3(100.0f, 1.0f, 100.0f);
        });
        engine->LoadSceneImmediate(0);
    }
    void TearDown() override
    {
        // The engine goes first, while the sink can still take what it logs. The sink has to be
        // removed before the fixture dies, because its lambda writes to the fixture's lines.
        engine.reset();
        Time::Reset();
        Log::RemoveSink(m_sink);
    }
    void Run(float seconds)
    {
        // Adding 0.5 rounds to the nearest frame: 0.1 s gives 6 frames and 0.05 s gives 3.
        for (int i = 0; i < int(seconds * 60.0f + 0.5f); ++i)
            engine->RunFrame(1.0f / 60.0f);
    }
    // Searches everything logged since SetUp; the lines are not cleared between the steps of a
    // test, so each step should look for a text of its own.
    bool Logged(const std::string& text) const
    {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    // The reference points into the live scene and must not be used after the engine is reset.
    RaveltController& Spawn(const Vector3& at = Vector3(0.0f, 0.1f, 0.0f))
    {
        Result<GameObject*> car = CarBuilder::Spawn("car17", at, Quat::identity);
        EXPECT_TRUE(car.ok()) << car.error();
        return *car.value()->GetComponent<RaveltController>();
    }

    std::unique_ptr<Engine> engine;
    std::vector<std::string> lines;

private:
    int m_sink = -1;
};

TEST_F(ControllerSetup, SetupFaultsDisableTheController)
{
    {
        Scene::BuildScope scope(engine->activeScene());
        GameObject& bare = engine->activeScene().CreateObject("NoWheels");
        bare.AddComponent<Rigidbody>();
        bare.AddComponent<RaveltController>();
    }
    RaveltController* noWheels = engine->activeScene().Find("NoWheels")->GetComponent<RaveltController>();
    EXPECT_FALSE(noWheels->enabled());
    EXPECT_TRUE(Logged("the wheel list is empty"));

    {
        Scene::BuildScope scope(engine->activeScene());
        GameObject& car = engine->activeScene().CreateObject("MissingCollider");
        car.AddComponent<Rigidbody>();
        // The wheel is added after the controller, yet the message expected below concerns its
        // collider and not an empty list. That holds only if the set-up runs after this line,
        // which is why the result is read once the scope has closed.
        car.AddComponent<RaveltController>().wheels.push_back(Wheel{});
    }
    RaveltController* missing = engine->activeScene().Find("MissingCollider")->GetComponent<RaveltController>();
    EXPECT_FALSE(missing->enabled());
    EXPECT_TRUE(Logged("A wheel collider is missing in the list of wheels for this vehicle: MissingCollider"));
    Run(0.1f);  // disabled controllers do nothing, and nothing crashes
}

TEST_F(ControllerSetup, AdjustWheelCollidersFitsTheWheelMesh)
{
    RaveltController& car = Spawn();
    // The wheel meshes come from the car's looks: radius 0.30 m in the template.
    for (Wheel& w : car.wheels)
        w.wheelCollider->radius = 1.0f;
    // The radii were spoilt to 1.0 just before, so 0.30 can only come from measuring the meshes.
    car.AdjustWheelColliders();
    for (const Wheel& w : car.wheels)
        EXPECT_NEAR(w.wheelCollider->radius, 0.30f, 0.005f);

    // Only the first wheel loses its node, and the warning must name that wheel.
    car.wheels[0].wheelTransform = nullptr;
    car.AdjustWheelColliders();
    EXPECT_TRUE(Logged("FrontLeft: A Wheel transform is required"));
}

TEST_F(ControllerSetup, AdjustWheelCollidersWithoutMeshesWarns)
{
    // Must be set before Spawn, which is where the wheel meshes would be built.
    CarBuilder::buildVisuals() = false;
    RaveltController& car = Spawn();
    car.AdjustWheelColliders();
    EXPECT_TRUE(Logged("Couldn't calculate radius. There are no meshes in the Wheel transform or its children"));
}

TEST_F(ControllerSetup, FromTransformToParametricCenterOfMass)
{
    RaveltController& car = Spawn();
    // A child of the car, so its local position is given in the same frame as the axle positions.
    GameObject& marker = engine->activeScene().CreateObject("CoM", &car.transform());
    const VehicleFrame& f = car.vehicleFrame();
    // A quarter of the way from the rear axle to the front: with axles at z = -1.2 and 1.2 that is
    // -0.6. The conversion must give back the fraction 0.25 and the height 0.2 above the base.
    marker.transform().SetLocalPosition(
        Vector3(0.0f, f.baseHeight + 0.2f, f.rearPosition + 0.25f * (f.frontPosition - f.rearPosition)));
    car.centerOfMassTransform = &marker.transform();
    car.centerOfMassMode = RaveltController::CenterOfMassMode::Transform;
    car.FromTransformToParametricCoM();
    EXPECT_EQ(car.centerOfMassMode, RaveltController::CenterOfMassMode::Parametric);
    EXPECT_NEAR(car.centerOfMassPosition, 0.25f, 1e-4f);
    EXPECT_NEAR(car.centerOfMassHeightOffset, 0.2f, 1e-4f);
}

TEST_F(ControllerSetup, ASecondVisualRemovesItself)
{
    RaveltController& first = Spawn();
    RaveltController& second = Spawn(Vector3(5.0f, 0.1f, 0.0f));
    // Three frames, enough for the second car's visual to find the first and remove itself.
    Run(0.05f);
    ASSERT_NE(RaveltVisual::instance(), nullptr);
    EXPECT_EQ(&RaveltVisual::instance()->transform().root(), &first.transform());
    EXPECT_NE(first.transform().Find("Lamps"), nullptr);
    EXPECT_EQ(second.transform().Find("Lamps"), nullptr) << "the second car drops its lamp holder";
    EXPECT_FALSE(second.gameObject().isDestroyed()) << "but the car itself stays";
    // The lamps start switched off.
    EXPECT_FALSE(RaveltVisual::instance()->stopObject->activeSelf());
}

TEST_F(ControllerSetup, AWheelWithoutVisualNodeStillDrives)
{
    RaveltController& car = Spawn();
    // The wheel list is changed while the car is inactive, because the controller builds its wheel
    // data from the list when it is activated.
    car.gameObject().SetActive(false);
    car.wheels[0].wheelTransform = nullptr;
    car.gameObject().SetActive(true);  // the set-up runs again with the changed wheel list
    Run(0.5f);
    // The pedal is pressed only after the first frames have run, since the input component clears
    // its commands before its first frame.
    car.GetComponent<RaveltStandardInput>()->gas = 1.0f;
    Run(2.0f);
    EXPECT_GT(car.speed(), 3.0f);
    const WheelData& wd = car.wheelData()[0];
    // With no visual node to place, the ray hit must equal the wheel collider's own contact
    // exactly, so no tolerance is used.
    EXPECT_EQ(wd.rayHit.point, wd.hit.point);
    EXPECT_EQ(wd.rayHit.normal, wd.hit.normal);
}

}  // namespace
}  // namespace kb::RaveltPhysics
