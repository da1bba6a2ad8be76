#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/services/AdMediationSdk.h"

namespace kb {

/// Talks to the ad SDK: initialises it, keeps one interstitial and one rewarded video loaded,
/// retries failed loads after 2, 4, 8 ... 64 s (scaled game time), reloads after each show.
class MediationManager : public Component
{
public:
    std::string sdkKey;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    int interstitialRetryAttempt = 0;  ///< failed interstitial loads in a row
    int rewardedRetryAttempt = 0;      ///< failed rewarded loads in a row

    void ShowInterstitial();
    void ShowRewardedAd();
    bool IsRewardedReady() const;
    void LoadInterstitial();
    void LoadRewardedAd();

    /// Seconds to wait after the n-th failed load in a row: 2^min(6, n).
    static float RetryDelay(int failuresInARow);

protected:
    void Start() override;

private:
    void OnSdkInitialized();
    void OnInterstitialLoaded(const std::string& unit);
    void OnInterstitialLoadFailed(const std::string& unit, const AdError& error);
    void OnInterstitialDisplayFailed(const std::string& unit, const AdError& error);
    void OnInterstitialHidden(const std::string& unit);
    void OnInterstitialRevenuePaid(const std::string& unit, double revenue);
    void OnRewardedLoaded(const std::string& unit);
    void OnRewardedLoadFailed(const std::string& unit, const AdError& error);
    void OnRewardedDisplayFailed(const std::string& unit, const AdError& error);
    void OnRewardedDisplayed(const std::string& unit);
    void OnRewardedClicked(const std::string& unit);
    void OnRewardedHidden(const std::string& unit);
    void OnRewardedReceivedReward(const std::string& unit);
    void OnRewardedRevenuePaid(const std::string& unit, double revenue);
    Sequence RetryInterstitial(float delay);
    Sequence RetryRewarded(float delay);

    AdMediationSdk* m_sdk = nullptr;
};

}  // namespace kb
