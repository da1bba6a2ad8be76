/*
 * Gathers what the planner needs from the running level in the planner's ground-plane terms.
 * RequestFor ties it together: CarOf measures the car, ObstaclesFrom filters the physics world's
 * footprints, and PoseOf converts the transforms of car and marker. Nothing is kept between calls,
 * so a request describes the level as it stands at that moment.
 */
#include "autopilot/LevelPlanning.h"

#include <algorithm>
#include <cmath>

#include "parking/GameManagers.h"
#include "parking/LevelMarkers.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/GroundFootprint.h"
#include "platform/physics/PhysicsWorld.h"
#include "vehicle/CarTemplate.h"
#include "vehicle/RaveltController.h"

namespace kb {

namespace {

// Finds the side of each edge `p` lies on from the sign of a cross product; mixed signs mean
// outside. This works whichever way round the corners are listed.
bool Contains(const GroundFootprint& footprint, Vector2 p)
{
    bool negative = false, positive = false;
    for (int i = 0; i < 4; ++i)
    {
        const Vector2 a = footprint.corner[i], b = footprint.corner[(i + 1) % 4];
        ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0.0f ? negative : positive) = true;
    }
    return !(negative && positive);
}

}  // namespace

GroundPose LevelPlanning::PoseOf(const Transform& transform)
{
    // The game's yaw turns +z towards +x; the planner's heading turns +x towards +z.
    const float yaw = transform.eulerAngles().y * Mathf::Deg2Rad;
    const Vector3 p = transform.position();
    // Yaw 0 faces +z and gives a heading of 90 degrees, yaw 90 gives 0; the remainder keeps the
    // result within half a turn either way.
    return GroundPose{Vector2(p.x, p.z), std::remainder(Mathf::PI * 0.5f - yaw, 2.0f * Mathf::PI)};
}

bool LevelPlanning::CarOf(const ParkingLevelManager& manager, PlannerCar& out)
{
    return manager.level.currentCar != nullptr && CarOf(*manager.level.currentCar, out);
}

bool LevelPlanning::CarOf(const RaveltPhysics::RaveltController& controller, PlannerCar& out)
{
    const RaveltPhysics::RaveltController* car = &controller;
    auto carTemplate = RaveltPhysics::LoadCarTemplate(car->gameObject().name);
    if (!carTemplate || carTemplate.value().wheels.empty())
        return false;
    float front = -1e9f, rear = 1e9f;
    for (const auto& wheel : carTemplate.value().wheels)
    {
        front = std::max(front, wheel.position.z);
        rear = std::min(rear, wheel.position.z);
    }
    const float wheelBase = front - rear;
    // The clamp keeps the tangent used below finite and above zero.
    const float lock = std::clamp(car->maxSteerAngle, 5.0f, 60.0f) * Mathf::Deg2Rad;
    out.halfWidth = carTemplate.value().body.width * 0.5f;
    out.halfLength = carTemplate.value().body.length * 0.5f;
    out.rearAxle = rear;
    // With 2.6 m between the axles and a 35 degree lock: 2.6 / 0.70 = 3.7 m, planned as 4.8 m.
    out.turningRadius = wheelBase / std::tan(lock) * TURNING_SLACK;
    // Wheels all at one z give no wheelbase; `out` is already filled by then, so callers must heed
    // the result.
    return wheelBase > 0.0f;
}

void LevelPlanning::ObstaclesFrom(const std::vector<GroundFootprint>& footprints, const Transform& car,
                                  std::vector<PlannerObstacle>& out)
{
    out.clear();
    const Vector3 carPosition = car.position();
    const Vector2 carGround(carPosition.x, carPosition.z);
    // The ground is the highest surface under the car that is below it.
    float groundY = -1e30f;
    for (const GroundFootprint& footprint : footprints)
        if (!footprint.collider->transform().IsChildOf(car) && footprint.maxY < carPosition.y + 0.1f &&
            Contains(footprint, carGround))
            groundY = std::max(groundY, footprint.maxY);
    // No surface found under the car: the ground is taken to be a metre below its origin.
    if (groundY < -1e29f)
        groundY = carPosition.y - 1.0f;
    for (const GroundFootprint& footprint : footprints)
    {
        const Transform& owner = footprint.collider->transform();
        // With the ground at 0, a 4 cm plate is skipped and a 15 cm kerb is kept.
        if (&owner == &car || owner.IsChildOf(car) || footprint.maxY < groundY + OBSTACLE_MIN_HEIGHT)
            continue;
        PlannerObstacle obstacle;
        for (int i = 0; i < 4; ++i)
            obstacle.corner[i] = footprint.corner[i];
        obstacle.name = owner.gameObject().name;
        out.push_back(std::move(obstacle));
    }
}

bool LevelPlanning::RequestFor(const ParkingLevelManager& manager, int place, PlanRequest& out)
{
    // CarOf returns true only when there is a current car, which the next line dereferences.
    if (place < 0 || place >= int(manager.level.finishObjects.size()) || !CarOf(manager, out.car))
        return false;
    const Transform& car = manager.level.currentCar->transform();
    std::vector<GroundFootprint> footprints;
    car.gameObject().scene().extension<PhysicsWorld>().CollectGroundFootprints(footprints);
    ObstaclesFrom(footprints, car, out.obstacles);
    out.start = PoseOf(car);
    const GroundPose marker = PoseOf(manager.level.finishObjects[std::size_t(place)]->transform());
    // The second heading is not wrapped and may exceed half a turn, so headings have to be
    // compared by their wrapped difference.
    out.goals = {marker, GroundPose{marker.position, marker.heading + Mathf::PI}};
    return true;
}

}  // namespace kb
