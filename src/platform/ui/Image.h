#pragma once

#include <array>
#include <cstdint>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace kb {

/// The outline an image fills, as a triangle fan around its first point: positions in the
/// rectangle's own units and matching texture coordinates.
struct FillShape
{
    std::array<Vector2, 8> points{};
    std::array<Vector2, 8> uvs{};
    int count = 0;

    /// Area of the fan in square units.
    float Area() const;
};

/// A coloured rectangle or a sprite, optionally keeping the sprite's aspect and optionally
/// showing only a part of itself (`fillAmount` of a horizontal, vertical or radial fill).
class Image : public Graphic
{
public:
    enum class Type : std::uint8_t { Simple, Filled };
    enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial360 };
    /// Where a fill starts: Horizontal uses Left/Right, Vertical Bottom/Top, Radial360 any.
    enum class FillOrigin : std::uint8_t { Bottom, Right, Top, Left };

    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    FillOrigin fillOrigin = FillOrigin::Bottom;
    bool fillClockwise = true;     ///< radial fills: clockwise on screen from the origin
    float fillAmount = 1.0f;       ///< 0..1 (clamped when drawn)
    bool preserveAspect = false;   ///< fit the sprite's aspect inside the rectangle, centred

    /// The part of `rect` the picture covers after preserve aspect (the rect itself otherwise).
    Rect DrawRect(const Rect& rect) const;
    /// The shape drawn for `rect` (empty for a fill amount of 0).
    FillShape BuildShape(const Rect& rect) const;

    void Draw(Batch2D& batch, const RectLayout& layout, float alpha) override;
};

}  // namespace kb
