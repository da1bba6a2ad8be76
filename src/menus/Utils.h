#pragma once

#include "platform/render/Color.h"
#include "platform/tween/TweenSystem.h"

namespace kb {

class RectTransform;
class Text;

/// The motion helpers every panel uses: slides, fades, pops and the coin counter's flash.
/// Each one starts its tween at once and returns its handle. Positions are anchored positions
/// in interface units; "show" activates the widget's object and "hide" deactivates it. Tweens
/// run on the scaled game clock (frozen while the game is paused at time scale 0) except
/// MoveYInTimeScaled and AlphaRectOff, which run on the unscaled clock. The helpers never
/// cancel earlier tweens; a later tween of the same property writes last. Without a tween
/// system (tools) the end state is applied at once.
class Utils
{
public:
    static constexpr float MOVE_SECONDS = 0.5f;
    static constexpr float MONEY_SECONDS = 0.4f;
    static constexpr float BACKGROUND_SECONDS = 0.4f;
    static constexpr float IMAGE_FADE_SECONDS = 0.3f;
    static constexpr float ALPHA_OFF_SECONDS = 0.2f;
    static constexpr float POP_SECONDS = 0.3f;

    /// Show; y to `y` over 0.5 s, ease-in-out-back.
    static TweenHandle MoveYIn(RectTransform& rect, float y);
    /// y to `y` over 0.5 s, ease-in-out-back; hide when done.
    static TweenHandle MoveYOut(RectTransform& rect, float y);
    /// Show; x to `x` over 0.5 s, ease-in-out-back.
    static TweenHandle MoveXIn(RectTransform& rect, float x);
    /// x to `x` over 0.5 s, ease-in-out-back; hide when done.
    static TweenHandle MoveXOut(RectTransform& rect, float x);
    /// As MoveYIn on the unscaled clock (moves while the game is paused).
    static TweenHandle MoveYInTimeScaled(RectTransform& rect, float y);
    /// Copies newRect's anchored position, anchors and pivot onto oldRect (instant).
    static void SwapRectTransform(RectTransform& oldRect, const RectTransform& newRect);
    /// Green, scale to 1.1 over 0.4 s; then white and back to scale 1 over 0.4 s.
    static TweenHandle MoneyTextAnimUp(Text& text);
    /// The same in red.
    static TweenHandle MoneyTextAnimDown(Text& text);
    /// Show; image colour = `color` (8-bit channels); alpha to `alpha` over 0.4 s.
    static TweenHandle FadeInGameBackground(RectTransform& rect, Color32 color, float alpha);
    /// Show; alpha to 0.9 over 0.3 s.
    static TweenHandle FadeInImage(RectTransform& rect);
    /// Show; alpha to `to` over 0.3 s.
    static TweenHandle FadeInImage(RectTransform& rect, float to);
    /// Alpha to 0 over 0.2 s on the unscaled clock; hide when done.
    static TweenHandle AlphaRectOff(RectTransform& rect);
    /// Show; scale from where it is to (1, 1, 1) over 0.3 s, ease-out-elastic.
    static TweenHandle PopUI(RectTransform& rect);

    static inline const Color MONEY_UP_COLOR{0.19607843f, 1.0f, 0.0f, 1.0f};
    static inline const Color MONEY_DOWN_COLOR{1.0f, 0.0f, 0.0f, 1.0f};

private:
    static TweenHandle MoneyFlash(Text& text, const Color& flash);
};

}  // namespace kb
