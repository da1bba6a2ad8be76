// Frame cost of the game's own levels, windowed, per quality level: boots the engine as the
// game does (offscreen window, 1280x720 unless --width/--height say otherwise), loads each
// level, and measures low, mid and high in alternating rounds so a busy machine slows all
// three alike. Prints one table: fps = frames per wall second including glFinish (what the
// screen would show without vsync); frame_ms its inverse; cpu_ms = CPU time of the main
// thread per frame (scene walk, culling, the GL calls and the driver work done on this
// thread; the wait for the rasteriser's threads is not counted). Medians over the rounds.
//
//   bench_render_levels [--levels Industrial:10,NightCity:1] [--rounds 5] [--frames 90]
//                       [--width 1280] [--height 720]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Boot.h"
#include "platform/backend/gl/GlDevice.h"
#include "platform/backend/sdl/DesktopPlatform.h"
#include "platform/core/Engine.h"
#include "platform/core/LaunchOptions.h"
#include "platform/core/Log.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float FRAME_DT = 1.0f / 60.0f;
constexpr int WARM_UP_FRAMES = 30;
constexpr int QUALITIES[] = {kb::QualitySettings::LOW, kb::QualitySettings::MID, kb::QualitySettings::HIGH};

struct LevelToMeasure
{
    std::string scene;
    int level = -1;
};

struct Sample
{
    double fps = 0.0;
    double cpuMs = 0.0;
};

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

std::vector<LevelToMeasure> ParseLevels(const std::string& text)
{
    std::vector<LevelToMeasure> levels;
    std::size_t start = 0;
    while (start <= text.size())
    {
        std::size_t end = text.find(',', start);
        std::string item = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!item.empty())
        {
            LevelToMeasure level;
            std::size_t colon = item.find(':');
            level.scene = item.substr(0, colon);
            if (colon != std::string::npos)
                level.level = std::atoi(item.c_str() + colon + 1);
            levels.push_back(level);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return levels;
}

Sample MeasureFrames(kb::Engine& engine, kb::GlDevice& gl, int frames)
{
    gl.Finish();
    auto t0 = Clock::now();
    double cpu = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        double before = ThreadCpuMs();
        engine.RunFrame(FRAME_DT);
        cpu += ThreadCpuMs() - before;
        gl.Finish();
    }
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    return Sample{double(frames) / seconds, cpu / double(frames)};
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::string levelsText = "Industrial:10,NightCity:1";
    int rounds = 5;
    int frames = 90;
    kb::AppOptions options;
    options.hasWidth = options.hasHeight = true;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        std::string flag = argv[i];
        std::string value = argv[i + 1];
        if (flag == "--levels")
            levelsText = value;
        else if (flag == "--rounds")
            rounds = std::max(1, std::atoi(value.c_str()));
        else if (flag == "--frames")
            frames = std::max(1, std::atoi(value.c_str()));
        else if (flag == "--width")
            options.width = std::atoi(value.c_str());
        else if (flag == "--height")
            options.height = std::atoi(value.c_str());
        else
        {
            std::fprintf(stderr, "bench_render_levels: unknown option %s\n", flag.c_str());
            return 2;
        }
    }
    kb::Log::SetLevel(kb::Log::Level::Error);

    // A fresh install: no stored settings or save file of the person running the bench.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kerbside-render-bench-" + std::to_string(::getpid()));
    options.dataDir = (folder / "data").string();
    options.configDir = (folder / "config").string();
    options.quality = "mid";

    int status = 0;
    {
        kb::Engine engine;
        kb::Status booted = kb::BootEngine(engine, options);
        if (!booted)
        {
            std::fprintf(stderr, "bench_render_levels: %s\n", booted.error().c_str());
            return 2;
        }
        auto* gl = dynamic_cast<kb::GlDevice*>(&kb::DesktopRenderSystem()->device());
        std::printf("%dx%d, %d rounds of %d frames per quality, medians\n", options.width, options.height, rounds,
                    frames);
        std::printf("%-16s %-5s %8s %9s %8s %7s\n", "level", "qual", "fps", "frame_ms", "cpu_ms", "draws");
        for (const LevelToMeasure& level : ParseLevels(levelsText))
        {
            int index = engine.SceneIndexOf(level.scene);
            if (index < 0)
            {
                std::fprintf(stderr, "bench_render_levels: no scene named %s\n", level.scene.c_str());
                status = 2;
                continue;
            }
            kb::LaunchOptions::Current().sceneName = level.scene;
            kb::LaunchOptions::Current().level = level.level;
            engine.LoadSceneImmediate(index);
            std::vector<double> fps[3], cpu[3];
            int draws[3] = {};
            for (int round = 0; round < rounds; ++round)
                for (int q = 0; q < 3; ++q)
                {
                    kb::QualitySettings::SetQualityLevel(QUALITIES[q]);
                    for (int i = 0; i < WARM_UP_FRAMES / (round == 0 ? 1 : 3); ++i)
                        engine.RunFrame(FRAME_DT);
                    Sample s = MeasureFrames(engine, *gl, frames);
                    fps[q].push_back(s.fps);
                    cpu[q].push_back(s.cpuMs);
                    draws[q] = gl->drawCalls();
                }
            std::string name = level.scene + (level.level > 0 ? " " + std::to_string(level.level) : "");
            for (int q = 0; q < 3; ++q)
            {
                double f = Median(fps[q]);
                std::printf("%-16s %-5s %8.1f %9.2f %8.2f %7d\n", name.c_str(),
                            std::string(kb::QualitySettings::levelAt(QUALITIES[q]).name).c_str(), f, 1000.0 / f,
                            Median(cpu[q]), draws[q]);
            }
            std::fflush(stdout);
        }
    }
    kb::ShutdownDesktopPlatform();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
