#pragma once

#include <filesystem>
#include <string>

#include "data/ParkingMaps.h"

namespace kb::solve {

/// How one level went with one car.
struct LevelOutcome
{
    std::string map;
    int level = 0;
    int car = 0;               ///< catalogue index
    std::string carId;
    bool isMapBuilt = true;    ///< false: the map's scene has no parking level yet
    bool isSolved = false;
    int places = 0;
    float parkSeconds = 0.0f;  ///< game seconds until the last place was taken
    float pathLength = 0.0f;   ///< metres, first plans of every place
    int cusps = 0;             ///< direction changes, first plans of every place
    float clearance = 0.0f;    ///< metres, smallest gap the real car kept to any obstacle
    double planSeconds = 0.0;  ///< wall time of every plan
    int plans = 0;
    double wallSeconds = 0.0;  ///< wall time of the whole run
    std::string problem;
};

/// Boots `level` of `map` headless from a fresh save in `scratch`, puts car `car` (-1: the
/// new player's) on it and lets the autopilot park it in every place, within `gameSeconds`.
LevelOutcome SolveLevel(const ParkingMap& map, int level, int car, const std::filesystem::path& scratch,
                        float gameSeconds);

/// The catalogue index of the longest car of the game.
int LargestCar();

}  // namespace kb::solve
