#pragma once

#include <string>
#include <vector>

#include "autopilot/HeldControls.h"
#include "autopilot/ParkingPlanner.h"
#include "autopilot/PathTracking.h"
#include "platform/core/Component.h"

namespace kb {

class ControlButtons;
namespace RaveltPhysics {
class RaveltController;
}

/// Drives a car along a planned path on open ground through the on-screen controls, as a
/// finger would (gas, brake, the arrows, the gear selector): pure pursuit on the rear axle with
/// a look-ahead that grows with speed, the speed held under what each stretch's curvature
/// allows and eased down before each change of direction, where it shifts. It stops at the
/// path's end. Unlike the parking autopilot it knows nothing of a level: free drive's
/// challenges use it, their owner deciding what reaching the end means. It never moves the car
/// itself.
class CourseDriver : public Component
{
public:
    enum class Phase { Idle, Shifting, Following, Stopping, Arrived, Failed };

    /// Metres the rear axle may stray from the path before the drive is given up.
    static constexpr float STRAY_DISTANCE = 1.5f;
    /// m/s on a straight, and the sideways acceleration a turn is driven at, m/s².
    static constexpr float TOP_SPEED = 11.0f;
    static constexpr float SIDE_ACCELERATION = 3.0f;
    /// m/s² the car is planned to brake at before a tighter stretch.
    static constexpr float BRAKING = 3.0f;

    /// Starts driving `car` (planned as `planned`) along `path` round `obstacles` (for the
    /// smallest gap kept).
    void Drive(RaveltPhysics::RaveltController& car, const PlannerCar& planned, PlannedPath path,
               std::vector<PlannerObstacle> obstacles);
    /// Lets go of every control.
    void End();

    bool isActive() const { return m_phase != Phase::Idle && m_phase != Phase::Arrived && m_phase != Phase::Failed; }
    Phase phase() const { return m_phase; }
    const std::string& problem() const { return m_problem; }
    /// Metres, the smallest gap the car kept to any obstacle so far.
    float clearanceMet() const { return m_clearanceMet; }
    const PlannedPath& path() const { return m_path; }

    /// m/s the stretch of `points` round each point allows: its curvature's limit, lowered
    /// ahead of tighter stretches by the braking the car can do.
    static std::vector<float> SpeedLimits(const std::vector<PathPoint>& points);

protected:
    void Update() override;
    void OnDisable() override;

private:
    void Fail(std::string problem);
    void StartShift(int gear);
    void UpdateFollow();
    void UpdateStop();
    void MeasureClearance();

    RaveltPhysics::RaveltController* m_car = nullptr;
    ControlButtons* m_panel = nullptr;
    HeldControls m_controls;
    PlannerCar m_planned;
    float m_wheelBase = 0.0f;
    PlannedPath m_path;
    std::vector<float> m_speedLimits;
    std::vector<PlannerObstacle> m_obstacles;
    std::vector<PathLeg> m_legs;
    std::size_t m_leg = 0;
    float m_travelled = 0.0f;
    int m_gearWanted = 0;
    float m_phaseTime = 0.0f;
    int m_stillFrames = 0;
    int m_frame = 0;
    Phase m_phase = Phase::Idle;
    std::string m_problem;
    float m_clearanceMet = 1e9f;
};

}  // namespace kb
