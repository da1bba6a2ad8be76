/*
 * Forwards ad requests to the mediation manager looked up through this object. Awake claims the
 * shared slot and Start finds the manager; until then, or when there is none, show requests do
 * nothing and IsRewardedReady answers false.
 */
#include "services/AdsManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/SingleInstance.h"
#include "services/MediationManager.h"

namespace kb {

AdsManager* AdsManager::instance() { return SingleInstanceSlot<AdsManager>(); }

void AdsManager::Awake() { ClaimSingleInstance(SingleInstanceSlot<AdsManager>(), *this, true); }

void AdsManager::Start() { mediationManager = gameObject().GetComponentInChildren<MediationManager>(true); }

void AdsManager::OnDestroy() { ReleaseSingleInstance(SingleInstanceSlot<AdsManager>(), *this); }

void AdsManager::ShowInterstitialAd()
{
    if (mediationManager != nullptr)
        mediationManager->ShowInterstitial();
}

bool AdsManager::IsRewardedReady() const { return mediationManager != nullptr && mediationManager->IsRewardedReady(); }

void AdsManager::ShowRewardedAd()
{
    if (mediationManager != nullptr)
        mediationManager->ShowRewardedAd();
}

void AdsManager::FireOnUserRewarded() { OnRewardUserAction.Invoke(); }

void AdsManager::ShowInterstitialWithHalfChance()
{
    // The upper bound is exclusive, so the draw is 0 or 1.
    if (Random::Range(0, 2) == 1)
        ShowInterstitialAd();
}

}  // namespace kb
