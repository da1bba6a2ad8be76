#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Result.h"

namespace kb {

/// The saved record of the player's progress, kept in the save file as one JSON object whose
/// members are these fields by name, in this order.
struct GameData
{
    std::string carStrings;         ///< one character per catalogue slot: '1' owned, '0' not
    int ownedCarIndex = 0;          ///< catalogue index of the car the player drives
    int playerMoney = 0;            ///< coins
    int unlockedIndustrial = 0;     ///< highest open level number on Industrial
    int unlockedNightCity = 0;      ///< highest open level number on NightCity
    int unlockedBackStreet = 0;     ///< highest open level number on BackStreet
    bool isUnlockedNightCity = false;
    bool isUnlockedBackStreet = false;

    nlohmann::ordered_json ToJson() const;
    /// Reads a record: missing members keep their defaults, unknown members are ignored; a
    /// member of the wrong type (or an integer outside int range) fails naming the field.
    static Result<GameData> FromJson(const nlohmann::ordered_json& json);

    bool operator==(const GameData&) const = default;
};

}  // namespace kb
