// Cost per frame of the car's sound (RaveltAudio) and tire effects (RaveltTireEffects with the
// marks mesh refresh and the smoke emission) for one car, sliding in circles on the test
// track's asphalt with the handbrake on (marks and smoke every frame), at 60 frames per second:
//   (a) whole frame with sound and tire effects, and with both switched off, in interleaved
//       rounds; the difference is their cost;
//   (b) AddMark plus one mesh refresh of the marks ring, alone;
//   (c) heap allocations per frame with sound and tire effects on, in steady state (must be 0).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "scenes/TestTrackScene.h"
#include "support/AllocationCounter.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/RaveltAudio.h"
#include "vehicle/RaveltController.h"
#include "vehicle/RaveltStandardInput.h"
#include "vehicle/RaveltTireEffects.h"
#include "vehicle/TireMarksRenderer.h"

namespace kb {
namespace {

using Clock = std::chrono::steady_clock;
using namespace RaveltPhysics;

constexpr float FRAME = 1.0f / 60.0f;
constexpr int FRAMES_PER_ROUND = 240;  // whole physics-step pattern repeats every 3 frames

/// The stock car sliding in circles with the silent audio device.
class SlidingCar
{
public:
    SlidingCar()
    {
        Log::SetLevel(Log::Level::Error);
        engine = std::make_unique<Engine>();
        CarBuilder::buildVisuals() = false;
        engine->AddSystem<PhysicsSystem>();
        engine->AddSystem<AudioSystem>(std::make_unique<NullAudioBackend>());
        engine->AddScene("Bench", [](Scene& scene) { BuildTestTrackScene(scene); });
        engine->LoadSceneImmediate(0);
        car = engine->activeScene().FindObjectOfType<RaveltController>();
        input = car->GetComponent<RaveltStandardInput>();
        audio = car->GetComponent<RaveltAudio>();
        effects = car->GetComponent<RaveltTireEffects>();
        marks = FindGameObject("TireMarks")->GetComponent<TireMarksRenderer>();
        car->GetComponent<TestTrackKeyDriver>()->enabledKeys = false;
        engine->RunFrame(FRAME);
        input->gas = 1.0f;
        input->steer = 1.0f;
        // Speed up, then slide: the handbrake locks the rear wheels while the front ones drive.
        for (int i = 0; i < 180; ++i)
            engine->RunFrame(FRAME);
        input->handbrake = 1.0f;
        for (int i = 0; i < 600; ++i)
            engine->RunFrame(FRAME);
    }
    ~SlidingCar()
    {
        engine.reset();
        Time::Reset();
    }

    void SetEffects(bool on)
    {
        audio->SetEnabled(on);
        effects->SetEnabled(on);
    }
    double RoundMicros()
    {
        const auto start = Clock::now();
        for (int i = 0; i < FRAMES_PER_ROUND; ++i)
            engine->RunFrame(FRAME);
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / FRAMES_PER_ROUND;
    }

    std::unique_ptr<Engine> engine;
    RaveltController* car = nullptr;
    RaveltStandardInput* input = nullptr;
    RaveltAudio* audio = nullptr;
    RaveltTireEffects* effects = nullptr;
    TireMarksRenderer* marks = nullptr;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_CarSoundAndTireEffectsPerFrame(benchmark::State& state)
{
    SlidingCar rig;
    double on = 0.0, off = 0.0;
    double allocationsPerFrame = 0.0;
    int segments = 0;
    for (auto _ : state)
    {
        std::vector<double> onSamples, offSamples;
        for (int r = 0; r < 9; ++r)
        {
            rig.SetEffects(true);
            rig.RoundMicros();  // sounds restart, strips reopen: not timed
            const int before = rig.marks->segmentCount();
            onSamples.push_back(rig.RoundMicros());
            segments += rig.marks->segmentCount() - before;
            rig.SetEffects(false);
            rig.RoundMicros();
            offSamples.push_back(rig.RoundMicros());
        }
        on = Median(onSamples);
        off = Median(offSamples);

        rig.SetEffects(true);
        rig.RoundMicros();
        const std::size_t before = bench::AllocationCount();
        for (int i = 0; i < 600; ++i)
            rig.engine->RunFrame(FRAME);
        allocationsPerFrame = double(bench::AllocationCount() - before) / 600.0;
    }
    state.counters["frame_on_us"] = on;
    state.counters["frame_off_us"] = off;
    state.counters["sound_and_fx_us"] = on - off;
    state.counters["allocs_per_frame"] = allocationsPerFrame;
    state.counters["mark_quads_per_s"] = double(segments) / (9.0 * FRAMES_PER_ROUND * FRAME);
    std::printf("\ncar sound and tire effects, stock car (%s) sliding in circles, 60 frames/s:\n", TestTrack::DEFAULT_CAR);
    std::printf("  (a) frame with them %8.2f us, without %8.2f us: their cost %6.2f us per frame\n", on, off, on - off);
    std::printf("      (%.0f mark quads per second, skid level %.2f, engine %.0f rpm in gear %d)\n",
                double(segments) / (9.0 * FRAMES_PER_ROUND * FRAME), rig.audio->skidRatio(),
                rig.audio->simulatedEngineRpm(), rig.audio->simulatedGear());
    std::printf("  (c) heap allocations per frame, steady state: %.3f\n", allocationsPerFrame);
}
BENCHMARK(BM_CarSoundAndTireEffectsPerFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

/// One mark point (with its quad) plus one refresh of a full 1,024-quad ring.
void BM_MarksAddAndRefresh(benchmark::State& state)
{
    Log::SetLevel(Log::Level::Error);
    auto engine = std::make_unique<Engine>();
    TireMarksRenderer* marks = nullptr;
    engine->AddScene("Marks", [&marks](Scene& scene) { marks = &scene.CreateObject("Marks").AddComponent<TireMarksRenderer>(); });
    engine->LoadSceneImmediate(0);
    marks->mode = TireMarksRenderer::Mode::PressureOnly;
    int last = -1;
    float z = 0.0f;
    for (int i = 0; i < 2000; ++i, z += 0.2f)
        last = marks->AddMark(Vector3(0.0f, 0.0f, z), Vec::up, 1.0f, 1.0f, 0.2f, last);
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state)
    {
        last = marks->AddMark(Vector3(0.0f, 0.0f, z), Vec::up, 1.0f, 1.0f, 0.2f, last);
        z += 0.2f;
        marks->RefreshMesh();
    }
    state.counters["allocs_per_iter"] =
        double(bench::AllocationCount() - before) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    engine.reset();
    Time::Reset();
}
BENCHMARK(BM_MarksAddAndRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kb
