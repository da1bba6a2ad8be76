/*
 * Converts the progress record to and from a JSON object. Both directions walk ParkingMaps::ALL,
 * where a row supplies the member name and its index picks the array element, so they stay in step
 * when a map is added. Reading starts from a default record and overwrites what it finds; the
 * helpers return false with an error text, which becomes the failed Result.
 */
#include "data/GameData.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace kb {

namespace {

bool ReadInt(const nlohmann::ordered_json& json, const char* field, int& out, std::string& error)
{
    auto it = json.find(field);
    // An absent member counts as success and leaves the caller's default in place.
    if (it == json.end())
        return true;
    bool inRange = false;
    // Unsigned is tested first because is_number_integer is also true for unsigned values.
    // Comparing as 64-bit unsigned avoids a wrap: 3000000000 exceeds 2147483647 and is refused,
    // and 2^64-1 cannot turn into -1.
    if (it->is_number_unsigned())
        inRange = it->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max());
    else if (it->is_number_integer())
    {
        auto v = it->get<std::int64_t>();
        inRange = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    }
    else
    {
        error = std::string("field ") + field + " is " + it->type_name() + ", expected an integer";
        return false;
    }
    if (!inRange)
    {
        error = std::string("field ") + field + " is outside the integer range";
        return false;
    }
    // The narrowing loses nothing here, since the range was checked above.
    out = it->get<int>();
    return true;
}

bool ReadBool(const nlohmann::ordered_json& json, const char* field, bool& out, std::string& error)
{
    auto it = json.find(field);
    if (it == json.end())
        return true;
    if (!it->is_boolean())
    {
        error = std::string("field ") + field + " is " + it->type_name() + ", expected true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

}  // namespace

nlohmann::ordered_json GameData::ToJson() const
{
    // An ordered_json keeps insertion order, so the order of these assignments is the member order
    // in the file.
    nlohmann::ordered_json json;
    json["carStrings"] = carStrings;
    json["ownedCarIndex"] = ownedCarIndex;
    json["playerMoney"] = playerMoney;
    for (const ParkingMap& map : ParkingMaps::ALL)
        json[map.unlockedField] = unlocked[map.index()];
    // A map without a flag name, such as Industrial, is skipped, so its isUnlocked element is not
    // saved and reads back as false.
    for (const ParkingMap& map : ParkingMaps::ALL)
        if (map.isUnlockedField != nullptr)
            json[map.isUnlockedField] = isUnlocked[map.index()];
    return json;
}

Result<GameData> GameData::FromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
        return Result<GameData>::Fail(std::string("record is ") + json.type_name() + ", expected an object");
    GameData data;
    std::string error;
    if (auto it = json.find("carStrings"); it != json.end())
    {
        if (!it->is_string())
            return Result<GameData>::Fail(std::string("field carStrings is ") + it->type_name() + ", expected text");
        data.carStrings = it->get<std::string>();
    }
    // The && stops at the first failure, here and in the loops below, so the error text describes
    // the first bad field and is not overwritten by a later one.
    bool ok = ReadInt(json, "ownedCarIndex", data.ownedCarIndex, error) &&
              ReadInt(json, "playerMoney", data.playerMoney, error);
    for (const ParkingMap& map : ParkingMaps::ALL)
        ok = ok && ReadInt(json, map.unlockedField, data.unlocked[map.index()], error);
    for (const ParkingMap& map : ParkingMaps::ALL)
        if (map.isUnlockedField != nullptr)
            ok = ok && ReadBool(json, map.isUnlockedField, data.isUnlocked[map.index()], error);
    // A partly filled record is discarded: the caller gets either a whole record or an error.
    if (!ok)
        return Result<GameData>::Fail(error);
    return Result<GameData>::Ok(std::move(data));
}

}  // namespace kb
