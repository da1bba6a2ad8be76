/*
 * Drives the ad SDK through its events. Start() subscribes to the initialized event and starts the
 * SDK; once that event arrives, the handlers for both ad formats are attached and the first loads
 * requested. From then on each format runs its own loop: a failed load schedules a delayed retry,
 * and a dismissed or failed show requests the next ad at once. Rewarded outcomes are passed on to
 * AdsManager, while interstitial ones are only logged.
 */
#include "services/MediationManager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/services/AdServices.h"
#include "services/AdsManager.h"

namespace kb {

// Clamping the count to 1..6 keeps the wait between 2 and 64 seconds: 0 gives 2, 3 gives 8, and 9
// gives 64.
float MediationManager::RetryDelay(int failuresInARow)
{
    return std::pow(2.0f, float(std::min(6, std::max(1, failuresInARow))));
}

void MediationManager::Start()
{
    m_sdk = AdServicesSystem::Sdk();
    // With no SDK the pointer stays null and no handler is attached. The load, show and ready
    // methods check for this, so callers may still use them.
    if (m_sdk == nullptr)
    {
        Log::Warning("ads", "no ad SDK installed; ads are off");
        return;
    }
    // Subscribed before InitializeSdk, so the event is caught even if it is raised during that
    // call.
    Listen<&MediationManager::OnSdkInitialized>(m_sdk->initialized);
    m_sdk->SetSdkKey(sdkKey);
    m_sdk->InitializeSdk();
}

void MediationManager::OnSdkInitialized()
{
    // Each format's handlers are attached before its first load, so that load's result cannot be
    // missed.
    AdMediationSdk::FormatEvents& i = m_sdk->interstitial;
    Listen<&MediationManager::OnInterstitialLoaded>(i.loaded);
    Listen<&MediationManager::OnInterstitialLoadFailed>(i.loadFailed);
    Listen<&MediationManager::OnInterstitialDisplayFailed>(i.displayFailed);
    Listen<&MediationManager::OnInterstitialHidden>(i.hidden);
    Listen<&MediationManager::OnInterstitialRevenuePaid>(i.revenuePaid);
    LoadInterstitial();

    AdMediationSdk::FormatEvents& r = m_sdk->rewarded;
    Listen<&MediationManager::OnRewardedLoaded>(r.loaded);
    Listen<&MediationManager::OnRewardedLoadFailed>(r.loadFailed);
    Listen<&MediationManager::OnRewardedDisplayFailed>(r.displayFailed);
    Listen<&MediationManager::OnRewardedDisplayed>(r.displayed);
    Listen<&MediationManager::OnRewardedClicked>(r.clicked);
    Listen<&MediationManager::OnRewardedHidden>(r.hidden);
    Listen<&MediationManager::OnRewardedReceivedReward>(r.receivedReward);
    Listen<&MediationManager::OnRewardedRevenuePaid>(r.revenuePaid);
    LoadRewardedAd();
}

void MediationManager::LoadInterstitial()
{
    if (m_sdk == nullptr)
        return;
    Log::Info("ads", "interstitial loading");
    m_sdk->LoadInterstitial(interstitialAdUnitId);
}

void MediationManager::LoadRewardedAd()
{
    if (m_sdk == nullptr)
        return;
    Log::Info("ads", "rewarded loading...");
    m_sdk->LoadRewardedAd(rewardedAdUnitId);
}

void MediationManager::ShowInterstitial()
{
    // An ad that is not ready is skipped with a log line; no load is started and no event raised,
    // so a caller gets no signal.
    if (m_sdk != nullptr && m_sdk->IsInterstitialReady(interstitialAdUnitId))
        m_sdk->ShowInterstitial(interstitialAdUnitId);
    else
        Log::Info("ads", "interstitial is not ready");
}

void MediationManager::ShowRewardedAd()
{
    if (m_sdk != nullptr && m_sdk->IsRewardedAdReady(rewardedAdUnitId))
    {
        Log::Info("ads", "rewarded showing..");
        m_sdk->ShowRewardedAd(rewardedAdUnitId);
        return;
    }
    Log::Info("ads", "rewarded not ready");
    // The caller waits for an outcome: tell it none is coming, so its offer settles.
    AdsManager::OnRewardedFailedAction.Invoke();
}

bool MediationManager::IsRewardedReady() const
{
    return m_sdk != nullptr && m_sdk->IsRewardedAdReady(rewardedAdUnitId);
}

// The wait runs as a sequence, so the failure handler returns at once. A further failure of the
// load started here schedules a new sequence with a longer delay, until the limit is reached.
Sequence MediationManager::RetryInterstitial(float delay)
{
    co_await Wait(delay);
    LoadInterstitial();
}

Sequence MediationManager::RetryRewarded(float delay)
{
    co_await Wait(delay);
    LoadRewardedAd();
}

void MediationManager::OnInterstitialLoaded(const std::string&)
{
    Log::Info("ads", "Interstitial loaded");
    // A success ends the run of failures, so the next failed load waits 2 seconds again.
    interstitialRetryAttempt = 0;
}

void MediationManager::OnInterstitialLoadFailed(const std::string&, const AdError& error)
{
    // Counted before the delay is computed, so the first failure passes 1 and waits 2 seconds, the
    // second passes 2 and waits 4.
    ++interstitialRetryAttempt;
    Log::Info("ads", std::string("Interstitial failed to load with error code: ") + error.name());
    StartSequence(RetryInterstitial(RetryDelay(interstitialRetryAttempt)));
}

void MediationManager::OnInterstitialDisplayFailed(const std::string&, const AdError& error)
{
    Log::Info("ads", std::string("Interstitial failed to display with error code: ") + error.name());
    // A failed show is not a failed load: the next ad is requested without a wait and the retry
    // count is left alone.
    LoadInterstitial();
}

void MediationManager::OnInterstitialHidden(const std::string&)
{
    Log::Info("ads", "Interstitial dismissed");
    LoadInterstitial();
}

void MediationManager::OnInterstitialRevenuePaid(const std::string&, double)
{
    Log::Info("ads", "Interstitial revenue paid");
}

void MediationManager::OnRewardedLoaded(const std::string&)
{
    Log::Info("ads", "Rewarded ad loaded");
    rewardedRetryAttempt = 0;
}

void MediationManager::OnRewardedLoadFailed(const std::string&, const AdError& error)
{
    // Rewarded loads have their own count, so interstitial failures do not lengthen this wait.
    ++rewardedRetryAttempt;
    Log::Info("ads", std::string("Rewarded ad failed to load with error code: ") + error.name());
    StartSequence(RetryRewarded(RetryDelay(rewardedRetryAttempt)));
}

void MediationManager::OnRewardedDisplayFailed(const std::string&, const AdError& error)
{
    Log::Info("ads", std::string("Rewarded ad failed to display with error code: ") + error.name());
    LoadRewardedAd();
    // Raised here as in ShowRewardedAd, so whoever asked for the video learns of the failure
    // whether it came before or during the show.
    AdsManager::OnRewardedFailedAction.Invoke();
}

void MediationManager::OnRewardedDisplayed(const std::string&) { Log::Info("ads", "Rewarded ad displayed"); }
void MediationManager::OnRewardedClicked(const std::string&) { Log::Info("ads", "Rewarded ad clicked"); }

void MediationManager::OnRewardedHidden(const std::string&)
{
    Log::Info("ads", "Rewarded ad dismissed");
    // The next video is requested before listeners hear of the close. The close is raised on every
    // dismissal, with or without a reward, so it does not mean that one was earned.
    LoadRewardedAd();
    AdsManager::OnRewardedClose.Invoke();
}

void MediationManager::OnRewardedReceivedReward(const std::string&)
{
    Log::Info("ads", "Rewarded ad received reward");
    // The reward is reported through the live AdsManager instance; without one, this handler does
    // no more than log.
    if (AdsManager* ads = AdsManager::instance())
        ads->FireOnUserRewarded();
}

void MediationManager::OnRewardedRevenuePaid(const std::string&, double)
{
    Log::Info("ads", "Rewarded ad revenue paid");
}

}  // namespace kb
