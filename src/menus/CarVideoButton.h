#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Sequence.h"

namespace kb {

class Button;

/// The garage's video button: each rewarded video watched to the end counts toward the car on
/// show, and the car is given at its needed count. Not pressable until the menu tutorial is
/// done; the first time it shows afterwards it pops the hint about earning cars with videos.
/// It listens for one video's outcome at a time, and never once it is disabled or destroyed.
class CarVideoButton : public Component
{
public:
    /// Seconds after activation before the hint pops.
    static constexpr float HINT_DELAY = 1.0f;
    /// Seconds the hint stays.
    static constexpr float HINT_SHOWN = 6.0f;
    /// Seconds the button takes no press after one (a double tap starts one video).
    static constexpr float PRESS_LOCKOUT = 0.5f;

    Button* btn = nullptr;  ///< its button (found on the object when unset)

    /// The button's press: shows a rewarded video for the car on show.
    void CarVideoButtonPressed();
    /// The video was watched to the end.
    void OnUserRewarded();
    /// No video could be shown.
    void OnRewardedFailed();
    /// Whether it waits for a video's outcome.
    bool IsWaitingForVideo() const { return m_videoOutcome[0].isConnected(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Sequence ShowHint();
    Sequence PressLockout();
    void HideHint();
    void DropVideoOutcome();

    std::array<EventConnection, 2> m_videoOutcome;
};

}  // namespace kb
