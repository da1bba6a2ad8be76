#pragma once

#include <vector>

#include "autopilot/ParkingPlanner.h"
#include "platform/core/Math.h"

namespace kb {

class ParkingLevelManager;
class Transform;
namespace RaveltPhysics {
class RaveltController;
}
struct GroundFootprint;

/// Turns a built parking level into planning questions: the player's car from its template
/// (body size, rear axle, turning radius from its wheelbase and steering lock), the obstacles
/// from the scene's physics world (every solid collider that rises off the ground and is not
/// the car) and the goal poses of a place (the marker's pose, nose either way, the pose the
/// bay's two triggers accept).
class LevelPlanning
{
public:
    /// Turning radius planned with, as a share of the geometric one: the tyres slip and the
    /// steering ramps, so the car turns wider than the bicycle model says.
    static constexpr float TURNING_SLACK = 1.3f;
    /// Metres above the ground a collider must reach to be something the car can hit.
    static constexpr float OBSTACLE_MIN_HEIGHT = 0.05f;

    /// The car the level runs; false when it has no template or no wheels.
    static bool CarOf(const ParkingLevelManager& manager, PlannerCar& out);
    /// The same for any car of the game (free drive's, say).
    static bool CarOf(const RaveltPhysics::RaveltController& car, PlannerCar& out);
    /// The pose of a transform on the ground plane.
    static GroundPose PoseOf(const Transform& transform);
    /// The request from the car's pose now into place `place` (0-based) of the level.
    static bool RequestFor(const ParkingLevelManager& manager, int place, PlanRequest& out);
    /// The obstacles of the footprints: those that are not the car's and stand off the ground.
    static void ObstaclesFrom(const std::vector<GroundFootprint>& footprints, const Transform& car,
                              std::vector<PlannerObstacle>& out);
};

}  // namespace kb
