// solve-levels [--map NAME]... [--level N]... [--car INDEX]... [--json] [--write-routes DIR] —
// proves parking levels solvable: boots each level headless from a fresh save and lets the
// autopilot plan a path into every place round what the level has built and drive it there
// through the on-screen controls. Without --map every parking map whose scene is built runs,
// then the driving tutorial (--map Tutorial: Industrial's tutorial layout from a fresh install,
// its steps answered as a player answers them) and free drive's courses (--map Free: each
// checkpoint course started from its challenge area and driven through its gates in order
// within the challenge's time; stunt tracks, which leave the ground plane, are rows marked not
// planned, no failure). --level picks levels of the parking maps and courses of Free; without
// it every one runs. Without --car the car a new player drives and the largest car. Prints a
// row per level and car (solved, time to park, path length, direction changes, smallest gap
// kept, planning and wall time), or the same as JSON. With --write-routes, each run of the new
// player's car writes what was pressed as a route (the e2e tests' input scripts) and replays it
// open-loop; a route that does not do the same is set aside (<route>.differs) and fails the
// run. --scheme wheel stores the on-screen wheel as the parking levels' control scheme, so the
// autopilot steers with a finger on the wheel (the arrows otherwise, and always in the tutorial
// and free drive). Exit status 0 only when every level asked for that can be planned was parked.
//
//   build/tools/solve-levels/solve-levels --map Industrial
//   build/tools/solve-levels/solve-levels --map NightCity --level 5 --car 0 --json
//   build/tools/solve-levels/solve-levels --map Industrial --car 30 --scheme wheel
//   build/tools/solve-levels/solve-levels --map Tutorial --map Free --car 30
//   build/tools/solve-levels/solve-levels --map BackStreet --level 5 --car 30 --write-routes tests/e2e/routes
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "FreeSolver.h"
#include "LevelSolver.h"
#include "TutorialSolver.h"
#include "controls/ControlButtons.h"
#include "data/ParkingMaps.h"
#include "menus/GameMode.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;
using namespace kb;

namespace {

/// Game seconds a level may take before it counts as not parked.
constexpr float LEVEL_GAME_SECONDS = 240.0f;
/// The name --map takes for the driving tutorial.
constexpr const char* TUTORIAL_NAME = "Tutorial";

/// Where a level's route is written in `folder`: the name the e2e tests read it by.
fs::path RouteFile(const fs::path& folder, const ParkingMap& map, int level)
{
    char name[64];
    std::snprintf(name, sizeof name, "%s_level%02d.txt", map.catalogueFolder, level);
    return folder / name;
}

nlohmann::json ToJson(const solve::LevelOutcome& o)
{
    return {{"map", o.map},           {"level", o.level},         {"course", o.course},
            {"car", o.car},           {"carId", o.carId},         {"planned", o.isPlanned},
            {"solved", o.isSolved},   {"places", o.places},       {"parkSeconds", o.parkSeconds},
            {"pathLength", o.pathLength}, {"cusps", o.cusps},     {"clearance", o.clearance},
            {"planSeconds", o.planSeconds}, {"plans", o.plans},   {"wallSeconds", o.wallSeconds},
            {"problem", o.problem},   {"route", o.route},         {"replay", o.replay}};
}

void PrintRow(const solve::LevelOutcome& o)
{
    const std::string level = o.level > 0 ? std::to_string(o.level) : "-";
    const char* parked = !o.isPlanned ? "-" : o.isSolved ? "yes" : "NO";
    // A run that never drove met no obstacle.
    char gap[16] = "-";
    if (o.clearance < 1e8f)
        std::snprintf(gap, sizeof gap, "%.2f", double(o.clearance));
    std::printf("%-11s %5s  %-5s %-6s %6d %8.1f %8.1f %5d %9s %8.1f %5d %7.1f  ", o.map.c_str(), level.c_str(),
                o.carId.c_str(), parked, o.places, o.parkSeconds, o.pathLength, o.cusps, gap, o.planSeconds * 1000.0,
                o.plans, o.wallSeconds);
    std::string notes = o.course;
    const std::string route = o.route.empty() ? o.replay : "route " + o.route + ": replayed " + o.replay;
    for (const std::string& note : {o.problem, route})
        if (!note.empty())
            notes += (notes.empty() ? "" : "; ") + note;
    std::printf("%s\n", notes.c_str());
    std::fflush(stdout);
}

/// A run's outcome counts against the exit status when it was planned and not parked, or its
/// route did not replay the same.
bool IsFailure(const solve::LevelOutcome& o)
{
    return (o.isPlanned && !o.isSolved) || (!o.route.empty() && o.replay != "same");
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
    std::string scheme = "arrows";
    CLI::App cli{"Lets the autopilot park every level asked for, headless, from a fresh save", "solve-levels"};
    cli.add_option("--map", mapNames,
                   std::string("Parking maps by scene name, ") + TUTORIAL_NAME + " or " + GameMode::FREE_SCENE +
                       " (every built map, the tutorial and free drive's courses when none is given)");
    cli.add_option("--level", levels,
                   std::string("Level numbers of the parking maps, course numbers of ") + GameMode::FREE_SCENE +
                       " (every one when none is given)");
    cli.add_option("--car", cars, "Car catalogue indices (the new player's and the largest when none is given)");
    cli.add_flag("--json", asJson, "Print the outcomes as one JSON array");
    cli.add_option("--write-routes", routeFolder,
                   "Write what the autopilot pressed in each run of the new player's car as a route "
                   "(<folder>_levelNN.txt, industrial_tutorial.txt) into this folder, and replay it to prove it "
                   "parks the same")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--scheme", scheme,
                   "The control scheme the parking levels are driven with: arrows (a fresh install's) or wheel")
        ->check(CLI::IsMember({"arrows", "wheel"}));
    CLI11_PARSE(cli, argc, argv);

