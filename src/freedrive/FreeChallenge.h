#pragma once

#include <string>

#include "freedrive/PlayerPresence.h"
#include "platform/core/Component.h"

namespace kb {

/// The trigger of a challenge area: the player's car driving in offers its challenge, driving
/// out takes the offer away. The reward is drawn once, when the area first runs.
class FreeChallenge : public Component
{
public:
    std::string title;        ///< text key of the offer's title
    std::string description;  ///< text key of the offer's description
    int gameType = 0;         ///< 0 blast, 1 checkpoints, 2 stunt
    int rewardAmount = 0;     ///< 1000, 2000, 3000 or 4000

protected:
    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    PlayerPresence m_presence;
};

}  // namespace kb
