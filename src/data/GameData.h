#pragma once

#include <array>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "data/ParkingMaps.h"
#include "platform/core/Result.h"

namespace kb {

/// The saved record of the player's progress, kept in the save file as one JSON object whose
/// members are these fields by name, in this order; each map's counter and open flag are
/// members named by its ParkingMaps row ("unlockedIndustrial", ..., then "isUnlockedNightCity",
/// ...), all counters before all flags.
struct GameData
{
    std::string carStrings;         ///< one character per catalogue slot: '1' owned, '0' not
    int ownedCarIndex = 0;          ///< catalogue index of the car the player drives
    int playerMoney = 0;            ///< coins
    /// Per map, in ParkingMaps order: the highest open level number.
    std::array<int, ParkingMaps::COUNT> unlocked{};
    /// Per map, in ParkingMaps order: the map is open (kept only for maps with an open flag).
    std::array<bool, ParkingMaps::COUNT> isUnlocked{};

    nlohmann::ordered_json ToJson() const;
    /// Reads a record: missing members keep their defaults, unknown members are ignored; a
    /// member of the wrong type (or an integer outside int range) fails naming the field.
    static Result<GameData> FromJson(const nlohmann::ordered_json& json);

    bool operator==(const GameData&) const = default;
};

}  // namespace kb
