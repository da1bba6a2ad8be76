#pragma once

#include <filesystem>
#include <vector>

#include "data/CarDataSlots.h"
#include "platform/core/Result.h"

namespace kb {

/// The car catalogue (data asset "catalogue/CarData.json"): one slot per car in catalogue
/// order. Catalogue indices also index PlayerCars::cars and CarVideoData::carInfos.
struct CarData
{
    static constexpr const char* ASSET = "catalogue/CarData.json";
    static constexpr int MAX_RATING = 100;
    static constexpr int MAX_PRICE = 100000000;

    std::vector<CarDataSlots> carDataSlots;

    /// Reads and validates the asset; the message names the file and the field.
    static Result<CarData> Load(const std::filesystem::path& file);
    /// A stand-in when the asset is unusable: `count` slots named "car_<i>", priced out of
    /// reach, the last two owned (as the authored catalogue has it).
    static CarData Fallback(int count);
};

}  // namespace kb
