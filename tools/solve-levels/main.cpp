// solve-levels [--map NAME]... [--level N]... [--car INDEX]... [--json] — proves parking levels
// solvable: boots each level headless from a fresh save and lets the autopilot plan a path into
// every place round what the level has built and drive it there through the on-screen
// controls. Without --map every parking map whose scene is built runs; without --level every
// level of each; without --car the car a new player drives and the largest car. Prints a row
// per level and car (solved, time to park, path length, direction changes, smallest gap kept,
// planning and wall time), or the same as JSON. Exit status 0 only when every level asked for
// was parked.
//
//   build/tools/solve-levels/solve-levels --map Industrial
//   build/tools/solve-levels/solve-levels --map NightCity --level 5 --car 0 --json
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "LevelSolver.h"
#include "data/ParkingMaps.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;
using namespace kb;

namespace {

/// Game seconds a level may take before it counts as not parked.
constexpr float LEVEL_GAME_SECONDS = 240.0f;

/// Where a level's route is written in `folder`: the name the e2e tests read it by.
fs::path RouteFile(const fs::path& folder, const ParkingMap& map, int level)
{
    char name[64];
    std::snprintf(name, sizeof name, "%s_level%02d.txt", map.catalogueFolder, level);
    return folder / name;
}

nlohmann::json ToJson(const solve::LevelOutcome& o)
{
    return {{"map", o.map},           {"level", o.level},         {"car", o.car},
            {"carId", o.carId},       {"solved", o.isSolved},     {"places", o.places},
            {"parkSeconds", o.parkSeconds}, {"pathLength", o.pathLength}, {"cusps", o.cusps},
            {"clearance", o.clearance}, {"planSeconds", o.planSeconds}, {"plans", o.plans},
            {"wallSeconds", o.wallSeconds}, {"problem", o.problem}, {"route", o.route},
            {"replay", o.replay}};
}

void PrintRow(const solve::LevelOutcome& o)
{
    std::printf("%-11s %5d  %-5s %-6s %6d %8.1f %8.1f %5d %9.2f %8.1f %5d %7.1f  %s", o.map.c_str(), o.level,
                o.carId.c_str(), o.isSolved ? "yes" : "NO", o.places, o.parkSeconds, o.pathLength, o.cusps,
                o.clearance, o.planSeconds * 1000.0, o.plans, o.wallSeconds, o.problem.c_str());
    if (!o.route.empty() || !o.replay.empty())
        std::printf("%sroute %s: replayed %s", o.problem.empty() ? "" : "; ", o.route.c_str(), o.replay.c_str());
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    Log::SetLevel(Log::Level::Warning);
    std::vector<std::string> mapNames;
    std::vector<int> levels;
    std::vector<int> cars;
    bool asJson = false;
    std::string routeFolder;
    CLI::App cli{"Lets the autopilot park every level asked for, headless, from a fresh save", "solve-levels"};
    cli.add_option("--map", mapNames, "Parking maps by scene name (every built one when none is given)");
    cli.add_option("--level", levels, "Level numbers (every level of each map when none is given)");
    cli.add_option("--car", cars, "Car catalogue indices (the new player's and the largest when none is given)");
    cli.add_flag("--json", asJson, "Print the outcomes as one JSON array");
    cli.add_option("--write-routes", routeFolder,
                   "Write what the autopilot pressed in each run of the new player's car as a route "
                   "(<folder>_levelNN.txt) into this folder, and replay it to prove it parks the same")
        ->check(CLI::ExistingDirectory);
    CLI11_PARSE(cli, argc, argv);

    std::vector<const ParkingMap*> maps;
    const bool isEveryMap = mapNames.empty();
    if (isEveryMap)
        for (const ParkingMap& map : ParkingMaps::ALL)
            maps.push_back(&map);
    for (const std::string& name : mapNames)
    {
        const ParkingMap* map = ParkingMaps::ForScene(name);
        if (map == nullptr)
        {
            std::fprintf(stderr, "solve-levels: --map %s: not a parking map's scene name\n", name.c_str());
            return 2;
        }
        maps.push_back(map);
    }
    for (const ParkingMap* map : maps)
        for (int level : levels)
            if (level < 1 || level > map->levelCount)
            {
                std::fprintf(stderr, "solve-levels: --level %d: %s has levels 1 to %d\n", level, map->sceneName,
                             map->levelCount);
                return 2;
            }
    if (cars.empty())
        cars = {-1, solve::LargestCar()};

    const fs::path scratch = fs::temp_directory_path() / ("kerbside-solve-levels-" + std::to_string(::getpid()));
    if (!asJson)
        std::printf("%-11s %5s  %-5s %-6s %6s %8s %8s %5s %9s %8s %5s %7s  %s\n", "map", "level", "car", "parked",
                    "places", "park s", "path m", "cusps", "gap m", "plan ms", "plans", "wall s", "problem");
    nlohmann::json all = nlohmann::json::array();
    int unsolved = 0, runs = 0;
    for (const ParkingMap* map : maps)
    {
        std::vector<int> mapLevels = levels;
        if (mapLevels.empty())
            for (int level = 1; level <= map->levelCount; ++level)
                mapLevels.push_back(level);
        bool isMapBuilt = true;
        for (int level : mapLevels)
            for (int car : cars)
            {
                if (!isMapBuilt)
                    break;
                solve::SolveRequest request;
                request.car = car;
                request.gameSeconds = LEVEL_GAME_SECONDS;
                if (!routeFolder.empty())
                    request.route = RouteFile(routeFolder, *map, level);
                const solve::LevelOutcome outcome = solve::SolveLevel(*map, level, request, scratch);
                // Without --map, a map still being built is passed over; asked for, it fails.
                if (!outcome.isMapBuilt && isEveryMap)
                {
                    isMapBuilt = false;
                    if (!asJson)
                        std::printf("%-11s skipped: its scene has no parking level yet\n", map->sceneName);
                    break;
                }
                ++runs;
                const bool isReplayWrong = !outcome.route.empty() && outcome.replay != "same";
                unsolved += outcome.isSolved && !isReplayWrong ? 0 : 1;
                if (asJson)
                    all.push_back(ToJson(outcome));
                else
                    PrintRow(outcome);
            }
    }
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    if (asJson)
        std::printf("%s\n", all.dump(2).c_str());
    else
        std::printf("%d of %d runs parked\n", runs - unsolved, runs);
    return unsolved == 0 && runs > 0 ? 0 : 1;
}
