/*
 * Stateless geometry for following a path one leg at a time. The points are first cut into legs,
 * and the other functions read one leg of that same list. The nearest-point search turns the rear
 * axle's position into progress, whose distance can feed the next search and the metres left, and
 * whose segment is where a look-ahead can start.
 */
#include "autopilot/PathTracking.h"

#include <algorithm>
#include <cmath>

namespace kb {

std::vector<PathLeg> PathTracking::LegsOf(const std::vector<PathPoint>& points)
{
    std::vector<PathLeg> legs;
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        // A leg starts on the point the previous one ends on, so each has at least one segment:
        // flags F F F T T give [0, 3) and [2, 5). The first point's own flag is not read.
        if (legs.empty() || points[i].isReverse != legs.back().isReverse)
            legs.push_back(PathLeg{i - 1, i + 1, points[i].isReverse});
        else
            legs.back().end = i + 1;
    }
    return legs;
}

LegProgress PathTracking::Nearest(const std::vector<PathPoint>& points, const PathLeg& leg, Vector2 rear,
                                  float travelled, float window)
{
    LegProgress progress;
    progress.along = travelled;
    progress.point = leg.begin + 1;
    for (std::size_t i = leg.begin + 1; i < leg.end; ++i)
    {
        if (points[i].along < travelled - 0.5f)
            continue;
        // Relies on `along` rising from point to point; the window keeps a later stretch that
        // passes close by from capturing the progress.
        if (points[i - 1].along > travelled + window)
            break;
        const Vector2 a = points[i - 1].rearAxle.position, ab = points[i].rearAxle.position - a;
        // The floor avoids dividing by zero when two points coincide.
        const float s = std::clamp(glm::dot(rear - a, ab) / std::max(glm::dot(ab, ab), 1e-8f), 0.0f, 1.0f);
        const float d = glm::length(rear - (a + ab * s));
        if (d < progress.distance)
        {
            progress.distance = d;
            progress.along = points[i - 1].along + s * (points[i].along - points[i - 1].along);
            progress.point = i;
        }
    }
    return progress;
}

Vector2 PathTracking::EndDirection(const std::vector<PathPoint>& points, const PathLeg& leg)
{
    const float heading = points[leg.end - 1].rearAxle.heading;
    return Vector2(std::cos(heading), std::sin(heading)) * (leg.isReverse ? -1.0f : 1.0f);
}

float PathTracking::Remaining(const std::vector<PathPoint>& points, const PathLeg& leg, Vector2 rear, float travelled)
{
    const float legEnd = points[leg.end - 1].along;
    // Progress from Nearest is clamped to the leg's end, so only this projection can go negative
    // on an overshoot.
    return legEnd - travelled > 1.0f ? legEnd - travelled
                                     : glm::dot(points[leg.end - 1].rearAxle.position - rear, EndDirection(points, leg));
}

Vector2 PathTracking::PointAt(const std::vector<PathPoint>& points, const PathLeg& leg, float along, std::size_t from)
{
    const float legEnd = points[leg.end - 1].along;
    if (along >= legEnd)
        return points[leg.end - 1].rearAxle.position + EndDirection(points, leg) * (along - legEnd);
    // The walk only goes forward: an `along` before the segment of `from` yields that segment's
    // start.
    std::size_t i = std::clamp(from, leg.begin + 1, leg.end - 1);
    while (i + 1 < leg.end && points[i].along < along)
        ++i;
    const float span = std::max(points[i].along - points[i - 1].along, 1e-6f);
    return glm::mix(points[i - 1].rearAxle.position, points[i].rearAxle.position,
                    std::clamp((along - points[i - 1].along) / span, 0.0f, 1.0f));
}

}  // namespace kb
