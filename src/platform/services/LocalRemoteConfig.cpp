/*
 * Answers configuration fetches from local files after a countdown run by Tick. The answer comes
 * from the first source that holds a JSON object, the values file and then the cache file, and
 * otherwise is empty with origin Default.
 */
#include "platform/services/LocalRemoteConfig.h"

#include <fstream>

#include "platform/core/JsonFieldReader.h"
#include "platform/core/Log.h"

namespace kb {

LocalRemoteConfig::LocalRemoteConfig(Settings settings) : m_settings(std::move(settings)) {}

void LocalRemoteConfig::FetchConfigs(const nlohmann::json&, const nlohmann::json&)
{
    // A fetch made while one is pending restarts the wait, and the two share one answer. The
    // attributes do not affect the values.
    m_isFetching = true;
    m_remaining = m_settings.latencySeconds;
}

void LocalRemoteConfig::Tick(float gameSeconds)
{
    if (!m_isFetching)
        return;
    m_remaining -= gameSeconds;
    if (m_remaining > 0.0f)
        return;
    // Cleared before answering, so that a FetchCompleted handler can start another fetch that
    // stays pending.
    m_isFetching = false;
    Answer();
}

void LocalRemoteConfig::Answer()
{
    if (!m_settings.valuesFile.empty())
    {
        Result<nlohmann::json> values = JsonFieldReader::Load(m_settings.valuesFile);
        if (values && values.value().is_object())
        {
            // The cache must be written before the values are moved out below.
            if (!m_settings.cacheFile.empty())
                std::ofstream(m_settings.cacheFile) << values.value().dump();
            Complete(ConfigOrigin::Remote, RemoteConfigValues(std::move(values).value()));
            return;
        }
        Log::Warning("remote-config", values ? m_settings.valuesFile.string() + ": is not an object; no remote values"
                                             : values.error() + "; no remote values");
    }
    if (!m_settings.cacheFile.empty() && std::filesystem::exists(m_settings.cacheFile))
        if (Result<nlohmann::json> cached = JsonFieldReader::Load(m_settings.cacheFile); cached && cached.value().is_object())
        {
            Complete(ConfigOrigin::Cached, RemoteConfigValues(std::move(cached).value()));
            return;
        }
    Complete(ConfigOrigin::Default, RemoteConfigValues());
}

}  // namespace kb
