/*
 * Builds the list of car slots either from a JSON asset, through a callback given to
 * JsonFieldReader that reads and range-checks each entry, or from a plain count when no usable
 * asset exists. Both append slots in index order, which other per-car lists rely on.
 */
#include "data/CarData.h"

#include "platform/core/JsonFieldReader.h"

namespace kb {

Result<CarData> CarData::Load(const std::filesystem::path& file)
{
    return JsonFieldReader::ReadFile<CarData>(file, [](const JsonFieldReader& root, CarData& data) {
        const JsonFieldReader slots = root.Field("carDataSlots");
        slots.NonEmptyList();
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
    });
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
        // With a count of 32, slots 30 and 31 are owned; with a count of 2 or less, every slot is.
        slot.isCarUnlocked = i >= count - 2;
        // Equal mid-scale ratings, inside the 0..MAX_RATING range that Load demands.
        slot.carPower = slot.carHandling = slot.carBraking = 50;
        data.carDataSlots.push_back(std::move(slot));
    }
    return data;
}

}  // namespace kb
