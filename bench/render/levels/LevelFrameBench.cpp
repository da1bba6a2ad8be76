// Frame cost of the game's own levels, windowed, per quality level: boots the engine as the
// game does (offscreen window, 1280x720 unless --width/--height say otherwise), loads each
// level, and measures low, mid and high in alternating rounds so a busy machine slows all
// three alike. The first table: fps = frames per wall second including glFinish (what the
// screen would show without vsync); frame_ms its inverse; cpu_ms = CPU time of the main
// thread per frame (scene walk, culling, the GL calls and the driver work done on this
// thread; the wait for the rasteriser's threads is not counted), split into gl_ms (inside the
// GL device's calls: our submission and the driver's work on this thread, the swap included)
// and own_ms (the rest: the game, physics, the scene walk, culling, the UI); batches = static
// batches drawn, culled = mesh parts and batches outside a camera's view, coarse = mesh parts
// drawn as a coarser stand-in (cars far from the camera), allocs = heap
// allocations per frame through operator new (the driver's own are not counted). Medians over the
// rounds. A second table gives, per pass of the last measured frame, the draw calls, triangles,
// vertices of the buffers drawn, state changes and uniform uploads: the screen view, the
// texture views (the rear mirror), the 2D overlay and the shadow map. --mirror 1 switches the
// rear mirror on. --variants lists what the rounds alternate: a quality name, optionally with
// settings changed after '+': aa=edges|multisample|off (the smoothing path), map=N (shadow map
// pixels a side), taps=1|4 (hard or soft shadow lookups), shadows=off; for example
// high,high+aa=multisample,high+map=512 measures the shadow map's size apart.
//
//   bench_render_levels [--levels Industrial:10,NightCity:1,BackStreet:1,Free]
//                       [--variants low,mid,high] [--rounds 5] [--frames 90]
//                       [--width 1280] [--height 720] [--mirror 0|1]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Boot.h"
#include "platform/backend/gl/GlDevice.h"
#include "platform/backend/sdl/DesktopPlatform.h"
#include "platform/core/Engine.h"
#include "platform/core/LaunchOptions.h"
#include "platform/core/Log.h"
#include "platform/core/Objects.h"
#include "controls/ControlButtons.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"

#include "render/AllocationCounter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float FRAME_DT = 1.0f / 60.0f;
constexpr int WARM_UP_FRAMES = 30;

/// One column of the rounds: a quality level with some of its settings changed.
struct Variant
{
    std::string name;
    int quality = kb::QualitySettings::HIGH;
    kb::QualitySettings::Level settings;
    kb::ForcedAntiAliasing antiAliasing = kb::ForcedAntiAliasing::None;
};

struct LevelToMeasure
{
    std::string scene;
    int level = -1;
};

struct Sample
{
    double fps = 0.0;
    double cpuMs = 0.0;
    double glMs = 0.0;
    double allocations = 0.0;   // per frame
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
    double inDevice = 0.0;
    long long allocationsBefore = AllocationCount();
    for (int i = 0; i < frames; ++i)
    {
        double before = ThreadCpuMs();
        engine.RunFrame(FRAME_DT);
        cpu += ThreadCpuMs() - before;
        inDevice += gl.frameCounts().Total().cpuMs;
        gl.Finish();
    }
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    double allocations = double(AllocationCount() - allocationsBefore);
    return Sample{double(frames) / seconds, cpu / double(frames), inDevice / double(frames), allocations / double(frames)};
}

