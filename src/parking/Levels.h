#pragma once

#include <string>
#include <vector>

#include "platform/core/ObjectTemplate.h"

namespace kb {

/// One level of a map: its prize and its layout.
struct Levels
{
    std::string levelName = "1";  ///< carried with the record, not read by the build
    int levelPrize = 0;           ///< coins paid when the level is finished
    ObjectTemplate levelPrefab;   ///< the layout: the map's props for the level plus markers
};

/// A map's level catalogue: entry k is level k (entry 0 of Industrial is the tutorial).
struct LevelDataNew
{
    ObjectTemplate finishObject;  ///< the finish marker with its two triggers and its arrow
    std::vector<Levels> levels;
};

/// A map's parked-car models that layouts place with LevelCar markers.
struct LevelCarData
{
    std::vector<ObjectTemplate> levelCars;
};

/// The combined catalogue of the spawn manager: Industrial is indexed by level number
/// (entry 0 the tutorial), NightCity and BackStreet by level number - 1.
struct LevelData
{
    ObjectTemplate finishObject;
    std::vector<ObjectTemplate> levelCars;
    std::vector<Levels> industrialLevels;
    std::vector<Levels> nightCityLevels;
    std::vector<Levels> backStreetLevels;
};

}  // namespace kb
