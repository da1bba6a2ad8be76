#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "autopilot/HeldControls.h"
#include "autopilot/ParkingPlanner.h"
#include "autopilot/WheelFinger.h"
#include "platform/core/Component.h"

namespace kb {

class ControlButtons;
class InputScriptPlayer;
class ParkingLevelManager;
class SteeringComfort;
namespace RaveltPhysics {
class RaveltController;
}

/// Parks the level's car in each of its places in turn: plans a path into the place round
/// what the scene has built, then follows it with the physical car by pressing the on-screen
/// controls a finger would (gas, brake, the gear selector and the steering of the scheme in use:
/// the arrows, or a finger held on the on-screen wheel and moved round it). The steering takes the
/// path's own turning a moment ahead and steers the rear axle's stray back onto it; the speed
/// drops near obstacles and where the steering must change faster than the arrows ramp; at each
/// change of direction the car stops on its mark and turns the wheels for the next leg before
/// it shifts and moves. It plans again from where the car really is when it strays from the
/// path, comes nearer something than the plan passed it, or stops short of the place, and puts
/// the gear in P in the bay. It never moves the car itself. Its owner reports it in
/// --state-json (WriteState).
class ParkingAutopilot : public Component
{
public:
    enum class Phase { Idle, Settling, Planning, Shifting, Following, Stopping, Parking, Parked, Failed };

    /// Metres the rear axle may stray from the path before the car stops and plans again.
    static constexpr float REPLAN_DISTANCE = 0.35f;
    /// Metres and degrees from the planned end pose within which the car shifts to P.
    static constexpr float PARK_DISTANCE = 0.4f;
    static constexpr float PARK_HEADING_DEG = 8.0f;
    /// Plans a place may take (the first and the corrections) before the autopilot gives up.
    static constexpr int MAX_PLANS_PER_PLACE = 5;

    /// What one place took.
    struct PlaceFigures
    {
        float pathLength = 0.0f;   ///< metres, first plan
        int cusps = 0;             ///< direction changes, first plan
        double planSeconds = 0.0;  ///< processor seconds of every plan of the place, the failed tries too
        int plans = 0;
    };

    /// Starts driving the level `manager` runs with the panel's scheme: the wheel scheme is
    /// steered with the wheel, the others with the arrows (the tilt scheme is given back when
    /// the run ends).
    void Begin(ParkingLevelManager& manager, bool isDemo);
    /// Lets go of every control; the car is the player's again.
    void End();

    bool isActive() const { return m_phase != Phase::Idle && m_phase != Phase::Parked && m_phase != Phase::Failed; }
    bool isDemo() const { return m_isDemo; }
    /// True while it steers with the on-screen wheel rather than the arrows.
    bool isSteeringWithWheel() const { return m_isSteeringWithWheel; }
    Phase phase() const { return m_phase; }
    static const char* PhaseName(Phase phase);
    /// Why driving failed; empty otherwise.
    const std::string& problem() const { return m_problem; }
    const std::vector<PlaceFigures>& places() const { return m_places; }
    /// Metres, the smallest gap the real car kept to any obstacle so far.
    float clearanceMet() const { return m_clearanceMet; }
    /// Seconds of game time from Begin to the last place taken.
    float parkSeconds() const { return m_parkSeconds; }
    const PlannedPath& path() const { return m_path; }

    void WriteState(nlohmann::json& out) const;

protected:
    void Update() override;
    void OnDisable() override;

private:
    enum Control { GAS, BRAKE, LEFT, RIGHT, CONTROL_COUNT };
    struct Leg
    {
        std::size_t begin = 0;  // first point
        std::size_t end = 0;    // one past the last
        bool isReverse = false;
    };

    /// Where the rear axle is against the current leg: metres along the path, metres off it
    /// (to the right of travel) and radians turned from it (to the right of travel).
    struct Tracking
    {
        float along = 0.0f;
        float distance = 1e9f;
        float lateral = 0.0f;
        float headingError = 0.0f;
        std::size_t index = 0;  // the point ending the nearest stretch
    };

