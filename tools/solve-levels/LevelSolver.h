#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "RunTrace.h"
#include "data/ParkingMaps.h"

namespace kb {
class ParkingAutopilot;
namespace test {
class HeadlessGame;
}
}  // namespace kb

namespace kb::solve {

/// How one level (or course) went with one car.
struct LevelOutcome
{
    std::string map;
    int level = 0;
    std::string course;        ///< a course's name where a level number does not say it
    int car = 0;               ///< catalogue index
    std::string carId;
    bool isMapBuilt = true;    ///< false: the map's scene has no parking level yet
    bool isPlanned = true;     ///< false: out of the planner's reach (not a failure)
    bool isSolved = false;
    int places = 0;
    float parkSeconds = 0.0f;  ///< game seconds until the last place was taken
    float pathLength = 0.0f;   ///< metres, first plans of every place
    int cusps = 0;             ///< direction changes, first plans of every place
    float clearance = 1e9f;    ///< metres, smallest gap the real car kept to any obstacle
    double planSeconds = 0.0;  ///< wall time of every plan
    int plans = 0;
    double wallSeconds = 0.0;  ///< wall time of the whole run
    std::string problem;
    std::string route;         ///< the route written from the run; empty: none
    std::string replay;        ///< how the written route replayed: "same" or the difference
};

/// What a solve run is asked to do besides driving.
struct SolveRequest
{
    int car = -1;                ///< catalogue index; -1: the new player's
    float gameSeconds = 240.0f;  ///< game seconds the run may take
    /// Where to write what the autopilot pressed as a route (then replayed to prove it);
    /// empty: nothing written. Only a run with the new player's car writes one: a route
    /// replays from a fresh save, which drives that car.
    std::filesystem::path route;
    /// The control scheme the fresh save stores (ControlButtons::SCHEME_*): the autopilot
    /// steers with it, and a written route replays with it.
    int scheme = 0;
};

/// Boots `level` of `map` headless from a fresh save in `scratch`, puts the asked car on it
/// and lets the autopilot park it in every place.
LevelOutcome SolveLevel(const ParkingMap& map, int level, const SolveRequest& request,
                        const std::filesystem::path& scratch);

/// Boots `level` of `map` from a fresh save in `scratch` (the tutorial unseen when
/// `tutorialSeen` is false), plays the route at `route` open-loop for `trace.frames()` frames
/// and compares what it did with `trace`: empty when the same, else the first difference.
std::string ReplayRoute(const ParkingMap& map, int level, bool tutorialSeen, const std::filesystem::path& route,
                        const RunTrace& trace, const std::filesystem::path& scratch, int scheme = 0);

/// `outcome` with its problem (empty: none) and the wall time since `began`.
LevelOutcome Finished(LevelOutcome& outcome, std::string problem, std::chrono::steady_clock::time_point began);
/// Puts car `car` (-1: leaves the fresh save's) on the booted level: chosen in memory and
/// the scene built again. Returns the car the fresh save drives.
int ChooseCar(test::HeadlessGame& game, int car);
/// Adds what `autopilot` measured (path, direction changes, plans, smallest gap) to `outcome`.
void AddFigures(const ParkingAutopilot& autopilot, LevelOutcome& outcome);

/// Replays `route` as ReplayRoute does: "same" when it did as `trace`, else the difference,
/// the route then renamed to <route>.differs.
std::string KeepRouteIfReplayed(const ParkingMap& map, int level, bool tutorialSeen, const std::filesystem::path& route,
                                const RunTrace& trace, const std::filesystem::path& scratch, int scheme = 0);

/// The catalogue index of the longest car of the game.
int LargestCar();

/// The header of a route solve-levels writes: what it drives and how to write it again.
std::string RouteHeader(const std::string& what, const std::string& command);

}  // namespace kb::solve
