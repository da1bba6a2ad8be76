#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/ParkingMaps.h"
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

/// The combined catalogue of the spawn manager, one level list per map: a map with the
/// driving tutorial (Industrial) is indexed by level number (entry 0 the tutorial), the others
/// (NightCity, BackStreet) by level number - 1.
struct LevelData
{
    ObjectTemplate finishObject;
    std::vector<ObjectTemplate> levelCars;
    std::array<std::vector<Levels>, ParkingMaps::COUNT> levelsByMap;  ///< in ParkingMaps order

    std::vector<Levels>& LevelsOf(Enums::GameModes map) { return levelsByMap[ParkingMaps::Of(map).index()]; }
    const std::vector<Levels>& LevelsOf(Enums::GameModes map) const
    {
        return levelsByMap[ParkingMaps::Of(map).index()];
    }
};

}  // namespace kb
