// Frame cost of the RenderTest scene at 1280x720 per quality level on this machine's GL.
// Figures: cpu_ms = CPU time of the main thread for one engine frame (scene walk, culling,
// sorting, the GL calls and the driver work done on that thread; time spent blocked waiting
// for the GPU is not counted); frame_ms and fps are wall time including glFinish, so they are
// what the screen would show without vsync; allocs = heap allocations per frame in steady
// state (made by our code through operator new; the GL driver's own are not counted).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <memory>

#include "platform/backend/gl/GlDevice.h"
#include "platform/backend/sdl/DesktopPlatform.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputFrameSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "scenes/RenderTestScene.h"

#include "render/AllocationCounter.h"

namespace {

using Clock = std::chrono::steady_clock;

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
}

void BM_RenderTestFrame(benchmark::State& state)
{
    int quality = int(state.range(0));
    kb::Engine engine;
    engine.AddSystem<kb::InputFrameSystem>();
    kb::DesktopOptions options;
    options.vsync = false;
    options.hidden = true;
    options.quality = quality;
    // KB_BENCH_SIZE=WxH measures another window size (default 1280x720).
    if (const char* size = std::getenv("KB_BENCH_SIZE"); size != nullptr)
        std::sscanf(size, "%dx%d", &options.width, &options.height);
    kb::Status opened = kb::InstallDesktopPlatform(engine, options);
    if (!opened)
    {
        state.SkipWithError(opened.error().c_str());
        return;
    }
    engine.AddScene("RenderTest", kb::BuildRenderTestScene);
    engine.LoadSceneImmediate(0);
    kb::RenderSystem* render = kb::DesktopRenderSystem();
    auto* gl = dynamic_cast<kb::GlDevice*>(&render->device());
    for (int i = 0; i < 20; ++i)
        engine.RunFrame(1.0f / 60.0f);
    gl->Finish();

    double cpu = 0.0, total = 0.0;
    long long allocations = 0;
    long long frames = 0;
    for (auto _ : state)
    {
        long long before = AllocationCount();
        auto t0 = Clock::now();
        double c0 = ThreadCpuMs();
        engine.RunFrame(1.0f / 60.0f);
        double c1 = ThreadCpuMs();
        allocations += AllocationCount() - before;
        gl->Finish();
        auto t2 = Clock::now();
        cpu += c1 - c0;
        total += std::chrono::duration<double, std::milli>(t2 - t0).count();
        ++frames;
    }
    state.SetLabel(std::string(kb::QualitySettings::levelAt(quality).name));
    state.counters["cpu_ms"] = cpu / double(frames);
    state.counters["frame_ms"] = total / double(frames);
    state.counters["fps"] = 1000.0 * double(frames) / total;
    state.counters["allocs"] = double(allocations) / double(frames);
    state.counters["draws"] = gl->drawCalls();
    state.counters["culled"] = render->stats().culled;
}

BENCHMARK(BM_RenderTestFrame)
    ->Arg(kb::QualitySettings::LOW)
    ->Arg(kb::QualitySettings::MID)
    ->Arg(kb::QualitySettings::HIGH)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    kb::Log::SetLevel(kb::Log::Level::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kb::ShutdownDesktopPlatform();
    return 0;
}
