#pragma once

#include <string>

#include "platform/core/Event.h"

namespace kb {

/// Why an ad could not be loaded or shown.
struct AdError
{
    enum class Code { NoFill, NetworkError, Timeout, NotReady, DisplayFailed, Internal };
    Code code = Code::Internal;
    /// The code's name as it appears in log lines ("NoFill", "NetworkError", ...).
    const char* name() const;
};

/// The ad mediation SDK as the game sees it: initialise with a key, then per ad format (one
/// interstitial unit and one rewarded unit) load, ask for readiness and show, with the SDK's
/// notifications as events. Every notification is delivered on the main thread. The game
/// relies on: initialisation reports back once; each load ends in exactly one of loaded or
/// load failed; a shown ad ends with hidden (or display failed); a rewarded ad watched to its
/// end reports received reward before hidden.
class AdMediationSdk
{
public:
    /// Notifications of one ad format; the text argument is the ad unit id.
    struct FormatEvents
    {
        Event<const std::string&> loaded;
        Event<const std::string&, const AdError&> loadFailed;
        Event<const std::string&, const AdError&> displayFailed;
        Event<const std::string&> displayed;
        Event<const std::string&> clicked;
        Event<const std::string&> hidden;
        Event<const std::string&> receivedReward;  ///< rewarded format only
        Event<const std::string&, double> revenuePaid;
    };

    virtual ~AdMediationSdk() = default;

    Event<> initialized;
    FormatEvents interstitial;
    FormatEvents rewarded;

    virtual void SetSdkKey(const std::string& key) = 0;
    /// Starts initialisation; `initialized` is raised once when it is done.
    virtual void InitializeSdk() = 0;
    virtual bool isInitialized() const = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    /// Advances pending work (loads finishing, ads on screen); called once per frame with
    /// real seconds, so ads keep running while the game is paused.
    virtual void Tick(float unscaledSeconds) = 0;
};

}  // namespace kb
