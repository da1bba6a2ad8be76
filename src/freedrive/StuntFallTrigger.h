#pragma once

#include "freedrive/PlayerPresence.h"
#include "platform/core/Component.h"

namespace kb {

/// A fall volume of a stunt track (under the ramps, off the platforms): the car entering it
/// fails the stunt. It stays quiet for 0.4 s after it fired.
class StuntFallTrigger : public Component
{
public:
    bool once = true;
    static constexpr float QUIET_SECONDS = 0.4f;

protected:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override { m_presence.Exit(other); }

private:
    Sequence Rearm();
    PlayerPresence m_presence;
};

}  // namespace kb
