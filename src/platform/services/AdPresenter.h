#pragma once

#include <string>

namespace kb {

/// Shows a placeholder full-screen ad over the game: a title, a countdown, and a close button
/// once the countdown is over; a rewarded ad also offers to skip (closing without the reward).
/// The local ad provider drives it and reads back how the viewer left the ad.
class AdPresenter
{
public:
    enum class Outcome { Showing, Watched, Skipped };

    virtual ~AdPresenter() = default;
    virtual void Present(const std::string& title, bool isRewarded, float countdownSeconds) = 0;
    /// Real seconds since the last call; returns how the ad stands now.
    virtual Outcome Update(float unscaledSeconds) = 0;
    virtual void Dismiss() = 0;
};

/// A viewer who watches every ad to its end: used without a screen (headless runs).
class WatchingAdPresenter : public AdPresenter
{
public:
    void Present(const std::string&, bool, float countdownSeconds) override { m_remaining = countdownSeconds; }
    Outcome Update(float unscaledSeconds) override
    {
        m_remaining -= unscaledSeconds;
        return m_remaining <= 0.0f ? Outcome::Watched : Outcome::Showing;
    }
    void Dismiss() override {}

private:
    float m_remaining = 0.0f;
};

}  // namespace kb
