#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace kb {

/// The player's car templates in catalogue order (data asset "catalogue/PlayerCars.json"):
/// `cars[i]` is the id of the car template of catalogue slot i, built from
/// "cars/<id>.json" by the vehicle package. Every mode spawns `cars[ownedCarIndex]`.
struct PlayerCars
{
    static constexpr const char* ASSET = "catalogue/PlayerCars.json";

    std::vector<std::string> cars;

    /// Reads and validates the asset: ids are 1..64 characters of [a-z0-9_-] (they become file
    /// names) and unique.
    static Result<PlayerCars> Load(const std::filesystem::path& file);
    /// The ids "car00", "car01", ... for `count` cars.
    static PlayerCars Fallback(int count);
    static bool IsValidId(std::string_view id);
};

}  // namespace kb
