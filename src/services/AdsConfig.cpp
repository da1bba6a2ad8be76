/*
 * Fills an AdsConfig from the stored settings: strings are taken as read, while numbers are
 * checked before they reach the provider settings.
 */
#include "services/AdsConfig.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/storage/StoredSettings.h"

namespace kb {

AdsConfig AdsConfig::Load()
{
    AdsConfig c;
    c.sdkKey = StoredSettings::GetString(SDK_KEY, DEFAULT_SDK_KEY);
    c.interstitialUnit = StoredSettings::GetString(INTERSTITIAL_UNIT, DEFAULT_INTERSTITIAL_UNIT);
    c.rewardedUnit = StoredSettings::GetString(REWARDED_UNIT, DEFAULT_REWARDED_UNIT);
    float fill = StoredSettings::GetFloat(FILL_RATE, 1.0f);
    // NaN fails both range comparisons, hence the isfinite test. A bad value is replaced, not
    // clamped: -0.2 becomes 1, not 0.
    if (!std::isfinite(fill) || fill < 0.0f || fill > 1.0f)
    {
        Log::Warning("ads", std::string("setting ") + FILL_RATE + " must be 0..1; using 1");
        fill = 1.0f;
    }
    float latency = StoredSettings::GetFloat(LOAD_LATENCY, 1.0f);
    if (!std::isfinite(latency) || latency < 0.0f || latency > 60.0f)
    {
        Log::Warning("ads", std::string("setting ") + LOAD_LATENCY + " must be 0..60 s; using 1");
        latency = 1.0f;
    }
    c.provider.fillRate = fill;
    c.provider.loadLatencySeconds = latency;
    // A negative count becomes 0, without a warning.
    c.provider.failFirstLoads = std::max(0, StoredSettings::GetInt(FAIL_FIRST_LOADS, 0));
    return c;
}

}  // namespace kb
