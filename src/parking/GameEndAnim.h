#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace kb {

class RectTransform;

/// The entrance of an end panel, played once (the first time the panel is shown in the scene):
/// the game-over panel slides its parts in one after another; the success panel slides parts
/// 1.. in, then pops part 0 in with a bounce and a punch sound.
class GameEndAnim : public Component
{
public:
    std::vector<RectTransform*> menuObjectRects;  ///< the parts in entrance order
    bool menuType = false;                        ///< true: success panel, false: game over

    static constexpr float GAME_OVER_SLIDE = 0.4f;
    static constexpr float SUCCESS_SLIDE = 0.5f;
    static constexpr float STEP = 0.4f;

protected:
    void Start() override;

private:
    Sequence GameOverEntrance();
    Sequence SuccessEntrance();
};

}  // namespace kb