    /// An obstacle's bounding circle, for a quick miss when measuring gaps.
    struct ObstacleCircle
    {
        Vector2 centre{0.0f};
        float radius = 0.0f;

        static ObstacleCircle Round(const PlannerObstacle& obstacle)
        {
            ObstacleCircle circle;
            for (const Vector2& corner : obstacle.corner)
                circle.centre += corner * 0.25f;
            for (const Vector2& corner : obstacle.corner)
                circle.radius = std::max(circle.radius, glm::length(corner - circle.centre));
            return circle;
        }
    };

    Tracking Track(const Leg& leg, float fromAlong) const;
    static Vector2 TravelDirection(float heading, bool isReverse);
    /// The path's turning, 1/m to the right of travel, `along` metres from its start.
    float CurvatureAt(const Leg& leg, float along) const;
    /// The arrows' steering (-1..1) that follows the leg from `tracking` at `speed` m/s.
    float SteerFor(const Leg& leg, const Tracking& tracking, float speed) const;
    /// m/s the leg allows from `tracking` with the arrows at `steerNow`.
    float SpeedFor(const Leg& leg, const Tracking& tracking, float steerNow) const;
    void SteerTowards(float steer);
    /// The steering the panel reads now from the scheme the autopilot steers with (-1..1).
    float SteerNow() const;
    /// Lays out the path's turning and its gaps to obstacles once a plan.
    void MeasurePath();
    /// Metres from the car at `root` to the nearest obstacle within `reach` (beyond it, more);
    /// `nearest`, when given, is pointed at that obstacle's name.
    float GapAt(const GroundPose& root, float reach, const std::string** nearest) const;
    void Hold(Control control, bool isHeld);
    void ReleaseAll();
    void Fail(std::string problem);
    void Plan();
    void StartShift(int gear);
    void UpdateShift();
    void UpdateFollow();
    void UpdateStop();
    void UpdateParking();
    void AfterStop();
    void MeasureClearance();
    Vector2 RearAxle() const;

    ParkingLevelManager* m_manager = nullptr;
    RaveltPhysics::RaveltController* m_car = nullptr;
    ControlButtons* m_panel = nullptr;
    InputScriptPlayer* m_fingers = nullptr;
    bool m_isDemo = false;
    int m_storedScheme = -1;
    bool m_isSteeringWithWheel = false;
    WheelFinger m_wheel;
    const SteeringComfort* m_comfort = nullptr;  // the wheel's sensitivity; null: none
    Phase m_phase = Phase::Idle;
    std::string m_problem;
    HeldControls m_controls;

    PlanRequest m_request;
    float m_wheelBase = 0.0f;  // metres, for the steering
    PlannedPath m_path;
    std::vector<Leg> m_legs;
    std::vector<float> m_curvature;  // per path point, 1/m to the right of travel
    std::vector<float> m_pointGap;   // per path point, metres from the planned car to the nearest obstacle
    std::vector<ObstacleCircle> m_obstacleCircles;  // per obstacle of the request
    std::size_t m_leg = 0;
    float m_travelled = 0.0f;  // metres along the current leg's points
    int m_place = 0;
    int m_gearWanted = 0;
    float m_phaseTime = 0.0f;  // seconds in the current phase
    float m_legTime = 0.0f;
    int m_stillFrames = 0;
    int m_frame = 0;
    bool m_straying = false;
    bool m_hasTriedParkingAsIs = false;  // a failed correction tried P where the car stood
    float m_clearanceMet = 1e9f;
    float m_gapNow = 1e9f;  // metres from the car to the nearest obstacle this frame
    const std::string* m_nearest = nullptr;  // the obstacle the clearance was met at
    float m_parkSeconds = 0.0f;
    float m_elapsed = 0.0f;
    std::vector<PlaceFigures> m_places;
};

}  // namespace kb
