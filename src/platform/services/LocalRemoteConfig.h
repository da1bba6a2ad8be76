#pragma once

#include <filesystem>
#include <string>

#include "platform/services/RemoteConfigService.h"

namespace kb {

/// Our own remote configuration: the "server" is a JSON object in a local file. A fetch answers
/// after a latency on the game clock: with the file's values (origin remote, and they are
/// remembered in the cache file for the next run), or without a file — or with one that cannot
/// be read, which logs one line — with the cached values of an earlier run (cached) or none
/// (default).
class LocalRemoteConfig : public RemoteConfigService
{
public:
    struct Settings
    {
        std::filesystem::path valuesFile;  ///< the server's values; empty = no server
        std::filesystem::path cacheFile;   ///< where remote values are remembered between runs
        float latencySeconds = 1.0f;       ///< game seconds from a fetch to its answer
    };

    explicit LocalRemoteConfig(Settings settings);

    void SetEnvironmentID(const std::string& environmentId) override { m_environmentId = environmentId; }
    void FetchConfigs(const nlohmann::json& userAttributes, const nlohmann::json& appAttributes) override;
    void Tick(float gameSeconds) override;

    const std::string& environmentId() const { return m_environmentId; }

private:
    void Answer();

    Settings m_settings;
    std::string m_environmentId;
    bool m_isFetching = false;
    float m_remaining = 0.0f;
};

}  // namespace kb
