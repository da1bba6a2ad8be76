/*
 * Builds the list of car ids either from a JSON file or from numbered names. Load hands ReadFile a
 * callback that walks the "cars" list in file order and checks each id with IsValidId and against
 * the ids already seen.
 */
#include "data/PlayerCars.h"

#include <set>

#include "platform/core/JsonFieldReader.h"

namespace kb {

bool PlayerCars::IsValidId(std::string_view id)
{
    if (id.empty() || id.size() > 64)
        return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

Result<PlayerCars> PlayerCars::Load(const std::filesystem::path& file)
{
    return JsonFieldReader::ReadFile<PlayerCars>(file, [](const JsonFieldReader& root, PlayerCars& result) {
        const JsonFieldReader cars = root.Field("cars");
        cars.NonEmptyList();
        std::set<std::string> seen;
        for (std::size_t i = 0; i < cars.size(); ++i)
        {
            const JsonFieldReader element = cars.Element(i);
            std::string id;
            if (!element.Text(id))
                return;
            if (!IsValidId(id))
                element.Fail("\"" + id + "\" is not a valid id (1..64 of a-z 0-9 _ -)");
            else if (!seen.insert(id).second)
                element.Fail("\"" + id + "\" appears twice");
            result.cars.push_back(std::move(id));
        }
    });
}

PlayerCars PlayerCars::Fallback(int count)
{
    PlayerCars result;
    // Ids below 10 are padded to two digits: 9 gives "car09", 10 gives "car10". A count of zero or
    // less gives an empty list.
    for (int i = 0; i < count; ++i)
        result.cars.push_back((i < 10 ? "car0" : "car") + std::to_string(i));
    return result;
}

}  // namespace kb
