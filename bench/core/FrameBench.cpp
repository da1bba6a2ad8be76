// Frame cost of the engine core with 1,000 objects carrying two components each, and the
// heap allocations of a steady-state frame (must be 0).
#include <cstdio>

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "support/AllocationCounter.h"

namespace kb {
namespace {

class Turner : public Component
{
protected:
    void Update() override { transform().Rotate(Vector3(0.0f, 30.0f * Time::deltaTime(), 0.0f)); }
};

class Mover : public Component
{
public:
    Vector3 velocity{0.0f, 0.0f, 1.0f};

protected:
    void FixedUpdate() override { transform().SetLocalPosition(transform().localPosition() + velocity * Time::deltaTime()); }
    void LateUpdate() override { m_distance += Vec::Magnitude(transform().position()); }

private:
    float m_distance = 0.0f;
};

/// The engine's own cost: hooks that do next to nothing.
class Counter : public Component
{
public:
    int ticks = 0;

protected:
    void Update() override { ++ticks; }
};

class StepCounter : public Component
{
public:
    int steps = 0;

protected:
    void FixedUpdate() override { ++steps; }
    void LateUpdate() override { ++steps; }
};

/// Waits a little, forever: steady-state sequences must not allocate either.
class Pulser : public Component
{
protected:
    void Start() override { StartSequence(Pulse()); }

private:
    Sequence Pulse()
    {
        for (;;)
        {
            co_await Wait(0.1f);
            ++m_pulses;
        }
    }
    int m_pulses = 0;
};

void BuildObjects(Engine& engine, int count, bool withTransformWork)
{
    engine.AddScene("Bench", [count, withTransformWork](Scene& scene) {
        for (int i = 0; i < count; ++i)
        {
            GameObject& go = scene.CreateObject("obj");
            go.transform().SetPosition(Vector3(float(i % 40), 0.0f, float(i / 40)));
            if (withTransformWork)
            {
                go.AddComponent<Turner>();
                go.AddComponent<Mover>();
            }
            else
            {
                go.AddComponent<Counter>();
                go.AddComponent<StepCounter>();
            }
            if (i % 100 == 0)
                go.AddComponent<Pulser>();
        }
    });
    engine.LoadSceneImmediate(0);
}

void RunFrames(benchmark::State& state, bool withTransformWork)
{
    Engine engine;
    BuildObjects(engine, 1000, withTransformWork);
    for (int i = 0; i < 10; ++i)
        engine.RunFrame(1.0f / 60.0f);
    for (auto _ : state)
        engine.RunFrame(1.0f / 60.0f);
}

/// The frame loop's own cost: every hook pass over 2,000 components, sequences, destroys.
void BM_Frame1000Objects(benchmark::State& state)
{
    RunFrames(state, false);
    state.SetLabel("1,000 objects x 2 components, trivial hooks; aim < 50 us");
}
BENCHMARK(BM_Frame1000Objects)->Unit(benchmark::kMicrosecond);

/// The same with each object turning and moving (Euler rotation, world matrix per frame).
void BM_Frame1000MovingObjects(benchmark::State& state)
{
    RunFrames(state, true);
    state.SetLabel("1,000 objects turning and moving");
}
BENCHMARK(BM_Frame1000MovingObjects)->Unit(benchmark::kMicrosecond);

void ReportSteadyStateAllocations()
{
    Engine engine;
    BuildObjects(engine, 1000, true);
    for (int i = 0; i < 30; ++i)
        engine.RunFrame(1.0f / 60.0f);
    const int frames = 600;
    std::size_t before = bench::AllocationCount();
    for (int i = 0; i < frames; ++i)
        engine.RunFrame(1.0f / 60.0f);
    std::size_t allocations = bench::AllocationCount() - before;
    std::printf("steady-state heap allocations: %zu in %d frames (%.2f per frame; must be 0)\n", allocations, frames,
                double(allocations) / frames);
}

}  // namespace
}  // namespace kb

int main(int argc, char** argv)
{
    kb::ReportSteadyStateAllocations();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
