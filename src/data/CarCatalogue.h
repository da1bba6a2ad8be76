#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/CarData.h"
#include "data/CarVideoData.h"
#include "data/PlayerCars.h"

namespace kb {

/// The three car assets, loaded and checked together at start: the catalogue, the car
/// templates and the videos per car, all in catalogue order and of the same length.
struct CarCatalogue
{
    /// Cars in the garage; the size of the stand-in catalogue when the asset is unusable.
    static constexpr int GARAGE_SIZE = 32;

    CarData carData;
    PlayerCars playerCars;
    CarVideoData carVideoData;
    /// One message per asset that was unusable and replaced by its stand-in (empty: all good).
    std::vector<std::string> problems;

    /// Loads the assets below `assetFolder`. Never fails: an unusable asset is logged as an
    /// error naming the file and field and replaced by its stand-in, so the game still starts
    /// and the player's save is kept.
    static CarCatalogue Load(const std::filesystem::path& assetFolder);

    /// The catalogue of this engine run, loaded from AssetDirectory on first use.
    static const CarCatalogue& Shared();
    /// Replaces the shared catalogue for this engine run (tests, tools).
    static void SetShared(CarCatalogue catalogue);
};

}  // namespace kb
