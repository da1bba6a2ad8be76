#include "data/CarData.h"

#include "data/AssetReader.h"

namespace kb {

Result<CarData> CarData::Load(const std::filesystem::path& file)
{
    AssetReader reader(file);
    Result<nlohmann::json> json = reader.Load();
    if (!json)
        return Result<CarData>::Fail(json.error());
    CarData data;
    const nlohmann::json* slots = nullptr;
    if (!reader.Array(json.value(), "", "carDataSlots", slots))
        return Result<CarData>::Fail(reader.error());
    if (slots->empty())
        return Result<CarData>::Fail(file.string() + ": carDataSlots: is empty");
    for (std::size_t i = 0; i < slots->size(); ++i)
    {
        const nlohmann::json& entry = (*slots)[i];
        std::string where = AssetReader::Element("carDataSlots", i);
        CarDataSlots slot;
        bool ok = reader.Text(entry, where, "carName", slot.carName) &&
                  reader.Int(entry, where, "carPrice", 0, MAX_PRICE, slot.carPrice) &&
                  reader.Bool(entry, where, "isCarUnlocked", slot.isCarUnlocked) &&
                  reader.Int(entry, where, "carPower", 0, MAX_RATING, slot.carPower) &&
                  reader.Int(entry, where, "carHandling", 0, MAX_RATING, slot.carHandling) &&
                  reader.Int(entry, where, "carBraking", 0, MAX_RATING, slot.carBraking);
        if (!ok)
            return Result<CarData>::Fail(reader.error());
        data.carDataSlots.push_back(std::move(slot));
    }
    return Result<CarData>::Ok(std::move(data));
}

CarData CarData::Fallback(int count)
{
    CarData data;
    for (int i = 0; i < count; ++i)
    {
        CarDataSlots slot;
        slot.carName = "car_" + std::to_string(i);
        // Out of reach: a broken catalogue must not let coins buy cars at a wrong price.
        slot.carPrice = MAX_PRICE;
        slot.isCarUnlocked = i >= count - 2;
        slot.carPower = slot.carHandling = slot.carBraking = 50;
        data.carDataSlots.push_back(std::move(slot));
    }
    return data;
}

}  // namespace kb
