/*
 * Imitates an ad network with timers: initialise and load requests start countdowns, which Tick
 * runs down before raising the results, while a show request raises its first events at once. A
 * unit goes from loading to ready to showing, and showing uses up the load, so another load must
 * come before the next show. Both formats share one presenter and one showing slot, so at most one
 * ad is on screen.
 */
#include "platform/services/LocalAdProvider.h"

#include "platform/core/Log.h"

namespace kb {

const char* AdError::name() const
{
    switch (code)
    {
    case Code::NoFill: return "NoFill";
    case Code::NetworkError: return "NetworkError";
    case Code::Timeout: return "Timeout";
    case Code::NotReady: return "NotReady";
    case Code::DisplayFailed: return "DisplayFailed";
    case Code::Internal: return "Internal";
    }
    return "Internal";
}

LocalAdProvider::LocalAdProvider(Settings settings, std::unique_ptr<AdPresenter> presenter)
    : m_settings(settings), m_presenter(std::move(presenter))
{
    // Show and Tick use the presenter without a check, so it must not stay null.
    if (!m_presenter)
        m_presenter = std::make_unique<WatchingAdPresenter>();
}

void LocalAdProvider::InitializeSdk()
{
    if (m_isInitialized || m_isInitializing)
        return;
    m_isInitializing = true;
    m_initRemaining = m_settings.initSeconds;
}

bool LocalAdProvider::IsInterstitialReady(const std::string& adUnitId) const
{
    return m_interstitialUnit.isReady && m_interstitialUnit.id == adUnitId;
}

bool LocalAdProvider::IsRewardedAdReady(const std::string& adUnitId) const
{
    return m_rewardedUnit.isReady && m_rewardedUnit.id == adUnitId;
}

void LocalAdProvider::StartLoad(Unit& unit, const std::string& adUnitId)
{
    // Asking again for an ad that is already ready raises no second loaded event. A ready ad under
    // another id is given up and loaded afresh.
    if (unit.isLoading || (unit.isReady && unit.id == adUnitId))
        return;
    unit.id = adUnitId;
    unit.isLoading = true;
    unit.isReady = false;
    unit.loadRemaining = m_settings.loadLatencySeconds;
}

void LocalAdProvider::FinishLoad(Unit& unit, FormatEvents& events)
{
    // Cleared before the events, so that a handler can request the next load at once.
    unit.isLoading = false;
    // Own generator: ad fills must not shift the game's random numbers.
    m_fillState = m_fillState * 6364136223846793005ULL + 1442695040888963407ULL;
    // The top 24 bits give a draw from 0 up to but not including 1, so a rate of 1 passes every
    // draw and a rate of 0 none. Top bits of 0x800000 draw 0.5, which fills at a rate of 0.6 but
    // not at 0.5.
    float draw = float(m_fillState >> 40) / float(1ULL << 24);
    // Both formats share the failure count: with failFirstLoads at 2, one failed interstitial and
    // one failed rewarded load use it up, and the third load is decided by the draw.
    bool filled = m_loadsFailed >= m_settings.failFirstLoads && draw < m_settings.fillRate;
    if (!filled)
    {
        ++m_loadsFailed;
        events.loadFailed.Invoke(unit.id, AdError{AdError::Code::NoFill});
        return;
    }
    unit.isReady = true;
    events.loaded.Invoke(unit.id);
}

void LocalAdProvider::Show(Unit& unit, FormatEvents& events, bool isRewarded, const std::string& adUnitId)
{
    // An ad on screen blocks both formats and is reported as DisplayFailed, even if the requested
    // unit is not ready either.
    if (m_showing != nullptr || !unit.isReady || unit.id != adUnitId)
    {
        events.displayFailed.Invoke(adUnitId, AdError{m_showing != nullptr ? AdError::Code::DisplayFailed
                                                                            : AdError::Code::NotReady});
        return;
    }
    unit.isReady = false;
    m_showing = &unit;
    m_showingRewarded = isRewarded;
    m_presenter->Present(isRewarded ? "Rewarded video" : "Advertisement",
                         isRewarded, isRewarded ? m_settings.rewardedSeconds : m_settings.interstitialSeconds);
    events.displayed.Invoke(adUnitId);
    events.revenuePaid.Invoke(adUnitId, 0.0);
}

void LocalAdProvider::ShowInterstitial(const std::string& adUnitId)
{
    Show(m_interstitialUnit, interstitial, false, adUnitId);
}

void LocalAdProvider::ShowRewardedAd(const std::string& adUnitId) { Show(m_rewardedUnit, rewarded, true, adUnitId); }

void LocalAdProvider::Tick(float unscaledSeconds)
{
    if (m_isInitializing)
    {
        m_initRemaining -= unscaledSeconds;
        if (m_initRemaining <= 0.0f)
        {
            m_isInitializing = false;
            m_isInitialized = true;
            initialized.Invoke();
        }
    }
    for (auto [unit, events] : {std::pair{&m_interstitialUnit, &interstitial}, std::pair{&m_rewardedUnit, &rewarded}})
    {
        if (!unit->isLoading)
            continue;
        unit->loadRemaining -= unscaledSeconds;
        if (unit->loadRemaining <= 0.0f)
            FinishLoad(*unit, *events);
    }
    if (m_showing != nullptr)
    {
        AdPresenter::Outcome outcome = m_presenter->Update(unscaledSeconds);
        if (outcome == AdPresenter::Outcome::Showing)
            return;
        m_presenter->Dismiss();
        Unit* unit = m_showing;
        bool wasRewarded = m_showingRewarded;
        // The slot is freed before the events, so a hidden handler can show another ad. A skipped
        // rewarded ad raises hidden alone.
        m_showing = nullptr;
        FormatEvents& events = wasRewarded ? rewarded : interstitial;
        if (wasRewarded && outcome == AdPresenter::Outcome::Watched)
            events.receivedReward.Invoke(unit->id);
        events.hidden.Invoke(unit->id);
    }
}

}  // namespace kb
