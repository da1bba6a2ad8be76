#pragma once

#include <array>

#include "platform/core/Math.h"

namespace kb {

/// A smooth path built from four points: it starts at the first point, ends at the last, and
/// the two inner points shape the curve (a cubic Bezier curve).
struct TweenPath
{
    std::array<Vector3, 4> points{};

    /// Point at `t` in 0..1 (clamped).
    Vector3 Evaluate(float t) const;
};

}  // namespace kb
