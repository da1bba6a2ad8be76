#pragma once

#include "platform/core/Math.h"

namespace kb {

class Collider;

/// Where a solid collider stands on the ground plane: its outline in (x, z) as four corners in
/// order around it (a box's true rotated outline; other shapes their world bounds) and the
/// height it spans. Planners read these to drive round what a scene has built.
struct GroundFootprint
{
    Vector2 corner[4];                 ///< (world x, world z), metres
    float minY = 0.0f;                 ///< metres, lowest point
    float maxY = 0.0f;                 ///< metres, highest point
    const Collider* collider = nullptr;
};

}  // namespace kb
