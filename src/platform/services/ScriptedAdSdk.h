#pragma once

#include <string>
#include <vector>

#include "platform/services/AdMediationSdk.h"

namespace kb {

/// A test double of the ad SDK: nothing happens by itself; the test decides when a load
/// succeeds or fails and how a shown ad ends, and reads back what the game asked for.
class ScriptedAdSdk : public AdMediationSdk
{
public:
    struct Call
    {
        std::string what;  ///< "init", "loadInterstitial", "showRewarded", ...
        std::string unit;
    };
    std::vector<Call> calls;
    bool interstitialReady = false;
    bool rewardedReady = false;
    bool initializedFlag = false;

    void SetSdkKey(const std::string& key) override { calls.push_back({"key", key}); }
    void InitializeSdk() override { calls.push_back({"init", {}}); }
    bool isInitialized() const override { return initializedFlag; }
    void LoadInterstitial(const std::string& unit) override { calls.push_back({"loadInterstitial", unit}); }
    bool IsInterstitialReady(const std::string&) const override { return interstitialReady; }
    void ShowInterstitial(const std::string& unit) override
    {
        calls.push_back({"showInterstitial", unit});
        interstitialReady = false;
    }
    void LoadRewardedAd(const std::string& unit) override { calls.push_back({"loadRewarded", unit}); }
    bool IsRewardedAdReady(const std::string&) const override { return rewardedReady; }
    void ShowRewardedAd(const std::string& unit) override
    {
        calls.push_back({"showRewarded", unit});
        rewardedReady = false;
    }
    void Tick(float) override {}

    // What the network does, when the test says so.
    void ReportInitialized()
    {
        initializedFlag = true;
        initialized.Invoke();
    }
    void FinishInterstitialLoad(bool filled, const std::string& unit = "interstitial")
    {
        interstitialReady = filled;
        if (filled)
            interstitial.loaded.Invoke(unit);
        else
            interstitial.loadFailed.Invoke(unit, AdError{AdError::Code::NoFill});
    }
    void FinishRewardedLoad(bool filled, const std::string& unit = "rewarded")
    {
        rewardedReady = filled;
        if (filled)
            rewarded.loaded.Invoke(unit);
        else
            rewarded.loadFailed.Invoke(unit, AdError{AdError::Code::NoFill});
    }
    /// A shown rewarded ad ends: watched to the end (reward, then hidden) or closed early.
    void EndRewarded(bool watched, const std::string& unit = "rewarded")
    {
        if (watched)
            rewarded.receivedReward.Invoke(unit);
        rewarded.hidden.Invoke(unit);
    }
    void EndInterstitial(const std::string& unit = "interstitial") { interstitial.hidden.Invoke(unit); }

    int CountCalls(const std::string& what) const
    {
        int n = 0;
        for (const Call& c : calls)
            n += c.what == what ? 1 : 0;
        return n;
    }
};

}  // namespace kb
