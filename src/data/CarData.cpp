#include "data/CarData.h"

#include <nlohmann/json.hpp>

#include "platform/core/JsonFieldReader.h"

namespace kb {

Result<CarData> CarData::Load(const std::filesystem::path& file)
{
    Result<nlohmann::json> document = JsonFieldReader::Load(file);
    if (!document)
        return Result<CarData>::Fail(document.error());
    const JsonFieldReader root(document.value(), file.string());
    const JsonFieldReader slots = root.Field("carDataSlots");
    slots.NonEmptyList();
    CarData data;
    for (std::size_t i = 0; i < slots.size(); ++i)
    {
        const JsonFieldReader entry = slots.Element(i);
        CarDataSlots slot;
        entry.Field("carName").NonEmptyText(slot.carName);
        entry.Field("carPrice").Int(slot.carPrice, 0, MAX_PRICE);
        entry.Field("isCarUnlocked").Bool(slot.isCarUnlocked);
        entry.Field("carPower").Int(slot.carPower, 0, MAX_RATING);
        entry.Field("carHandling").Int(slot.carHandling, 0, MAX_RATING);
        entry.Field("carBraking").Int(slot.carBraking, 0, MAX_RATING);
        data.carDataSlots.push_back(std::move(slot));
    }
    if (!root.ok())
        return Result<CarData>::Fail(root.error());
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
