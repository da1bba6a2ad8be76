#pragma once

#include <string>

#include "platform/services/RemoteConfigService.h"

namespace kb {

/// A test double: remembers the environment and counts fetches; the test delivers an answer
/// with Deliver whenever it likes.
class ScriptedRemoteConfig : public RemoteConfigService
{
public:
    void SetEnvironmentID(const std::string& environmentId) override { this->environmentId = environmentId; }
    void FetchConfigs(const nlohmann::json&, const nlohmann::json&) override { ++fetchCount; }
    void Tick(float) override {}

    /// Completes a fetch with `values` from `origin`.
    void Deliver(ConfigOrigin origin, nlohmann::json values) { Complete(origin, RemoteConfigValues(std::move(values))); }

    std::string environmentId;
    int fetchCount = 0;
};

}  // namespace kb
