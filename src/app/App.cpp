#include "app/App.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/Boot.h"
#include "app/CommandLine.h"
#include "app/StateJson.h"
#include "app/WindowSettings.h"
#include "platform/backend/sdl/DesktopPlatform.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/InputScriptPlayer.h"

namespace kb {
namespace {

constexpr double HEADLESS_FRAME_DT = 1.0 / 60.0;

bool HasDisplay()
{
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && value[0] != '\0';
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

bool WriteState(Engine& engine, const std::string& target)
{
    // Texts come from data files (a table's bytes need not be UTF-8): those are written with
    // U+FFFD rather than ending the run with an exception.
    std::string text = BuildStateJson(engine).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (target == "-")
    {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return true;
    }
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    if (!file)
    {
        Log::Error("app", "cannot write the state snapshot to '" + target + "'");
        return false;
    }
    file << text;
    return bool(file);
}

}  // namespace

namespace {
int RunGame(int argc, char** argv);
}

int RunApp(int argc, char** argv)
{
    int status = RunGame(argc, argv);
    // The window and GL context outlive the engine that drew into them.
    ShutdownDesktopPlatform();
    return status;
}

namespace {
int RunGame(int argc, char** argv)
{
    ParsedCommandLine parsed = ParseCommandLine(argc, argv);
    if (parsed.exitStatus)
        return *parsed.exitStatus;
    const AppOptions& options = parsed.options;

    Log::Level level = Log::Level::Info;
    Log::ParseLevel(options.logLevel, level);
    Log::SetLevel(level);

    if (!options.headless && !HasDisplay())
    {
        std::fprintf(stderr, "kerbside: no display found; run 'xvfb-run ./play' to play in a virtual display, "
                             "or './play --headless' to run without a window\n");
        return 2;
    }

    std::vector<InputAction> script;
    if (!options.inputScript.empty())
    {
        auto loaded = LoadInputScript(options.inputScript);
        if (!loaded)
        {
            std::fprintf(stderr, "kerbside: %s\n", loaded.error().c_str());
            return 2;
        }
        script = std::move(loaded).value();
    }

    // Headless runs are reproducible by default; windowed ones differ from run to run.
    std::uint64_t seed = options.hasSeed ? options.seed
                         : options.headless
                             ? 1
                             : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::InitState(seed);

    Engine engine;
    Status booted = BootEngine(engine, options);
    if (!booted)
    {
        std::fprintf(stderr, "kerbside: %s\n", booted.error().c_str());
        return 2;
    }
    std::string sceneError;
    int startScene = ResolveStartScene(engine, options, sceneError);
    if (startScene < 0)
    {
        std::fprintf(stderr, "kerbside: %s\n", sceneError.c_str());
        return 2;
    }
    if (auto* player = engine.GetSystem<InputScriptPlayer>())
        player->SetScript(std::move(script));
    engine.LoadSceneImmediate(startScene);

    // A replayed input script or a screenshot is taken at fixed frames of exactly the headless
    // length, so a window shows what a headless run computes: the controls step by the frame's
    // delta, and a route recorded at 1/60 s drifts off its path at any other frame length.
    const bool fixedDelta =
        options.headless || options.frameDt > 0.0 || !options.inputScript.empty() || !options.screenshot.empty();
    const double frameDt = options.frameDt > 0.0 ? options.frameDt : HEADLESS_FRAME_DT;
    long long frameLimit = options.frames;
    if (options.seconds >= 0.0 && fixedDelta)
    {
        long long secondsFrames = std::llround(options.seconds / frameDt);
        frameLimit = frameLimit >= 0 ? std::min(frameLimit, secondsFrames) : secondsFrames;
    }

    auto started = std::chrono::steady_clock::now();
    auto previous = started;
    long long frames = 0;
    while (!engine.isQuitRequested() && (frameLimit < 0 || frames < frameLimit))
    {
        double dt = frameDt;
        if (!fixedDelta)
        {
            auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<double>(now - previous).count();
            previous = now;
            if (options.seconds >= 0.0 && std::chrono::duration<double>(now - started).count() >= options.seconds)
                break;
        }
        engine.RunFrame(float(dt));
        ++frames;
    }

    if (!options.headless)
        WindowSettings::Save(CurrentDesktopWindowPlacement());

    int status = 0;
    if (!options.stateJson.empty() && !WriteState(engine, options.stateJson))
        status = 1;
    if (!options.screenshot.empty())
    {
        Status written = WriteScreenshot(options.screenshot);
        if (!written)
        {
            Log::Error("app", written.error());
            status = 1;
        }
    }
    return status;
}
}  // namespace

}  // namespace kb
