#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace kb {

/// A pose on the ground plane: `position` is (world x, world z), `heading` the direction the
/// car's nose points, radians from +x towards +z.
struct GroundPose
{
    Vector2 position{0.0f};  ///< metres
    float heading = 0.0f;    ///< radians
};

/// The car as the planner sees it: a rectangle round its root, turning about its rear axle.
struct PlannerCar
{
    float halfWidth = 0.875f;      ///< metres
    float halfLength = 2.1f;       ///< metres
    float rearAxle = -1.3f;        ///< metres along the car from its root to the rear axle (behind: negative)
    float turningRadius = 5.0f;    ///< metres, of the rear axle at full lock
};

/// Something to keep clear of: a convex outline on the ground and a name for messages.
struct PlannerObstacle
{
    Vector2 corner[4];  ///< (world x, world z), in order round the outline
    std::string name;
};

/// One planning question: from `start` to any of `goals` (car root poses), round `obstacles`,
/// keeping `margin` from each, within `timeLimit` seconds of search.
struct PlanRequest
{
    PlannerCar car;
    GroundPose start;
    std::vector<GroundPose> goals;          ///< tried in order; the shortest found wins
    std::vector<PlannerObstacle> obstacles;
    float margin = 0.3f;                    ///< metres kept from every obstacle, > 0
    float timeLimit = 0.2f;                 ///< seconds of search per goal
    float boundsPadding = 8.0f;             ///< metres the search area reaches past start, goals and obstacles
    /// At the smallest margins, may first drive out of a start that stands in a place of its own
    /// (within half a metre of something).
    bool mayLeaveStartPlace = false;
};

/// A point of a planned path, about every 5 cm, for the car's rear axle.
struct PathPoint
{
    GroundPose rearAxle;
    bool isReverse = false;  ///< the car moves backwards into this point
    float along = 0.0f;      ///< metres from the start
};

/// A drivable path and what it asks of the driver.
struct PlannedPath
{
    std::vector<PathPoint> points;
    GroundPose goal;            ///< the car root pose it ends at
    float length = 0.0f;        ///< metres
    int cusps = 0;              ///< changes of direction
    float clearance = 0.0f;     ///< metres, smallest gap from the car to any obstacle along it
    float marginUsed = 0.0f;    ///< metres, the margin it was planned with
    double planSeconds = 0.0;   ///< wall time the planning took
};

/// Plans paths of a car-like vehicle (forward and reverse, bounded turning) through a layout of
/// obstacles on the ground. When the requested margin leaves no path it tries again with half
/// of it, then a quarter, then a tenth; the tenth is asked before the quarter whether there is
/// a path at all, so that a place with none fails without the quarter being searched.
/// A start nearer something than the tenth (but clear of it) is planned from with a margin
/// that grows back as the car moves off. Fails with a message that names what blocks: a start
/// or goal pose that overlaps an obstacle, or no path found in the time given.
class ParkingPlanner
{
public:
    static Result<PlannedPath> Plan(const PlanRequest& request);

    /// The car's outline at a root pose, grown by `margin` on every side.
    static void Outline(const PlannerCar& car, const GroundPose& root, float margin, Vector2 (&corners)[4]);
    /// Gap between two convex outlines, metres; 0 when they touch or overlap.
    static float Gap(const Vector2 (&a)[4], const Vector2 (&b)[4]);
    /// The root pose of a car whose rear axle stands at `rearAxle`, and back.
    static GroundPose RootFromRearAxle(const PlannerCar& car, const GroundPose& rearAxle);
    static GroundPose RearAxleFromRoot(const PlannerCar& car, const GroundPose& root);
};

}  // namespace kb
