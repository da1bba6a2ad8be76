// Cost of the car per 0.02 s physics step, driven at full throttle on a flat floor (five
// 200 m × 500 m ground boxes, as the test track's straight):
//   (a) the controller's own per-step work (input record + tire model), world step excluded;
//   (b) the whole fixed step (a 0.02 s frame: FixedUpdate, world step, contacts, Update);
//   (c) the same car rebuilt on Bullet's btRaycastVehicle, same inputs, same ground, in the
//       same run: the ratio ours / Bullet's;
//   (d) heap allocations per step in steady state (must be 0).
// This bench measures Bullet's own vehicle, so it includes Bullet headers directly.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Collider.h"
#include "support/AllocationCounter.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarTemplate.h"
#include "vehicle/RaveltController.h"
#include "vehicle/RaveltStandardInput.h"

namespace kb {
namespace {

using Clock = std::chrono::steady_clock;
using namespace RaveltPhysics;

constexpr float STEP = 0.02f;
constexpr int STEPS_PER_LAP = 1000;  // 20 s of driving, then the car goes back to the start
const char* const CAR = "car17";     // the stock-tuned car
const Vector3 START{0.0f, 0.1f, 0.0f};
constexpr int GROUND_TILES = 5;      // 200 m × 500 m each, along +z from z = -100

/// Time taken by the components between a StepTimerStart and a StepTimerEnd in the
/// FixedUpdate pass (the pass walks components in the order they were created).
struct StepTimer
{
    Clock::time_point start;
    double totalSeconds = 0.0;
    long long samples = 0;
};
StepTimer g_timer;

class StepTimerStart : public Component
{
protected:
    void FixedUpdate() override { g_timer.start = Clock::now(); }
};

class StepTimerEnd : public Component
{
protected:
    void FixedUpdate() override
    {
        g_timer.totalSeconds += std::chrono::duration<double>(Clock::now() - g_timer.start).count();
        ++g_timer.samples;
    }
};

/// The stock car at full throttle on the flat floor, its sound and tire effects off so only
/// the vehicle simulation is measured.
class OurCar
{
public:
    OurCar()
    {
        Log::SetLevel(Log::Level::Error);
        engine = std::make_unique<Engine>();
        CarBuilder::buildVisuals() = false;
        engine->AddSystem<PhysicsSystem>();
        engine->AddScene("Bench", [](Scene& scene) {
            scene.CreateObject("TimerStart").AddComponent<StepTimerStart>();
            for (int k = 0; k < GROUND_TILES; ++k)
            {
                GameObject& tile = scene.CreateObject("Ground");
                tile.transform().SetPosition(Vector3(0.0f, -0.5f, -100.0f + 250.0f + 500.0f * float(k)));
                tile.AddComponent<BoxCollider>().size = Vector3(200.0f, 1.0f, 500.0f);
            }
            Result<GameObject*> spawned = CarBuilder::Spawn(CAR, START, Quat::identity);
            if (!spawned)
                Log::Error("bench", spawned.error());
            scene.CreateObject("TimerEnd").AddComponent<StepTimerEnd>();
        });
        engine->LoadSceneImmediate(0);
        car = engine->activeScene().FindObjectOfType<RaveltController>();
        input = car->GetComponent<RaveltStandardInput>();
        for (const auto& c : car->gameObject().components())
            if (c.get() != car && c.get() != input && dynamic_cast<Rigidbody*>(c.get()) == nullptr)
                c->SetEnabled(false);
        Frame();  // the input record clears its commands before its first frame
        input->gas = 1.0f;
    }
    ~OurCar()
    {
        engine.reset();
        Time::Reset();
    }

    void Frame()
    {
        engine->RunFrame(STEP);
        if (++m_steps % STEPS_PER_LAP == 0)
            BackToStart();
    }
    void BackToStart()
    {
        Rigidbody* body = car->cachedRigidbody();
        body->SetPosition(START);
        body->SetRotation(Quat::identity);
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
    }
    bool onLapBoundary() const { return (m_steps + 1) % STEPS_PER_LAP == 0; }

