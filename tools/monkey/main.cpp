// monkey — a seeded soak of the game: random taps, presses, drags and keys on every named
// on-screen control of the scenes listed in scenes.txt, visited in turn, for a length of game
// time (headless, so far faster than real time). Checks that the car's state never holds NaN
// or infinity and that resident memory stays flat; under the sanitizer build (run-soak) a
// sanitizer report ends the run with a failure.
//
//   build/tools/monkey/monkey --seed 7 --game-seconds 3600
//
// Memory is flat when the last sample is within --max-growth-mb of the sample taken once every
// scene of the list has been visited (the first visit fills the caches). Exit status 1 on any
// problem, 2 on a bad request.
#include <chrono>
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "MonkeyRun.h"
#include "SoakPlan.h"
#include "platform/core/Log.h"
#include "support/HeadlessGame.h"

using namespace kb;

int main(int argc, char** argv)
{
    monkey::MonkeyOptions options;
    std::string scenesFile = std::string(KB_DEFAULT_SOURCE_DIR) + "/tools/monkey/scenes.txt";
    double maxGrowthMb = 64.0;
    CLI::App app{"Seeded monkey soak of the game's scenes"};
    app.add_option("--seed", options.seed, "seed of the random actions");
    app.add_option("--game-seconds", options.gameSeconds, "simulated seconds of the whole run")->check(CLI::PositiveNumber);
    app.add_option("--scene-seconds", options.sceneSeconds, "simulated seconds in each scene of the list")
        ->check(CLI::PositiveNumber);
    app.add_option("--memory-every", options.memorySampleSeconds, "simulated seconds between memory samples")
        ->check(CLI::PositiveNumber);
    app.add_option("--scenes", scenesFile, "the scene list")->check(CLI::ExistingFile);
    app.add_option("--max-growth-mb", maxGrowthMb, "resident memory growth allowed after the first round");
    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::ParseError& e)
    {
        return app.exit(e) == 0 ? 0 : 2;
    }
    Result<std::vector<monkey::SoakScene>> scenes = monkey::ReadSoakScenes(scenesFile);
    if (!scenes)
    {
        std::fprintf(stderr, "[monkey] %s\n", scenes.error().c_str());
        return 2;
    }
    options.scenes = std::move(scenes).value();

    // The taps miss often (a control that moved away or went): those lines say nothing here.
    Log::SetLevel(Log::Level::Error);
    const auto started = std::chrono::steady_clock::now();
    test::HeadlessGame game({.scene = options.scenes.front().name, .seed = options.seed});
    if (!game.ok())
    {
        std::fprintf(stderr, "[monkey] boot failed: %s\n", game.bootError().c_str());
        return 1;
    }
    monkey::MonkeyReport report = monkey::MonkeyRun(game, options).Run();
    const double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::printf("[monkey] seed %llu: %.0f s of game time in %.1f s (%.0fx), %lld frames, %lld actions "
                "(%lld on a control that had gone), %d scene loads\n",
                (unsigned long long)options.seed, options.gameSeconds, realSeconds, options.gameSeconds / realSeconds,
                report.frames, report.actions, report.missedControls, report.sceneLoads);
    std::printf("[monkey] %d scene changes caused by the actions; fastest car %.1f m/s\n", report.scenesLeftByTaps,
                report.fastestCar);
    std::printf("[monkey] memory: game seconds, resident MB, peak resident MB\n");
    for (const monkey::MemorySample& sample : report.memory)
        std::printf("[monkey]   %7.0f %8.1f %8.1f\n", sample.gameSeconds, sample.rssMb, sample.peakRssMb);

    // The sample after the first round of the scene list is the baseline.
    const double firstRound = options.sceneSeconds * double(options.scenes.size());
    const monkey::MemorySample* baseline = nullptr;
    for (const monkey::MemorySample& sample : report.memory)
        if (baseline == nullptr && sample.gameSeconds >= firstRound)
            baseline = &sample;
    if (baseline != nullptr && baseline != &report.memory.back())
    {
        const double growth = report.memory.back().rssMb - baseline->rssMb;
        std::printf("[monkey] resident memory after the first round: %+.1f MB (allowed %.0f)\n", growth, maxGrowthMb);
        if (growth > maxGrowthMb)
            report.problems.push_back("resident memory grew " + std::to_string(growth) + " MB after the first round");
    }
    for (const std::string& problem : report.problems)
        std::printf("[monkey] problem: %s\n", problem.c_str());
    std::printf("[monkey] %s\n", report.problems.empty() ? "clean" : "FAILED");
    return report.problems.empty() ? 0 : 1;
}
