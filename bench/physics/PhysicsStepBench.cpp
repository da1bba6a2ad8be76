// Cost of one 0.02 s physics step with cars on wheel colliders over a 10,000-triangle ground
// with 50 box obstacles, each car making 4 ray and 1 sphere query per step (as the car and
// its camera do), for 1, 5, 20 and 50 cars and the cost of each further car, and the heap
// allocations of a steady-state step, a long 20-car run included (must be 0).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "support/AllocationCounter.h"

namespace kb {
namespace {

constexpr float STEP = 0.02f;

/// Drives back and forth (no tire friction: a plain force) and makes the car's queries.
class BenchDriver : public Component
{
public:
    int hits = 0;

protected:
    void FixedUpdate() override
    {
        auto* body = GetComponent<Rigidbody>();
        ++m_steps;
        const float direction = (m_steps / 100) % 2 == 0 ? 1.0f : -1.0f;
        body->AddForce(transform().forward() * (3000.0f * direction));
        const Vector3 p = transform().position();
        RaycastHit hit;
        const Vector3 f = transform().forward();
        const Vector3 r = transform().right();
        hits += Physics::Raycast(p + f * 2.0f, f, hit, 10.0f) ? 1 : 0;
        hits += Physics::Raycast(p - f * 2.0f, -f, hit, 10.0f) ? 1 : 0;
        hits += Physics::Raycast(p + r, r, hit, 5.0f) ? 1 : 0;
        hits += Physics::Raycast(p + Vec::up, -Vec::up, hit, 3.0f) ? 1 : 0;
        hits += Physics::SphereCast(p + Vec::up * 1.5f, 0.3f, -f + Vec::up * 0.3f, hit, 6.0f) ? 1 : 0;
    }

private:
    int m_steps = 0;
};

std::shared_ptr<CollisionMesh> Terrain()
{
    // 100 × 50 cells of 2 m, two triangles each: 10,000 triangles over 200 m × 100 m, gently waved.
    auto mesh = std::make_shared<CollisionMesh>();
    const int nx = 100, nz = 50;
    for (int z = 0; z <= nz; ++z)
        for (int x = 0; x <= nx; ++x)
            mesh->vertices.push_back({float(x) * 2.0f - 100.0f,
                                      0.05f * std::sin(float(x) * 0.7f) * std::cos(float(z) * 0.5f),
                                      float(z) * 2.0f - 50.0f});
    const auto row = std::uint32_t(nx + 1);
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x)
        {
            const std::uint32_t i = std::uint32_t(z) * row + std::uint32_t(x);
            mesh->indices.insert(mesh->indices.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
        }
    return mesh;
}

void BuildCar(Scene& scene, Vector3 position)
{
    GameObject& car = scene.CreateObject("Car");
    car.tag = "Player";
    car.transform().SetPosition(position);
    auto& box = car.AddComponent<BoxCollider>();
    box.center = {0.0f, 0.5f, 0.0f};
    box.size = {1.6f, 0.5f, 4.0f};
    auto& cabin = car.AddComponent<BoxCollider>();
    cabin.center = {0.0f, 1.0f, -0.3f};
    cabin.size = {1.4f, 0.5f, 2.0f};
    auto& rb = car.AddComponent<Rigidbody>();
    rb.SetMass(1500.0f);
    rb.SetCenterOfMass({0.0f, 0.3f, 0.0f});
    rb.SetMaxAngularVelocity(14.0f);
    rb.SetMaxDepenetrationVelocity(8.0f);
    const Vector3 places[4] = {{-0.8f, 0.0f, 1.4f}, {0.8f, 0.0f, 1.4f}, {-0.8f, 0.0f, -1.4f}, {0.8f, 0.0f, -1.4f}};
    for (const Vector3& place : places)
    {
        GameObject& w = scene.CreateObject("Wheel", &car.transform());
        w.transform().SetLocalPosition(place);
        auto& wc = w.AddComponent<WheelCollider>();
        wc.radius = 0.35f;
        wc.suspensionDistance = 0.2f;
        wc.suspensionSpring = {35000.0f, 4500.0f, 0.5f};
        wc.motorTorque = 0.00001f;  // stay awake, as a driven car does
    }
    car.AddComponent<BenchDriver>();
}

void BuildLevel(Engine& engine, int cars)
{
    engine.AddScene("PhysicsBench", [cars](Scene& scene) {
        scene.CreateObject("Terrain").AddComponent<MeshCollider>().sharedMesh = Terrain();
        for (int i = 0; i < 50; ++i)
        {
            GameObject& box = scene.CreateObject("Obstacle");
            box.tag = "engel";
            box.transform().SetPosition({float(i % 10) * 18.0f - 81.0f, 0.75f, float(i / 10) * 18.0f - 36.0f});
            box.AddComponent<BoxCollider>().size = {1.5f, 1.5f, 1.5f};
        }
        for (int i = 0; i < cars; ++i)
            BuildCar(scene, {float(i % 5) * 18.0f - 72.0f, 0.5f, float(i / 5) * 18.0f - 27.0f});
    });
    engine.LoadSceneImmediate(0);
    // Settle on the springs and drive one full back-and-forth, so every pool has grown.
    for (int i = 0; i < 400; ++i)
        engine.RunFrame(STEP);
}

void BM_PhysicsStep(benchmark::State& state)
{
    const int cars = int(state.range(0));
    Engine engine;
    engine.AddSystem<PhysicsSystem>();
    BuildLevel(engine, cars);
    for (auto _ : state)
        engine.RunFrame(STEP);
    state.SetLabel(std::to_string(cars) + (cars == 1 ? " car" : " cars") +
                   ", 10,000 triangles, 50 boxes, 4 rays + 1 sphere per car; aim <= 20 us for one car");
}
BENCHMARK(BM_PhysicsStep)->Arg(1)->Arg(5)->Arg(20)->Arg(50)->Unit(benchmark::kMicrosecond);

/// Median cost of one step, in µs, over rounds of 100 steps.
double MedianStepMicros(Engine& engine, int rounds)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> samples;
    for (int r = 0; r < rounds; ++r)
    {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < 100; ++i)
            engine.RunFrame(STEP);
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / 100.0);
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

/// The step's cost against the number of cars, and what each car beyond the first adds.
void PrintScalingCurve()
{
    const int counts[] = {1, 5, 20, 50};
    double micros[4] = {};
    for (int k = 0; k < 4; ++k)
    {
        Engine engine;
        engine.AddSystem<PhysicsSystem>();
        BuildLevel(engine, counts[k]);
        micros[k] = MedianStepMicros(engine, 31);
    }
    std::printf("\nstep cost against cars (median of 31 rounds of 100 steps):\n");
    std::printf("  cars   us/step   us per car beyond the first\n");
    for (int k = 0; k < 4; ++k)
    {
        if (k == 0)
            std::printf("  %4d  %8.2f\n", counts[k], micros[k]);
        else
            std::printf("  %4d  %8.2f   %6.2f\n", counts[k], micros[k],
                        (micros[k] - micros[0]) / double(counts[k] - 1));
    }
    std::printf("  aim: <= 3.3 us per further car, 20 cars <= 70 us\n");
}

void ReportSteadyStateAllocations(int cars, int steps)
{
    Engine engine;
    engine.AddSystem<PhysicsSystem>();
    BuildLevel(engine, cars);
    const std::size_t before = bench::AllocationCount();
    for (int i = 0; i < steps; ++i)
        engine.RunFrame(STEP);
    const std::size_t allocations = bench::AllocationCount() - before;
    std::printf("%d car(s): steady-state heap allocations: %zu in %d steps (must be 0)\n", cars,
                allocations, steps);
}

}  // namespace
}  // namespace kb

int main(int argc, char** argv)
{
    kb::ReportSteadyStateAllocations(1, 1000);
    // A long run: many back-and-forth drives, so pools that grow only now and then show too.
    kb::ReportSteadyStateAllocations(20, 15000);
    kb::PrintScalingCurve();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
