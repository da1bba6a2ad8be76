#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/services/AdMediationSdk.h"
#include "platform/services/AdPresenter.h"

namespace kb {

/// Our own stand-in for an ad network: fills loads after a latency with a chance, fails a set
/// number of loads first if asked, and shows placeholder ads through an AdPresenter. Nothing
/// leaves the machine.
class LocalAdProvider : public AdMediationSdk
{
public:
    struct Settings
    {
        float fillRate = 1.0f;           ///< 0..1: chance that a load is filled
        float loadLatencySeconds = 1.0f; ///< real seconds from a load request to its result
        int failFirstLoads = 0;          ///< this many loads fail (no fill) before any fills
        float initSeconds = 0.2f;        ///< real seconds until the SDK reports it is ready
        float interstitialSeconds = 3.0f;///< countdown before an interstitial can be closed
        float rewardedSeconds = 5.0f;    ///< countdown a rewarded ad must be watched for
    };

    LocalAdProvider(Settings settings, std::unique_ptr<AdPresenter> presenter);

    void SetSdkKey(const std::string& key) override { m_key = key; }
    void InitializeSdk() override;
    bool isInitialized() const override { return m_isInitialized; }
    void LoadInterstitial(const std::string& adUnitId) override { StartLoad(m_interstitialUnit, adUnitId); }
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId) override;
    void LoadRewardedAd(const std::string& adUnitId) override { StartLoad(m_rewardedUnit, adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId) override;
    void Tick(float unscaledSeconds) override;

    bool isShowing() const { return m_showing != nullptr; }
    const Settings& settings() const { return m_settings; }

private:
    struct Unit
    {
        std::string id;
        bool isLoading = false;
        bool isReady = false;
        float loadRemaining = 0.0f;
    };

    void StartLoad(Unit& unit, const std::string& adUnitId);
    void FinishLoad(Unit& unit, FormatEvents& events);
    void Show(Unit& unit, FormatEvents& events, bool isRewarded, const std::string& adUnitId);

    Settings m_settings;
    std::unique_ptr<AdPresenter> m_presenter;
    std::string m_key;
    Unit m_interstitialUnit;
    Unit m_rewardedUnit;
    int m_loadsFailed = 0;
    std::uint64_t m_fillState = 0x2545F4914F6CDD1DULL;
    bool m_isInitializing = false;
    bool m_isInitialized = false;
    float m_initRemaining = 0.0f;
    Unit* m_showing = nullptr;
    bool m_showingRewarded = false;
};

}  // namespace kb
