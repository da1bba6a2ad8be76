#pragma once

#include <vector>

#include "autopilot/ParkingPlanner.h"
#include "platform/core/Result.h"

namespace kb {

/// Plans a drive through gates in order (the checkpoints of a course, the middle of a
/// challenge area): one search per gate, from the pose the last one ended at, the legs joined
/// into one path. A leg is first tried as a forward-only sweep of turns and straights (the
/// planner's curves may reverse where that is shorter, and a course is driven faster without);
/// open roads are planned with a turn wider than the car's tightest, which the car drives
/// faster and closer; where that finds nothing, the car's own turning is tried.
class CoursePlanning
{
public:
    /// Metres of turning radius (rear axle) a course is planned with at least.
    static constexpr float WIDE_TURNING_RADIUS = 10.0f;
    /// Metres of driving a change of direction is worth: the stop, the shift and the slow
    /// start the other way.
    static constexpr float CUSP_METRES = 25.0f;
    /// A leg and the next costing more than this share of the straight distance and these
    /// metres more are a detour: the gate's other ways are tried.
    static constexpr float DETOUR_SHARE = 1.5f;
    static constexpr float DETOUR_METRES = 10.0f;
    /// Metres a way that does not get through is judged at.
    static constexpr float UNREACHED_METRES = 1e6f;
    /// How many metres of forward driving a metre in reverse is worth (it is driven slower).
    static constexpr float REVERSE_SHARE = 3.0f;

    /// From `base.start` through each of `gates` (car root poses, reached in order) round
    /// `base.obstacles`; `base.goals` is not used. With `mayCrossAnyWay` a gate counts
    /// whichever way the car crosses it (a trigger volume): where meeting it on its own heading
    /// makes a detour of this leg and the next (to the next gate on its own heading), side-on
    /// and the other way round are tried too, and the way whose two legs cost least together
    /// is kept (DriveCost). The path's goal is the pose the last gate was reached in; its figures are
    /// those of the legs together, its planning time the wall time of every search. Fails
    /// naming the gate no leg reached.
    static Result<PlannedPath> PlanThrough(const PlanRequest& base, const std::vector<GroundPose>& gates,
                                           bool mayCrossAnyWay);
    /// Metres a path is worth driving: its length, reversing counted REVERSE_SHARE times, and
    /// CUSP_METRES per change of direction.
    static float DriveCost(const PlannedPath& path);

    /// The forward-only ways from rear-axle pose `from` to `to` in turns of `radius` and
    /// straights, shortest first, a point about every 5 cm (obstacles not looked at).
    static std::vector<std::vector<PathPoint>> ForwardSweeps(const GroundPose& from, const GroundPose& to,
                                                             float radius);
    /// Changes of direction along `points`.
    static int CountCusps(const std::vector<PathPoint>& points);
};

}  // namespace kb
