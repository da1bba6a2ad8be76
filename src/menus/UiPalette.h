#pragma once

#include "platform/render/Color.h"

namespace kb {

/// The colours every panel of the game shares, so the menu, the level panels and the overlays
/// read as one game: dark cards with a gold edge, and one colour per kind of button.
struct UiPalette
{
    static constexpr Color CARD{0.09f, 0.11f, 0.15f, 0.94f};       ///< a panel's plate
    static constexpr Color CARD_EDGE{1.0f, 0.78f, 0.2f, 1.0f};     ///< its gold frame
    static constexpr Color GOLD{1.0f, 0.8f, 0.2f, 1.0f};           ///< titles, coins, highlights
    static constexpr Color GREEN{0.22f, 0.72f, 0.33f, 1.0f};       ///< go on: play, next, continue
    static constexpr Color BLUE{0.18f, 0.52f, 0.86f, 1.0f};        ///< the garage, videos
    static constexpr Color GREY{0.34f, 0.37f, 0.42f, 1.0f};        ///< back, close, settings
    static constexpr Color RED{0.80f, 0.26f, 0.22f, 1.0f};         ///< leave, close a list
    static constexpr Color PURPLE{0.50f, 0.32f, 0.78f, 1.0f};      ///< gifts and offers

    /// The gold band along a card's top stays clear of its rounded corners: this much
    /// narrower than the card, this far below its top edge (units).
    static constexpr float CARD_EDGE_INSET = 80.0f;
    static constexpr float CARD_EDGE_DROP = 14.0f;
};

}  // namespace kb
