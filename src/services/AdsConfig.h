#pragma once

#include <string>

#include "platform/services/LocalAdProvider.h"

namespace kb {

/// The ad account's values and the local provider's behaviour, kept as stored settings so an
/// operator can change them without a build (the defaults are the local test account).
struct AdsConfig
{
    static constexpr const char* SDK_KEY = "adsSdkKey";
    static constexpr const char* INTERSTITIAL_UNIT = "adsInterstitialUnit";
    static constexpr const char* REWARDED_UNIT = "adsRewardedUnit";
    static constexpr const char* FILL_RATE = "adsFillRate";
    static constexpr const char* LOAD_LATENCY = "adsLoadLatency";
    static constexpr const char* FAIL_FIRST_LOADS = "adsFailFirstLoads";

    /// 86 characters of letters, digits, "-" and "_".
    static constexpr const char* DEFAULT_SDK_KEY =
        "kerbside-local-provider_7d1c3f9a0b2e4c6d8f1a3b5c7d9e0f2a4b6c8d0e1f3a5b7c9d1e3f5a7b9c1d3";
    static constexpr const char* DEFAULT_INTERSTITIAL_UNIT = "3f8a1c9e5b7d2046";
    static constexpr const char* DEFAULT_REWARDED_UNIT = "9c2e7a4b1d6f3085";

    std::string sdkKey;
    std::string interstitialUnit;
    std::string rewardedUnit;
    LocalAdProvider::Settings provider;

    /// Reads the stored settings, falling back to the defaults for absent or odd values.
    static AdsConfig Load();
};

}  // namespace kb
