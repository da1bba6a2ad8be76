#include "data/PlayerCars.h"

#include <set>

#include "data/AssetReader.h"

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
    AssetReader reader(file);
    Result<nlohmann::json> json = reader.Load();
    if (!json)
        return Result<PlayerCars>::Fail(json.error());
    const nlohmann::json* cars = nullptr;
    if (!reader.Array(json.value(), "", "cars", cars))
        return Result<PlayerCars>::Fail(reader.error());
    if (cars->empty())
        return Result<PlayerCars>::Fail(file.string() + ": cars: is empty");
    PlayerCars result;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < cars->size(); ++i)
    {
        const nlohmann::json& id = (*cars)[i];
        std::string where = AssetReader::Element("cars", i);
        if (!id.is_string())
            reader.Fail(where, "", std::string("is ") + id.type_name() + ", expected a car template id");
        else if (!IsValidId(id.get<std::string>()))
            reader.Fail(where, "", "\"" + id.get<std::string>() + "\" is not a valid id (1..64 of a-z 0-9 _ -)");
        else if (!seen.insert(id.get<std::string>()).second)
            reader.Fail(where, "", "\"" + id.get<std::string>() + "\" appears twice");
        if (!reader.error().empty())
            return Result<PlayerCars>::Fail(reader.error());
        result.cars.push_back(id.get<std::string>());
    }
    return Result<PlayerCars>::Ok(std::move(result));
}

PlayerCars PlayerCars::Fallback(int count)
{
    PlayerCars result;
    for (int i = 0; i < count; ++i)
        result.cars.push_back((i < 10 ? "car0" : "car") + std::to_string(i));
    return result;
}

}  // namespace kb
