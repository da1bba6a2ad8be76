#pragma once

#include "platform/core/Component.h"

namespace kb {

/// Bobs the parking arrow between heights 5 and 4 above the marker (1 s each way, for ever),
/// restarting from 5 whenever the arrow reappears.
class ParkArrowAnim : public Component
{
public:
    static constexpr float TOP_HEIGHT = 5.0f;
    static constexpr float LOW_HEIGHT = 4.0f;
    static constexpr float SECONDS_EACH_WAY = 1.0f;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kb