// "high+aa=edges+map=512": nothing and a message on a part it does not know.
std::optional<Variant> ParseVariant(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t plus = text.find('+'); ; plus = text.find('+', start))
    {
        parts.push_back(text.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    Variant variant;
    variant.name = text;
    variant.quality = kb::QualitySettings::LevelFromName(parts[0]);
    if (variant.quality < 0)
    {
        std::fprintf(stderr, "bench_render_levels: no quality named %s in %s\n", parts[0].c_str(), text.c_str());
        return std::nullopt;
    }
    variant.settings = kb::QualitySettings::levelAt(variant.quality);
    for (std::size_t i = 1; i < parts.size(); ++i)
    {
        const std::string& part = parts[i];
        const std::size_t equals = part.find('=');
        const std::string key = part.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : part.substr(equals + 1);
        std::optional<kb::ForcedAntiAliasing> path = kb::ParseForcedAntiAliasing(value);
        if (key == "aa" && path && !value.empty())
            variant.antiAliasing = *path;
        else if (key == "map" && std::atoi(value.c_str()) >= 64)
            variant.settings.shadowMapSize = std::atoi(value.c_str());
        else if (key == "taps" && (value == "1" || value == "4"))
            variant.settings.softShadows = value == "4";
        else if (key == "shadows" && value == "off")
            variant.settings.shadows = false;
        else
        {
            std::fprintf(stderr, "bench_render_levels: %s in %s is not aa=edges|multisample|off, map=N, taps=1|4 "
                                 "or shadows=off\n", part.c_str(), text.c_str());
            return std::nullopt;
        }
    }
    return variant;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::string levelsText = "Industrial:10,NightCity:1,BackStreet:1,Free";
    std::string variantsText = "low,mid,high";
    bool isMirrorOn = false;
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
        else if (flag == "--variants")
            variantsText = value;
        else if (flag == "--rounds")
            rounds = std::max(1, std::atoi(value.c_str()));
        else if (flag == "--frames")
            frames = std::max(1, std::atoi(value.c_str()));
        else if (flag == "--width")
            options.width = std::atoi(value.c_str());
        else if (flag == "--height")
            options.height = std::atoi(value.c_str());
        else if (flag == "--mirror")
            isMirrorOn = std::atoi(value.c_str()) != 0;
        else
        {
            std::fprintf(stderr, "bench_render_levels: unknown option %s\n", flag.c_str());
            return 2;
        }
    }
    kb::Log::SetLevel(kb::Log::Level::Error);
    std::vector<Variant> variants;
    for (std::size_t start = 0; start <= variantsText.size();)
    {
        std::size_t comma = variantsText.find(',', start);
        std::optional<Variant> variant =
            ParseVariant(variantsText.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!variant)
            return 2;
        variants.push_back(*variant);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    const std::size_t variantCount = variants.size();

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
        gl->SetCpuTiming(true);
        std::printf("%dx%d, %d rounds of %d frames per quality, medians%s\n", options.width, options.height, rounds,
                    frames, isMirrorOn ? ", rear mirror on" : "");
        std::printf("%-16s %-20s %8s %9s %8s %7s %7s %7s %7s %7s %7s %7s\n", "level", "qual", "fps", "frame_ms",
                    "cpu_ms", "gl_ms", "own_ms", "draws", "batches", "culled", "coarse", "allocs");
        std::vector<std::string> passLines;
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
            if (isMirrorOn)
            {
                // The HUD starts with the mirror off in its first frames.
                for (int i = 0; i < 3; ++i)
                    engine.RunFrame(FRAME_DT);
                auto* controls = kb::FindObjectOfType<kb::ControlButtons>();
                if (controls != nullptr && !controls->mirrorOn)
                    controls->RearMirror();
                if (controls == nullptr)
                    std::fprintf(stderr, "bench_render_levels: %s has no rear mirror\n", level.scene.c_str());
            }
            std::vector<std::vector<double>> fps(variantCount), cpu(variantCount), inDevice(variantCount),
                allocations(variantCount);
            std::vector<int> draws(variantCount);
            std::vector<kb::RenderSystem::FrameStats> scene(variantCount);
            std::vector<kb::GlFrameCounts> counts(variantCount);
            for (int round = 0; round < rounds; ++round)
                for (std::size_t q = 0; q < variantCount; ++q)
                {
                    kb::QualitySettings::SetQualityLevel(variants[q].quality);
                    kb::QualitySettings::Tune(variants[q].settings);
                    gl->ForceAntiAliasing(variants[q].antiAliasing);
                    for (int i = 0; i < WARM_UP_FRAMES / (round == 0 ? 1 : 3); ++i)
                        engine.RunFrame(FRAME_DT);
                    Sample s = MeasureFrames(engine, *gl, frames);
                    fps[q].push_back(s.fps);
                    cpu[q].push_back(s.cpuMs);
                    inDevice[q].push_back(s.glMs);
                    allocations[q].push_back(s.allocations);
                    draws[q] = gl->drawCalls();
                    counts[q] = gl->frameCounts();
                    scene[q] = kb::DesktopRenderSystem()->stats();
                }
            std::string name = level.scene + (level.level > 0 ? " " + std::to_string(level.level) : "");
            for (std::size_t q = 0; q < variantCount; ++q)
            {
                double f = Median(fps[q]);
                const std::string& quality = variants[q].name;
                double total = Median(cpu[q]);
                double device = Median(inDevice[q]);
                std::printf("%-16s %-20s %8.1f %9.2f %8.2f %7.2f %7.2f %7d %7d %7d %7d %7.2f\n", name.c_str(),
                            quality.c_str(), f, 1000.0 / f, total, device, total - device, draws[q],
                            scene[q].staticBatches, scene[q].culled, scene[q].coarserParts, Median(allocations[q]));
                const std::pair<const char*, const kb::GlPassCounts*> passes[] = {
                    {"screen", &counts[q].screen}, {"mirror", &counts[q].textures},
                    {"overlay", &counts[q].overlay}, {"shadow", &counts[q].shadow}, {"frame", &counts[q].frame}};
                for (const auto& [passName, pass] : passes)
                {
                    if (pass->drawCalls == 0 && pass->stateChanges == 0 && pass->cpuMs == 0.0)
                        continue;
                    char line[240];
                    std::snprintf(line, sizeof(line), "%-16s %-20s %-8s %6d %9lld %9lld %7d %8d %7.2f", name.c_str(),
                                  quality.c_str(), passName, pass->drawCalls, static_cast<long long>(pass->triangles),
                                  static_cast<long long>(pass->vertices), pass->stateChanges, pass->uniformUploads,
                                  pass->cpuMs);
                    passLines.push_back(line);
                }
            }
            std::fflush(stdout);
        }
        std::printf("\nper pass, last frame (cpu_ms: that frame's CPU time inside the device for the pass)\n");
        std::printf("%-16s %-20s %-8s %6s %9s %9s %7s %8s %7s\n", "level", "qual", "pass", "draws", "triangles",
                    "vertices", "states", "uniforms", "cpu_ms");
        for (const std::string& line : passLines)
            std::printf("%s\n", line.c_str());
    }
    kb::ShutdownDesktopPlatform();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