    std::vector<const ParkingMap*> maps;
    const bool isEveryMap = mapNames.empty();
    bool isTutorialAsked = isEveryMap;
    bool isFreeAsked = isEveryMap;
    if (isEveryMap)
        for (const ParkingMap& map : ParkingMaps::ALL)
            maps.push_back(&map);
    for (const std::string& name : mapNames)
    {
        if (name == TUTORIAL_NAME)
        {
            isTutorialAsked = true;
            continue;
        }
        if (name == GameMode::FREE_SCENE)
        {
            isFreeAsked = true;
            continue;
        }
        const ParkingMap* map = ParkingMaps::ForScene(name);
        if (map == nullptr)
        {
            std::fprintf(stderr, "solve-levels: --map %s: not a parking map's scene name, %s or %s\n", name.c_str(),
                         TUTORIAL_NAME, GameMode::FREE_SCENE);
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
    std::vector<int> freeCourses;
    if (isFreeAsked)
    {
        auto courses = solve::FreeCourses();
        if (!courses)
        {
            std::fprintf(stderr, "solve-levels: %s\n", courses.error().c_str());
            return 2;
        }
        const int count = int(courses.value().size());
        for (int level : levels)
            if (level < 1 || level > count)
            {
                std::fprintf(stderr, "solve-levels: --level %d: %s has courses 1 to %d\n", level, GameMode::FREE_SCENE,
                             count);
                return 2;
            }
        freeCourses = levels;
        if (freeCourses.empty())
            for (int course = 1; course <= count; ++course)
                freeCourses.push_back(course);
    }
    if (cars.empty())
        cars = {-1, solve::LargestCar()};

    const fs::path scratch = fs::temp_directory_path() / ("kerbside-solve-levels-" + std::to_string(::getpid()));
    if (!asJson)
        std::printf("%-11s %5s  %-5s %-6s %6s %8s %8s %5s %9s %8s %5s %7s  %s\n", "map", "level", "car", "parked",
                    "places", "park s", "path m", "cusps", "gap m", "plan ms", "plans", "wall s", "notes");
    nlohmann::json all = nlohmann::json::array();
    int failures = 0, runs = 0, notPlanned = 0;
    auto report = [&](const solve::LevelOutcome& outcome) {
        ++runs;
        notPlanned += outcome.isPlanned ? 0 : 1;
        failures += IsFailure(outcome) ? 1 : 0;
        if (asJson)
            all.push_back(ToJson(outcome));
        else
            PrintRow(outcome);
    };
    auto request = [&](int car) {
        solve::SolveRequest asked;
        asked.car = car;
        asked.gameSeconds = LEVEL_GAME_SECONDS;
        return asked;
    };
    auto parkingRequest = [&](int car) {
        solve::SolveRequest asked = request(car);
        asked.scheme = scheme == "wheel" ? ControlButtons::SCHEME_STEERING : ControlButtons::SCHEME_ARROW;
        return asked;
    };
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
                solve::SolveRequest asked = parkingRequest(car);
                if (!routeFolder.empty())
                    asked.route = RouteFile(routeFolder, *map, level);
                const solve::LevelOutcome outcome = solve::SolveLevel(*map, level, asked, scratch);
                // Without --map, a map still being built is passed over; asked for, it fails.
                if (!outcome.isMapBuilt && isEveryMap)
                {
                    isMapBuilt = false;
                    if (!asJson)
                        std::printf("%-11s skipped: its scene has no parking level yet\n", map->sceneName);
                    break;
                }
                report(outcome);
            }
    }
    if (isTutorialAsked)
        for (int car : cars)
        {
            solve::SolveRequest asked = request(car);
            if (!routeFolder.empty())
                asked.route = fs::path(routeFolder) / "industrial_tutorial.txt";
            report(solve::SolveTutorial(asked, scratch));
        }
    if (isFreeAsked)
        for (int car : cars)
            for (const solve::LevelOutcome& outcome :
                 solve::SolveFreeCourses(freeCourses, request(car), routeFolder, scratch))
                report(outcome);
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    if (asJson)
        std::printf("%s\n", all.dump(2).c_str());
    else
        std::printf("%d of %d runs parked%s\n", runs - notPlanned - failures, runs - notPlanned,
                    notPlanned > 0 ? (", " + std::to_string(notPlanned) + " not planned").c_str() : "");
    return failures == 0 && runs > 0 ? 0 : 1;
}
