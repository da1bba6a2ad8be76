// routerecorder [LEVEL...] — records the Industrial routes the e2e tests play
// (tests/e2e/routes/industrial_levelNN.txt): boots each level headless from a fresh save, drives
// the car a new player gets along the level's plan (plans/industrial_levelNN.plan, written by
// plans/make_plans.py) through the on-screen controls, and writes every press as a script line.
// Without levels it records all 25. Record again when the car's handling or a layout changes:
//
//   build/tools/routerecorder/routerecorder 7 9
//
// `--plan industrial_level01_over_side_line` records one more plan of the same kind into the
// route of that name (the level is read from the name): the e2e tests' extra drives.
//
// A route is written only when the car parked in every place without a touch (or, for a plan
// that ends "refused", stood in P in a pose the place did not count); the comment lines
// at the top of a route file are kept. For each level it prints where each leg ended and the
// smallest gap the car kept to any obstacle. Exit status 1 when any level failed.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "RoutePlan.h"
#include "RouteRecorder.h"
#include "parking/GameManagers.h"
#include "platform/core/Log.h"
#include "support/FreshIndustrialGame.h"
#include "support/HeadlessGame.h"

namespace fs = std::filesystem;
using namespace kb;

namespace {

constexpr int LEVEL_COUNT = 25;

/// The comment lines at the top of an existing route (its description), or the standard ones.
std::string RouteHeader(const fs::path& route, int level)
{
    std::ifstream in(route);
    std::string header, line;
    while (std::getline(in, line) && !line.empty() && line[0] == '#')
        header += line + "\n";
    if (!header.empty())
        return header;
    return "# Industrial level " + std::to_string(level) + " with the car a new player drives.\n"
           "# Recorded by following a planned path; times are seconds from the start of the run, pedals\n"
           "# and arrows are held between press and release, and the gear selector is dragged from its\n"
           "# middle (R) up to P or down to D.\n";
}

/// Records one plan of `level` (plans/<name>.plan into tests/e2e/routes/<name>.txt); false (the
/// reason printed) when the plan is bad or the run did not end as the plan says.
bool Record(const std::string& name, int level, const fs::path& plans, const fs::path& sourceDir,
            const fs::path& scratch)
{
    auto legs = routes::LoadPlan((plans / (name + ".plan")).string());
    if (!legs)
    {
        std::printf("routerecorder: %s\n", legs.error().c_str());
        return false;
    }
    std::printf("Industrial level %d\n", level);
    std::string script;
    bool parked = false;
    {
        test::HeadlessGame game(test::FreshIndustrialOptions(scratch, level, true));
        if (!game.ok() || GameManagerIndustrial::instance() == nullptr)
        {
            std::printf("routerecorder: level %d did not boot: %s\n", level,
                        game.ok() ? "no Industrial level manager" : game.bootError().c_str());
            return false;
        }
        routes::RouteRecorder recorder(game);
        const bool driven = recorder.Drive(legs.value());
        game.StepSeconds(1.0f);
        const bool isRefusal = legs.value().back().refusedInP;
        parked = driven && (isRefusal || game.State()["level"]["panels"]["success"].get<bool>());
        std::printf("%s; narrowest gap %.2f m (%s)\n", parked ? "ended as planned" : "not finished",
                    recorder.narrowestGap(), recorder.narrowestTo().c_str());
        script = recorder.Script();
    }
    const fs::path route = sourceDir / "tests" / "e2e" / "routes" / (name + ".txt");
    if (!parked)
    {
        const fs::path failed = scratch.parent_path() / route.filename();
        std::ofstream(failed) << script;
        std::printf("routerecorder: %s left as it was; the failed run's script is %s\n", route.string().c_str(),
                    failed.string().c_str());
        return false;
    }
    const std::string header = RouteHeader(route, level);
    std::ofstream out(route);
    out << header << script;
    if (!out)
    {
        std::printf("routerecorder: %s cannot be written\n", route.string().c_str());
        return false;
    }
    std::printf("wrote %s\n", route.string().c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    Log::SetLevel(Log::Level::Warning);
    std::vector<int> levels;
    std::vector<std::string> extraPlans;
    std::string sourceDir = KB_DEFAULT_SOURCE_DIR;
    CLI::App cli{"Records the Industrial routes of tests/e2e/routes from their plans", "routerecorder"};
    cli.add_option("levels", levels, "Levels to record (1 to 25); all when none is given")
        ->check(CLI::Range(1, LEVEL_COUNT));
    cli.add_option("--plan", extraPlans, "More plans to record by name (industrial_levelNN_<what>)");
    cli.add_option("--source", sourceDir, "The repository: plans are read from and routes written into it")
        ->check(CLI::ExistingDirectory);
    CLI11_PARSE(cli, argc, argv);
    if (levels.empty() && extraPlans.empty())
        for (int level = 1; level <= LEVEL_COUNT; ++level)
            levels.push_back(level);

    const fs::path plans = fs::path(sourceDir) / "tools" / "routerecorder" / "plans";
    const fs::path scratch = fs::temp_directory_path() / ("kerbside-route-recorder-" + std::to_string(::getpid()));
    int failures = 0;
    for (int level : levels)
        failures += Record(test::IndustrialRouteFile(sourceDir, level).stem().string(), level, plans, sourceDir,
                           scratch / "save")
                        ? 0
                        : 1;
    for (const std::string& name : extraPlans)
    {
        int level = 0;
        if (std::sscanf(name.c_str(), "industrial_level%d", &level) != 1 || level < 1 || level > LEVEL_COUNT)
        {
            std::printf("routerecorder: --plan %s: the name starts with industrial_levelNN\n", name.c_str());
            ++failures;
            continue;
        }
        failures += Record(name, level, plans, sourceDir, scratch / "save") ? 0 : 1;
    }
    // The scripts of failed runs stay in the scratch folder for a look.
    std::error_code ignored;
    fs::remove_all(failures > 0 ? scratch / "save" : scratch, ignored);
    if (failures > 0)
        std::printf("routerecorder: %d of %zu routes not recorded\n", failures, levels.size() + extraPlans.size());
    return failures > 0 ? 1 : 0;
}
