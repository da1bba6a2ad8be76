#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace kb {

class RectTransform;
class Text;

/// The entrance of an end panel, played once (the first time the panel is shown in the scene):
/// the game-over panel slides its parts in one after another; the success panel slides in the
/// parts after the first, then, once the first of those (the card with the coins) has arrived,
/// pops the first part (the stars' row) in with a bounce and counts the earned coins up from 0
/// (SuccessCountUp), each star popping with a punch sound as the count passes its third of the
/// prize. Stars past `soundedStars` (not earned) pop silently.
class GameEndAnim : public Component
{
public:
    std::vector<RectTransform*> menuObjectRects;  ///< the parts in entrance order
    bool menuType = false;                        ///< true: success panel, false: game over
    Text* coinsText = nullptr;                    ///< success panel: the earned coins, counted up; may be null
    std::vector<RectTransform*> stars;            ///< success panel: the stars, left to right, popped in step with the count
    int soundedStars = 3;                         ///< how many stars, from the left, pop with the punch sound

    static constexpr float GAME_OVER_SLIDE = 0.4f;
    static constexpr float SUCCESS_SLIDE = 0.5f;
    static constexpr float STEP = 0.4f;
    static constexpr float STAR_POP = 0.35f;  ///< seconds a star takes to pop to full size

    /// The prize the success panel counts up to; shows 0 until the count begins.
    void CountUpTo(long long prize);

protected:
    void Start() override;

private:
    Sequence GameOverEntrance();
    Sequence SuccessEntrance();
    Sequence CountCoinsAndPopStars();
    void PopStar(std::size_t index);
    void ShowCoins(long long coins);

    long long m_prize = 0;
    bool m_isCounting = false;  ///< CountUpTo was called: the coins text is this entrance's to write
    std::string m_shownCoins;  ///< what the count last wrote; another writer taking over stops it
};

}  // namespace kb
