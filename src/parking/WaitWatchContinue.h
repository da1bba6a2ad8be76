#pragma once

#include "platform/core/Component.h"

namespace kb {

class Image;

/// The continue offer's countdown: a radial fill drains from 1 to 0 in `time` seconds (scaled);
/// when it is empty the offer hides itself and its map's manager shows the game-over panel.
/// Hidden for any reason, it rearms: full fill, 4 s, scale (1, 0, 1).
class WaitWatchContinue : public Component
{
public:
    static constexpr float DEFAULT_TIME = 4.0f;

    Image* img = nullptr;          ///< the radial fill; the fifth active image of the panel when unset
    float time = DEFAULT_TIME;     ///< seconds
    int gameMode = 0;              ///< map code (Enums::GameModes); one outside the map table means its last map

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
};

}  // namespace kb
