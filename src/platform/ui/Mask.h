#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace kb {

/// A cut-out overlay (the tutorial's spotlight): it darkens the whole screen in its colour
/// except its own rectangle, the hole, which it fills with `holeSprite` (clear where the hole
/// is open, overlay-coloured elsewhere, for a soft round edge). Place, scale and turn the hole
/// like any rectangle. With `masking` off the overlay covers everything, hole included. As a
/// raycast target it blocks pointers wherever it darkens and lets them through the hole.
class Mask : public Graphic
{
public:
    bool masking = true;   ///< true: the hole is cut out
    Sprite holeSprite;     ///< drawn in the hole, tinted with the overlay colour; none: fully open

    Mask() { color = Color(0.0f, 0.0f, 0.0f, 0.7f); }

    bool Raycast(Vector2 screen, const RectLayout& layout) const override;
    void Draw(Batch2D& batch, const RectLayout& layout, float alpha) override;
};

}  // namespace kb
