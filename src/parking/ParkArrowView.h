#pragma once

#include "platform/core/Component.h"

namespace kb {

/// Keeps the parking arrow readable from wherever the camera is: on the arrow's looks, under
/// the bobbing node (whose 5-to-4 bob it leaves alone), it shrinks the arrow when the camera
/// comes close, so it never fills the view, and lowers it while its top would leave the top of
/// the view (a chase camera over the bay, as when reversing in), never below roof height.
class ParkArrowView : public Component
{
public:
    /// The arrow's looks span this far below and above their node, metres, at full size.
    static constexpr float BELOW = 1.0f;
    static constexpr float ABOVE = 0.9f;
    /// Largest share of the view's height the arrow may take, 0..1.
    static constexpr float MAX_VIEW_SHARE = 0.14f;
    /// Smallest scale, 0..1: nearer than this stays small rather than vanishing.
    static constexpr float MIN_SCALE = 0.3f;
    /// Share of the view's height kept free above the arrow's top, 0..1.
    static constexpr float TOP_MARGIN = 0.06f;
    /// The arrow's tip never comes lower than this above the bay, metres (above any car roof).
    static constexpr float LOWEST_TIP = 2.6f;

protected:
    void LateUpdate() override;
};

}  // namespace kb
