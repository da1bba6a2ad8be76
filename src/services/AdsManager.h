#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace kb {

class MediationManager;

/// The ads service every screen calls: interstitials between screens, rewarded videos for a
/// benefit. Long-lived (the first copy survives loads; later copies destroy their object).
/// Rewarded outcomes arrive as the static events: OnRewardUserAction when the video paid out,
/// OnRewardedFailedAction when no video could be shown (none ready, or the display failed),
/// OnRewardedClose when a shown video was closed (after OnRewardUserAction if it paid).
class AdsManager : public Component
{
public:
    /// The live service, or null before it was created / after it was destroyed.
    static AdsManager* instance();
    static inline Event<> OnRewardUserAction;
    static inline Event<> OnRewardedFailedAction;
    static inline Event<> OnRewardedClose;

    MediationManager* mediationManager = nullptr;

    void ShowInterstitialAd();
    bool IsRewardedReady() const;
    void ShowRewardedAd();
    void FireOnUserRewarded();
    /// Draws 0 or 1 and shows an interstitial on 1 (the one-in-two call sites).
    void ShowInterstitialWithHalfChance();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace kb