    std::unique_ptr<Engine> engine;
    RaveltController* car = nullptr;
    RaveltStandardInput* input = nullptr;

private:
    long long m_steps = 0;
};

/// The stock car's body, wheels and suspension on Bullet's raycast vehicle over the same
/// floor, driven with the same full throttle.
class BulletCar
{
public:
    BulletCar()
    {
        Result<CarTemplate> loaded = LoadCarTemplate(CAR);
        const CarTemplate& t = loaded.value();
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        world->setGravity(btVector3(0, -9.81f, 0));

        tile = std::make_unique<btBoxShape>(btVector3(100.0f, 0.5f, 250.0f));
        for (int k = 0; k < GROUND_TILES; ++k)
        {
            btTransform pose(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, -100.0f + 250.0f + 500.0f * float(k)));
            auto body = std::make_unique<btRigidBody>(0.0f, nullptr, tile.get());
            body->setWorldTransform(pose);
            world->addRigidBody(body.get());
            ground.push_back(std::move(body));
        }

        // Chassis: the two body boxes of the car template, about the centre of mass.
        const CarTemplate::Body& b = t.body;
        const btVector3 com(0.0f, 0.55f, 0.17f);
        lower = std::make_unique<btBoxShape>(btVector3(b.width, b.beltHeight - b.clearance, b.length) * 0.5f);
        cabin = std::make_unique<btBoxShape>(
            btVector3(b.width * 0.86f, b.height - b.beltHeight, b.cabin * b.length) * 0.5f);
        chassisShape = std::make_unique<btCompoundShape>();
        chassisShape->addChildShape(btTransform(btQuaternion::getIdentity(),
                                                btVector3(0, (b.beltHeight + b.clearance) * 0.5f, 0) - com),
                                    lower.get());
        chassisShape->addChildShape(btTransform(btQuaternion::getIdentity(),
                                                btVector3(0, (b.height + b.beltHeight) * 0.5f, 0) - com),
                                    cabin.get());
        btVector3 inertia;
        chassisShape->calculateLocalInertia(t.mass, inertia);
        motion = std::make_unique<btDefaultMotionState>(
            btTransform(btQuaternion::getIdentity(), btVector3(START.x, START.y, START.z) + com));
        chassis = std::make_unique<btRigidBody>(t.mass, motion.get(), chassisShape.get(), inertia);
        chassis->setActivationState(DISABLE_DEACTIVATION);
        world->addRigidBody(chassis.get());

        raycaster = std::make_unique<btDefaultVehicleRaycaster>(world.get());
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = t.suspension.spring / (t.mass / 4.0f);
        tuning.m_suspensionDamping = t.suspension.damper / (t.mass / 4.0f);
        tuning.m_suspensionCompression = tuning.m_suspensionDamping;
        tuning.m_maxSuspensionTravelCm = t.suspension.distance * 100.0f;
        tuning.m_frictionSlip = 1.2f;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        world->addVehicle(vehicle.get());
        for (const CarTemplate::WheelDesc& w : t.wheels)
        {
            const btVector3 at = btVector3(w.position.x, w.position.y, w.position.z) - com;
            vehicle->addWheel(at, btVector3(0, -1, 0), btVector3(-1, 0, 0), t.suspension.distance,
                              t.suspension.radius, tuning, w.steer);
        }
    }
    ~BulletCar()
    {
        world->removeVehicle(vehicle.get());
        world->removeRigidBody(chassis.get());
        for (auto& g : ground)
            world->removeRigidBody(g.get());
    }

    void Step()
    {
        for (int i = 0; i < vehicle->getNumWheels(); ++i)
        {
            vehicle->applyEngineForce(2000.0f, i);  // the stock car: 2,000 N per driven wheel
            vehicle->setBrake(0.0f, i);
        }
        world->stepSimulation(STEP, 1, STEP);
        if (++m_steps % STEPS_PER_LAP == 0)
        {
            chassis->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.65f, 0.17f)));
            chassis->setLinearVelocity(btVector3(0, 0, 0));
            chassis->setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    float speed() const { return chassis->getLinearVelocity().length(); }

private:
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btBoxShape> tile, lower, cabin;
    std::vector<std::unique_ptr<btRigidBody>> ground;
    std::unique_ptr<btCompoundShape> chassisShape;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> chassis;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    long long m_steps = 0;
};

