#pragma once

#include <cstddef>
#include <vector>

#include "autopilot/ParkingPlanner.h"

namespace kb {

/// One leg of a planned path: the points [begin, end) driven one way.
struct PathLeg
{
    std::size_t begin = 0;
    std::size_t end = 0;  ///< one past the last
    bool isReverse = false;
};

/// Where the rear axle is along a leg, as a driver following the path sees it.
struct LegProgress
{
    float distance = 1e9f;  ///< metres from the path; 1e9 when no point was in the window
    float along = 0.0f;     ///< metres along the path of the nearest point
    std::size_t point = 0;  ///< the end point of the nearest segment
};

/// Reading a planned path while it is driven: its legs, the nearest point near the progress
/// so far, the metres left of a leg and the point a look-ahead further on.
class PathTracking
{
public:
    /// The legs of `points`, split where the direction changes.
    static std::vector<PathLeg> LegsOf(const std::vector<PathPoint>& points);
    /// The nearest point of `leg` to `rear` among those from half a metre behind `travelled`
    /// to `window` metres past it.
    static LegProgress Nearest(const std::vector<PathPoint>& points, const PathLeg& leg, Vector2 rear, float travelled,
                               float window);
    /// The direction the car moves in at the end of `leg`.
    static Vector2 EndDirection(const std::vector<PathPoint>& points, const PathLeg& leg);
    /// Metres of `leg` left from `travelled`; the last metre measured along the end's line from
    /// `rear`, so a car past the end reads less than zero.
    static float Remaining(const std::vector<PathPoint>& points, const PathLeg& leg, Vector2 rear, float travelled);
    /// The point of `leg` at `along` metres, from the segment of `from` on; past the end, on the
    /// end's line.
    static Vector2 PointAt(const std::vector<PathPoint>& points, const PathLeg& leg, float along, std::size_t from);
};

}  // namespace kb
