#include "data/CarCatalogue.h"

#include <memory>

#include "platform/core/Log.h"
#include "platform/core/Session.h"
#include "platform/storage/AssetDirectory.h"

namespace kb {

namespace {

constexpr const char* LOG = "catalogue";

/// The catalogue of this engine run (a new run reads the assets again).
struct SharedCatalogue
{
    std::unique_ptr<CarCatalogue> catalogue;
};

// Returns the slot by reference so that callers can both test it for null and fill it.
std::unique_ptr<CarCatalogue>& SharedSlot() { return Session::Get<SharedCatalogue>().catalogue; }

}  // namespace

CarCatalogue CarCatalogue::Load(const std::filesystem::path& assetFolder)
{
    CarCatalogue catalogue;
    // The fallback text goes to the log only; the problems list gets the bare message.
    auto report = [&](const std::string& problem, const char* fallback) {
        Log::Error(LOG, problem + "; " + fallback);
        catalogue.problems.push_back(problem);
    };

    Result<CarData> carData = CarData::Load(assetFolder / CarData::ASSET);
    if (carData)
        catalogue.carData = std::move(carData).value();
    else
    {
        report(carData.error(), "using a stand-in catalogue of 32 cars that cannot be bought");
        catalogue.carData = CarData::Fallback(GARAGE_SIZE);
    }
    const int count = int(catalogue.carData.carDataSlots.size());
    const std::string countText = std::to_string(count);

    Result<PlayerCars> playerCars = PlayerCars::Load(assetFolder / PlayerCars::ASSET);
    // A readable asset of the wrong length is turned into a failure, so one branch below handles
    // both cases. Without this, a valid catalogue index could run past the end of cars.
    if (playerCars && int(playerCars.value().cars.size()) != count)
        playerCars = Result<PlayerCars>::Fail((assetFolder / PlayerCars::ASSET).string() + ": cars: has " +
                                              std::to_string(playerCars.value().cars.size()) +
                                              " entries, the car catalogue has " + countText);
    if (playerCars)
        catalogue.playerCars = std::move(playerCars).value();
    else
    {
        report(playerCars.error(), "using the templates car00.. in catalogue order");
        catalogue.playerCars = PlayerCars::Fallback(count);
    }

    Result<CarVideoData> videos = CarVideoData::Load(assetFolder / CarVideoData::ASSET);
    if (videos && int(videos.value().carInfos.size()) != count)
        videos = Result<CarVideoData>::Fail((assetFolder / CarVideoData::ASSET).string() + ": carInfos: has " +
                                            std::to_string(videos.value().carInfos.size()) +
                                            " entries, the car catalogue has " + countText);
    if (videos)
        catalogue.carVideoData = std::move(videos).value();
    else
    {
        report(videos.error(), "using 10 videos per car");
        catalogue.carVideoData = CarVideoData::Fallback(count);
    }
    return catalogue;
}

const CarCatalogue& CarCatalogue::Shared()
{
    if (!SharedSlot())
        SharedSlot() = std::make_unique<CarCatalogue>(Load(AssetDirectory::Path()));
    return *SharedSlot();
}

void CarCatalogue::SetShared(CarCatalogue catalogue)
{
    // Destroys the previous catalogue, so references obtained earlier from Shared() must not be
    // used after this.
    SharedSlot() = std::make_unique<CarCatalogue>(std::move(catalogue));
}

}  // namespace kb
