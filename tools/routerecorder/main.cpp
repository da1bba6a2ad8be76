// routerecorder [--map MAP] [LEVEL...] — records the routes the e2e tests play of one parking
// map (Industrial unless --map names another; tests/e2e/routes/<folder>_levelNN.txt, the folder
// being the map's catalogue folder): boots each level headless from a fresh save, drives the
// car a new player gets along the level's plan (plans/<folder>_levelNN.plan, written by
// plans/make_plans.py for Industrial, plans/make_nightcity.py for NightCity and
// plans/make_backstreet.py for BackStreet) through the
// on-screen controls, and writes every press as a script line. Without levels it records all
// of the map's. Record again when the car's handling or a layout changes:
//
//   build/tools/routerecorder/routerecorder 7 9
//   build/tools/routerecorder/routerecorder --map NightCity 1 5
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
#include "data/ParkingMaps.h"
#include "menus/GameMode.h"
#include "parking/GameManagers.h"
#include "platform/core/Log.h"
#include "support/FreshIndustrialGame.h"
#include "support/HeadlessGame.h"

namespace fs = std::filesystem;
using namespace kb;

namespace {

/// The comment lines at the top of an existing route (its description), or the standard ones.
std::string RouteHeader(const fs::path& route, const ParkingMap& map, int level)
{
    std::ifstream in(route);
    std::string header, line;
    while (std::getline(in, line) && !line.empty() && line[0] == '#')
        header += line + "\n";
    if (!header.empty())
        return header;
    return "# " + std::string(map.sceneName) + " level " + std::to_string(level) + " with the car a new player drives.\n"
           "# Recorded by following a planned path; times are seconds from the start of the run, pedals\n"
           "# and arrows are held between press and release, and the gear selector is dragged from its\n"
           "# middle (R) up to P or down to D.\n";
}

/// Records one plan of `level` (plans/<name>.plan into tests/e2e/routes/<name>.txt); false (the
/// reason printed) when the plan is bad or the run did not end as the plan says.
bool Record(const ParkingMap& map, const std::string& name, int level, const fs::path& plans,
            const fs::path& sourceDir, const fs::path& scratch)
{
    auto legs = routes::LoadPlan((plans / (name + ".plan")).string());
    if (!legs)
    {
        std::printf("routerecorder: %s\n", legs.error().c_str());
        return false;
    }
    std::printf("%s level %d\n", map.sceneName, level);
    std::string script;
    bool parked = false;
    {
        test::HeadlessGame game(test::FreshMapOptions(scratch, map.sceneName, level, true));
        if (!game.ok() || ParkingLevelManager::InstanceOf(map.code) == nullptr)
        {
            std::printf("routerecorder: level %d did not boot: %s\n", level,
                        game.ok() ? "no level manager of the map" : game.bootError().c_str());
            return false;
        }
        routes::RouteRecorder recorder(game, *ParkingLevelManager::InstanceOf(map.code));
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
    const std::string header = RouteHeader(route, map, level);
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
    std::string mapName = ParkingMaps::Of(Enums::GameModes::Industrial).sceneName;
    CLI::App cli{"Records the routes of tests/e2e/routes of one parking map from their plans", "routerecorder"};
    cli.add_option("levels", levels, "Levels to record; all of the map's when none is given");
    std::string mapNames;
    for (const ParkingMap& map : ParkingMaps::ALL)
        mapNames += std::string(mapNames.empty() ? "" : ", ") + map.sceneName;
    cli.add_option("--map", mapName,
                   "The parking map by its scene name (" + mapNames + "); " + GameMode::FREE_SCENE +
                       " has no levels: its routes, tests/e2e/routes/free_*.txt, are written by hand");
    cli.add_option("--plan", extraPlans, "More plans to record by name (<folder>_levelNN_<what>)");
    cli.add_option("--source", sourceDir, "The repository: plans are read from and routes written into it")
        ->check(CLI::ExistingDirectory);
    CLI11_PARSE(cli, argc, argv);
    const ParkingMap* found = ParkingMaps::ForScene(mapName);
    if (found == nullptr && mapName == GameMode::FREE_SCENE)
    {
        std::printf("routerecorder: --map %s: free drive has no levels to record; its routes are written by hand\n",
                    mapName.c_str());
        return 2;
    }
    if (found == nullptr)
    {
        std::printf("routerecorder: --map %s: not a parking map's scene name\n", mapName.c_str());
        return 2;
    }
    const ParkingMap& map = *found;
    for (int level : levels)
        if (level < 1 || level > map.levelCount)
        {
            std::printf("routerecorder: level %d: %s has levels 1 to %d\n", level, map.sceneName, map.levelCount);
            return 2;
        }
    if (levels.empty() && extraPlans.empty())
        for (int level = 1; level <= map.levelCount; ++level)
            levels.push_back(level);

    const fs::path plans = fs::path(sourceDir) / "tools" / "routerecorder" / "plans";
    const fs::path scratch = fs::temp_directory_path() / ("kerbside-route-recorder-" + std::to_string(::getpid()));
    int failures = 0;
    for (int level : levels)
        failures += Record(map, test::MapRouteFile(sourceDir, map.catalogueFolder, level).stem().string(), level, plans,
                           sourceDir, scratch / "save")
                        ? 0
                        : 1;
    for (const std::string& name : extraPlans)
    {
        int level = 0;
        const std::string prefix = std::string(map.catalogueFolder) + "_level";
        if (name.rfind(prefix, 0) != 0 || std::sscanf(name.c_str() + prefix.size(), "%d", &level) != 1 || level < 1 ||
            level > map.levelCount)
        {
            std::printf("routerecorder: --plan %s: the name starts with %sNN\n", name.c_str(), prefix.c_str());
            ++failures;
            continue;
        }
        failures += Record(map, name, level, plans, sourceDir, scratch / "save") ? 0 : 1;
    }
    // The scripts of failed runs stay in the scratch folder for a look.
    std::error_code ignored;
    fs::remove_all(failures > 0 ? scratch / "save" : scratch, ignored);
    if (failures > 0)
        std::printf("routerecorder: %d of %zu routes not recorded\n", failures, levels.size() + extraPlans.size());
    return failures > 0 ? 1 : 0;
}
