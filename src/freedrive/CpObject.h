#pragma once

#include "freedrive/PlayerPresence.h"
#include "platform/core/Component.h"

namespace kb {

/// The moving checkpoint of a checkpoint challenge: the car driving through it moves it on to
/// the next spot; it is armed again when the car has left it.
class CpObject : public Component
{
public:
    bool once = false;  ///< armed: the next entry counts

protected:
    void Start() override { once = true; }
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    PlayerPresence m_presence;
};

}  // namespace kb
