#pragma once

#include "freedrive/PlayerPresence.h"
#include "platform/core/Component.h"

namespace kb {

/// The finish zone of a stunt track: reaching it arms the manager's stop check, so the stunt
/// is won the first time the car comes to rest afterwards.
class StuntFinish : public Component
{
protected:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    PlayerPresence m_presence;
};

}  // namespace kb
