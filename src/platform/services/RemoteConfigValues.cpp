/*
 * Answers typed reads from a JSON object so that a missing or mistyped setting yields the caller's
 * default instead of an exception. The constructor lets in only an object, and each typed getter
 * looks the key up through Find, then checks the stored type before converting.
 */
#include "platform/services/RemoteConfigValues.h"

#include <cmath>
#include <limits>

namespace kb {

const char* ConfigOriginName(ConfigOrigin origin)
{
    switch (origin)
    {
    case ConfigOrigin::Cached: return "cached";
    case ConfigOrigin::Remote: return "remote";
    case ConfigOrigin::Default: break;
    }
    return "default";
}

RemoteConfigValues::RemoteConfigValues(nlohmann::json values)
{
    if (values.is_object())
        m_values = std::move(values);
}

// The pointer refers into m_values, so it must not outlive this object.
const nlohmann::json* RemoteConfigValues::Find(std::string_view key) const
{
    auto found = m_values.find(key);
    return found != m_values.end() ? &*found : nullptr;
}

bool RemoteConfigValues::HasKey(std::string_view key) const { return Find(key) != nullptr; }

std::string RemoteConfigValues::GetString(std::string_view key, std::string_view defaultValue) const
{
    const nlohmann::json* value = Find(key);
    return value != nullptr && value->is_string() ? value->get<std::string>() : std::string(defaultValue);
}

bool RemoteConfigValues::GetBool(std::string_view key, bool defaultValue) const
{
    const nlohmann::json* value = Find(key);
    return value != nullptr && value->is_boolean() ? value->get<bool>() : defaultValue;
}

int RemoteConfigValues::GetInt(std::string_view key, int defaultValue) const
{
    const nlohmann::json* value = Find(key);
    // A stored 3.0 is a floating-point number, not an integer, so it gives the default.
    if (value == nullptr || !value->is_number_integer())
        return defaultValue;
    const std::int64_t number = value->get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return defaultValue;
    return int(number);
}

float RemoteConfigValues::GetFloat(std::string_view key, float defaultValue) const
{
    const nlohmann::json* value = Find(key);
    // Integers pass too, so a stored 2 reads as 2.0f.
    if (value == nullptr || !value->is_number())
        return defaultValue;
    const double number = value->get<double>();
    // 1e300 is finite as a double but beyond the float range, where the cast would be undefined.
    if (!std::isfinite(number) || std::fabs(number) > double(std::numeric_limits<float>::max()))
        return defaultValue;
    return float(number);
}

}  // namespace kb
