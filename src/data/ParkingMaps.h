#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "data/Enums.h"
#include "platform/render/Color.h"

namespace kb {

/// What differs between the parking maps: one row each. The level managers, the save record,
/// the spawn manager and the level-select lists all read their map's row, so a new map is a
/// row of ParkingMaps::ALL, a scene builder registered under its scene name, and its assets.
struct ParkingMap
{
    Enums::GameModes code;         ///< GameMode's current-map value and the continue-offer timer's code; the row's index
    const char* sceneName;         ///< the level scene, loaded by this name
    int levelCount;                ///< levels 1..levelCount; the last shows "-" as next level
    const char* catalogueFolder;   ///< under assets/levels/: catalogue.json and its layouts
    const char* progressionArea;   ///< analytics progression area of the map's levels
    const char* unlockedField;     ///< save-record member holding the highest open level number
    const char* isUnlockedField;   ///< save-record member of the open flag; null: always open
    bool hasTutorial;              ///< a fresh install plays the driving tutorial in catalogue entry 0
    Color levelListTint;           ///< level-select cells other than the selected open level
    bool headlightsOnAtStart = false;  ///< the player's headlights are on when a level starts (night maps)

    /// The row's place in ParkingMaps::ALL and in every per-map array.
    constexpr std::size_t index() const { return std::size_t(code); }
};

struct ParkingMaps
{
    /// The rows in map-code order. A map with an open flag opens once the map before it has
    /// its level counter past SaveManager::MAP_UNLOCK_AFTER.
    static constexpr std::array<ParkingMap, 3> ALL = {{
        {.code = Enums::GameModes::Industrial,
         .sceneName = "Industrial",
         .levelCount = 25,
         .catalogueFolder = "industrial",
         .progressionArea = "mode_industrial",
         .unlockedField = "unlockedIndustrial",
         .isUnlockedField = nullptr,
         .hasTutorial = true,
         .levelListTint = Color::FromBytes(255, 255, 255, 140)},
        {.code = Enums::GameModes::NightCity,
         .sceneName = "NightCity",
         .levelCount = 25,
         .catalogueFolder = "nightcity",
         .progressionArea = "mode_night",
         .unlockedField = "unlockedNightCity",
         .isUnlockedField = "isUnlockedNightCity",
         .hasTutorial = false,
         .levelListTint = Color::FromBytes(255, 100, 100, 140),
         .headlightsOnAtStart = true},
        {.code = Enums::GameModes::BackStreet,
         .sceneName = "BackStreet",
         .levelCount = 20,
         .catalogueFolder = "backstreet",
         .progressionArea = "mode_backstreet",
         .unlockedField = "unlockedBackStreet",
         .isUnlockedField = "isUnlockedBackStreet",
         .hasTutorial = false,
         .levelListTint = Color::FromBytes(255, 255, 255, 140)},
    }};
    static constexpr std::size_t COUNT = ALL.size();

    /// The selected open level's cell in every map's level-select list.
    static constexpr Color LEVEL_LIST_SELECTED_TINT = Color::FromBytes(0, 200, 255, 200);

    /// The row of `code`; a code the table does not hold reaches its last map.
    static constexpr const ParkingMap& Of(Enums::GameModes code)
    {
        const std::size_t index = std::size_t(code);
        return index < COUNT ? ALL[index] : ALL[COUNT - 1];
    }
    /// The map whose level scene is `sceneName`; null for any other scene.
    static constexpr const ParkingMap* ForScene(std::string_view sceneName)
    {
        for (const ParkingMap& map : ALL)
            if (sceneName == map.sceneName)
                return &map;
        return nullptr;
    }
    /// The map whose counter opens `map`: the one before it; null for the first.
    static constexpr const ParkingMap* OpenedBy(const ParkingMap& map)
    {
        return map.index() > 0 && map.index() < COUNT ? &ALL[map.index() - 1] : nullptr;
    }
};

static_assert(
    [] {
        for (std::size_t i = 0; i < ParkingMaps::COUNT; ++i)
            if (ParkingMaps::ALL[i].index() != i)
                return false;
        return true;
    }(),
    "a parking map's row index is its code");

}  // namespace kb
