#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Event.h"
#include "platform/services/RemoteConfigValues.h"

namespace kb {

/// The remote configuration service as the game sees it: an environment, a fetch with user and
/// application attributes, and a completed event carrying the values' origin and the
/// application configuration. Results arrive on the main thread from Tick.
class RemoteConfigService
{
public:
    virtual ~RemoteConfigService() = default;

    virtual void SetEnvironmentID(const std::string& environmentId) = 0;
    virtual void FetchConfigs(const nlohmann::json& userAttributes, const nlohmann::json& appAttributes) = 0;
    /// Advances pending fetches by `gameSeconds` (the scaled game clock).
    virtual void Tick(float gameSeconds) = 0;

    /// The values of the last completed fetch (empty before one).
    const RemoteConfigValues& appConfig() const { return m_appConfig; }

    Event<const RemoteConfigResponse&> FetchCompleted;

protected:
    /// Stores the values and raises FetchCompleted.
    void Complete(ConfigOrigin origin, RemoteConfigValues values)
    {
        m_appConfig = std::move(values);
        FetchCompleted.Invoke(RemoteConfigResponse{origin, m_appConfig});
    }

private:
    RemoteConfigValues m_appConfig;
};

}  // namespace kb
