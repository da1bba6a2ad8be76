#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kb {

/// Where a fetch's values came from: nothing delivered (the defaults), the values remembered
/// from an earlier run, or the server in this run.
enum class ConfigOrigin { Default, Cached, Remote };

/// "default", "cached", "remote".
const char* ConfigOriginName(ConfigOrigin origin);

/// The application configuration a fetch delivered: typed reads by key, each with the value
/// to use when the key is absent or holds another type.
class RemoteConfigValues
{
public:
    RemoteConfigValues() = default;
    /// Keeps `values` when it is an object; anything else reads as empty.
    explicit RemoteConfigValues(nlohmann::json values);

    bool HasKey(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool GetBool(std::string_view key, bool defaultValue = false) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;

    const nlohmann::json& json() const { return m_values; }

private:
    const nlohmann::json* Find(std::string_view key) const;

    nlohmann::json m_values = nlohmann::json::object();
};

/// What the fetch-completed event carries.
struct RemoteConfigResponse
{
    ConfigOrigin requestOrigin = ConfigOrigin::Default;
    const RemoteConfigValues& appConfig;
};

}  // namespace kb