void BM_ControllerOwnStep(benchmark::State& state)
{
    OurCar car;
    for (int i = 0; i < 200; ++i)
        car.Frame();
    g_timer = StepTimer{};
    for (auto _ : state)
        car.Frame();
    state.counters["us_per_step"] = g_timer.samples > 0 ? g_timer.totalSeconds * 1e6 / double(g_timer.samples) : 0.0;
}
BENCHMARK(BM_ControllerOwnStep)->Unit(benchmark::kMicrosecond);

void BM_WholeFixedStep(benchmark::State& state)
{
    OurCar car;
    for (int i = 0; i < 200; ++i)
        car.Frame();
    for (auto _ : state)
        car.Frame();
    state.counters["speed"] = car.car->speed();
}
BENCHMARK(BM_WholeFixedStep)->Unit(benchmark::kMicrosecond);

void BM_BulletRaycastVehicleStep(benchmark::State& state)
{
    BulletCar car;
    for (int i = 0; i < 200; ++i)
        car.Step();
    for (auto _ : state)
        car.Step();
    state.counters["speed"] = car.speed();
}
BENCHMARK(BM_BulletRaycastVehicleStep)->Unit(benchmark::kMicrosecond);

/// Median of `rounds` timings of `steps` steps, in µs per step.
template <class StepFn>
double MedianMicros(StepFn step, int rounds, int steps)
{
    std::vector<double> samples;
    for (int r = 0; r < rounds; ++r)
    {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < steps; ++i)
            step();
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / double(steps));
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

void PrintSummary()
{
    OurCar ours;
    BulletCar bullet;
    for (int i = 0; i < 300; ++i)
    {
        ours.Frame();
        bullet.Step();
    }
    g_timer = StepTimer{};
    // Interleaved rounds, so both see the same machine load.
    std::vector<double> oursSamples, bulletSamples;
    for (int r = 0; r < 15; ++r)
    {
        oursSamples.push_back(MedianMicros([&] { ours.Frame(); }, 1, 200));
        bulletSamples.push_back(MedianMicros([&] { bullet.Step(); }, 1, 200));
    }
    std::sort(oursSamples.begin(), oursSamples.end());
    std::sort(bulletSamples.begin(), bulletSamples.end());
    const double oursStep = oursSamples[oursSamples.size() / 2];
    const double bulletStep = bulletSamples[bulletSamples.size() / 2];
    const double own = g_timer.totalSeconds * 1e6 / double(std::max<long long>(1, g_timer.samples));

    // Allocations over steady-state steps (a lap's teleport is not in the window).
    const int window = 400;
    while (ours.onLapBoundary())
        ours.Frame();
    const std::size_t before = bench::AllocationCount();
    for (int i = 0; i < window; ++i)
        ours.Frame();
    const std::size_t allocations = bench::AllocationCount() - before;

    std::printf("\nvehicle step, stock car (%s) at full throttle on a flat floor, one car:\n", CAR);
    std::printf("  (a) controller's own work per step (input + tire model): %8.2f us\n", own);
    std::printf("  (b) whole fixed step (0.02 s frame incl. world step):     %8.2f us\n", oursStep);
    std::printf("  (c) Bullet btRaycastVehicle, same inputs and ground:      %8.2f us   ratio ours/Bullet %.2f\n",
                bulletStep, oursStep / bulletStep);
    std::printf("  (d) heap allocations per step (steady state):             %8.3f  (%zu in %d steps)\n",
                double(allocations) / double(window), allocations, window);
    std::printf("  speeds after the run: ours %.1f m/s, Bullet's %.1f m/s\n", ours.car->speed(), bullet.speed());
}

}  // namespace
}  // namespace kb

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kb::PrintSummary();
    return 0;
}
