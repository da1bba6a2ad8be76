/*
 * Drives a car along a planned path by pressing the on-screen controls, one leg (a stretch in a
 * single direction) at a time. Drive takes the path, derives speed limits and legs from it, and
 * starts the first shift. Update then cycles through Shifting, Following and Stopping for each leg
 * until the last one ends in Arrived, and a refused shift or straying too far ends in Failed.
 * Progress is kept as metres along the path and starts afresh at the beginning of each leg. The
 * smallest gap to an obstacle is measured alongside.
 */
#include "autopilot/CourseDriver.h"

#include <algorithm>
#include <cmath>

#include "autopilot/LevelPlanning.h"
#include "autopilot/PanelFinger.h"
#include "controls/ControlButtons.h"
#include "controls/GearScroll.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/input/InputScriptPlayer.h"
#include "vehicle/RaveltController.h"

namespace kb {

namespace {

constexpr float SHIFT_WAIT_SECONDS = HeldControls::SHIFT_WAIT_SECONDS;
/// Look-ahead of the steering: metres at a standstill and seconds of travel on top.
constexpr float LOOK_AHEAD_METRES = 1.2f;
constexpr float LOOK_AHEAD_SECONDS = 0.45f;
constexpr float LOOK_AHEAD_MAX = 6.0f;
/// m/s in reverse, where the car is hard to hold on a line.
constexpr float REVERSE_SPEED = 2.0f;
/// Metres either side of a point over which its curvature is measured.
constexpr float CURVATURE_SPAN = 0.75f;
/// Seconds a stop may take.
constexpr float STOP_SECONDS = 8.0f;

}  // namespace

std::vector<float> CourseDriver::SpeedLimits(const std::vector<PathPoint>& points)
{
    std::vector<float> limits(points.size(), TOP_SPEED);
    std::size_t behind = 0, ahead = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        // Both indices only move forward, so the window slides along the path in linear time; this
        // relies on "along" never decreasing.
        while (points[i].along - points[behind].along > CURVATURE_SPAN)
            ++behind;
        while (ahead + 1 < points.size() && points[ahead].along - points[i].along < CURVATURE_SPAN)
            ++ahead;
        const float span = points[ahead].along - points[behind].along;
        // Over so short a span the heading change says little about curvature, so the point keeps
        // TOP_SPEED.
        if (span < 0.1f)
            continue;
        // The remainder takes the short way round: headings of 3.1 and -3.1 differ by about 0.08
        // radians, not 6.2.
        const float turn =
            std::fabs(std::remainder(points[ahead].rearAxle.heading - points[behind].rearAxle.heading, 2.0f * Mathf::PI));
        const float curvature = turn / span;
        // From v² × curvature = sideways acceleration: a 6 m radius gives sqrt(3 × 6), about 4.2
        // m/s. The threshold avoids dividing by almost zero on a straight.
        if (curvature > 1e-4f)
            limits[i] = std::min(TOP_SPEED, std::sqrt(SIDE_ACCELERATION / curvature));
    }
    // Slow enough before a tighter stretch to brake down to it.
    for (std::size_t i = points.size() - 1; i-- > 0;)
    {
        const float run = points[i + 1].along - points[i].along;
        // From v² = u² + 2as, walking backwards so that a limit spreads to all points before it.
        // With 4.24 m/s allowed one metre further on, this point allows sqrt(18 + 2 × 3 × 1),
        // about 4.9 m/s.
        limits[i] = std::min(limits[i], std::sqrt(limits[i + 1] * limits[i + 1] + 2.0f * BRAKING * run));
    }
    return limits;
}

void CourseDriver::OnDisable()
{
    End();
}

void CourseDriver::Drive(RaveltPhysics::RaveltController& car, const PlannerCar& planned, PlannedPath path,
                         std::vector<PlannerObstacle> obstacles)
{
    // Lets go of whatever an earlier drive still holds before its state is replaced.
    End();
    m_car = &car;
    m_planned = planned;
    m_path = std::move(path);
    m_obstacles = std::move(obstacles);
    m_panel = FindObjectOfType<ControlButtons>();
    InputScriptPlayer* fingers = Engine::HasCurrent() ? Engine::Current().GetSystem<InputScriptPlayer>() : nullptr;
    m_controls.Attach(fingers);
    m_problem.clear();
    m_clearanceMet = 1e9f;
    // Bicycle model: turning radius = wheelbase / tan(steering angle), solved for the wheelbase
    // after dividing the slack out of the planned radius. A radius of 5 m at 35 degrees gives
    // about 3.5 m. The clamp keeps the tangent away from zero and from its jump at 90 degrees.
    m_wheelBase = planned.turningRadius / LevelPlanning::TURNING_SLACK *
                  std::tan(std::clamp(car.maxSteerAngle, 5.0f, 60.0f) * Mathf::Deg2Rad);
    m_speedLimits = SpeedLimits(m_path.points);
    m_legs = PathTracking::LegsOf(m_path.points);
    m_leg = 0;
    // Update and StartShift use the panel and the gear selector without checking them again, so
    // the drive must not become active without them.
    if (m_panel == nullptr || fingers == nullptr || GearScroll::instance() == nullptr)
    {
        Fail("the scene has no driving panel, gear selector or input to press them with");
        return;
    }
    if (m_legs.empty())
    {
        m_phase = Phase::Arrived;
        return;
    }
    StartShift(m_legs[0].isReverse ? GearScroll::GEAR_R : GearScroll::GEAR_D);
}

void CourseDriver::End()
{
    m_controls.ReleaseAll();
    // Arrived and Failed are left as they are, so the owner can still read the outcome after
    // letting go.
    if (isActive())
        m_phase = Phase::Idle;
}

void CourseDriver::Fail(std::string problem)
{
    m_controls.ReleaseAll();
    m_problem = std::move(problem);
    m_phase = Phase::Failed;
}

void CourseDriver::StartShift(int gear)
{
    m_gearWanted = gear;
    m_phase = Phase::Shifting;
    m_phaseTime = 0.0f;
    if (GearScroll::instance()->gear == gear)
    {
        // Already in gear: the wait counts as served, so the next Update goes straight on to
        // Following.
        m_phaseTime = SHIFT_WAIT_SECONDS;
        return;
    }
    m_controls.ShiftTo(gear);
}

void CourseDriver::Update()
{
    if (!isActive() || m_car == nullptr)
        return;
    // While the driving panel is away (a challenge's end, a pause) there is nothing to press.
    if (!m_panel->gameObject().activeInHierarchy())
        return;
    // Counted only while the panel is shown, so a pause uses up neither the shift wait nor the
    // stop's time limit.
    m_phaseTime += Time::deltaTime();
    MeasureClearance();
    switch (m_phase)
    {
    case Phase::Shifting:
        if (m_phaseTime < SHIFT_WAIT_SECONDS)
            break;
        if (GearScroll::instance()->gear != m_gearWanted)
        {
            Fail("the gear selector did not move to gear " + std::to_string(m_gearWanted));
            break;
        }
        // The brake pressed by UpdateStop stays down through a shift between legs and is let go
        // only once the gear is confirmed.
        m_controls.Hold(HeldControls::BRAKE, false);
        // Progress restarts at this leg's first point, since UpdateFollow only ever raises it.
        m_travelled = m_path.points[m_legs[m_leg].begin].along;
        m_phase = Phase::Following;
        m_phaseTime = 0.0f;
        break;
    case Phase::Following: UpdateFollow(); break;
    case Phase::Stopping: UpdateStop(); break;
    default: break;
    }
}

void CourseDriver::UpdateFollow()
{
    // Decisions every third frame, as a finger would press; the pedals ramp in between.
    if (m_frame++ % 3 != 0)
        return;
    const PathLeg& leg = m_legs[m_leg];
    const std::vector<PathPoint>& points = m_path.points;
    const GroundPose root = LevelPlanning::PoseOf(m_car->transform());
    const Vector2 rear = ParkingPlanner::RearAxleFromRoot(m_planned, root).position;
    // The heading turned a quarter clockwise: heading 0 faces +x and gives (0, -1).
    const Vector2 right(std::sin(root.heading), -std::cos(root.heading));
    const float speed = std::fabs(m_car->speed());

    // Progress: the nearest point of the stretch just behind to a little past the look-ahead.
    const float lookAhead = std::min(LOOK_AHEAD_METRES + LOOK_AHEAD_SECONDS * speed, LOOK_AHEAD_MAX);
    // Searching only a window around the last progress keeps the match from jumping to another
    // part of the path that passes close by. At 4 m/s the look-ahead is 1.2 + 0.45 × 4 = 3 m, so
    // the window reaches 5 m on.
    const LegProgress progress = PathTracking::Nearest(points, leg, rear, m_travelled, lookAhead + 2.0f);
    if (progress.distance > STRAY_DISTANCE && progress.distance < 1e8f)
    {
        Fail("strayed " + std::to_string(int(progress.distance * 100.0f)) + " cm from the path at " +
             std::to_string(int(m_travelled)) + " m of " + std::to_string(int(m_path.length)));
        return;
    }
    // Progress never falls back, even when the nearest point found lies behind the last one.
    m_travelled = std::max(m_travelled, progress.along);
    const float remaining = PathTracking::Remaining(points, leg, rear, m_travelled);
    // Pure pursuit towards the point one look-ahead further on; reversing mirrors it.
    const Vector2 goal = PathTracking::PointAt(points, leg, m_travelled + lookAhead, progress.point);
    const float steer = PanelFinger::PursuitSteer(goal - rear, right, leg.isReverse, m_wheelBase, m_car->maxSteerAngle);
    const float topSpeed = std::min(leg.isReverse ? REVERSE_SPEED : TOP_SPEED, m_speedLimits[progress.point]);
    // Steering is one signed value, positive to the right. In reverse the separate backward gas is
    // read as the throttle.
    const PanelFinger::Panel panel{m_panel->rightInput - m_panel->leftInput,
                                   leg.isReverse ? m_panel->gasBackInput : m_panel->gasInput, m_panel->brakeInput};
    const PanelFinger::Presses presses =
        PanelFinger::Toward(panel, steer, PanelFinger::TargetSpeed(remaining, topSpeed), speed);
    // The steering even on the frame the leg ends; the pedals only while it runs.
    m_controls.Steer(presses);
    // Returning here skips the pedals for this decision; UpdateStop releases the gas and brakes
    // from the next frame.
    if (PanelFinger::ShouldStop(remaining, speed))
    {
        m_phase = Phase::Stopping;
        m_phaseTime = 0.0f;
        m_stillFrames = 0;
        return;
    }
    m_controls.Pedals(presses);
}

void CourseDriver::UpdateStop()
{
    m_controls.Hold(HeldControls::GAS, false);
    m_controls.Hold(HeldControls::LEFT, false);
    m_controls.Hold(HeldControls::RIGHT, false);
    m_controls.Hold(HeldControls::BRAKE, true);
    // Ten still frames in a row are needed, and one at 0.02 m/s or more starts the count again, so
    // a brief zero reading does not end the stop. After STOP_SECONDS the drive moves on
    // regardless.
    m_stillFrames = std::fabs(m_car->speed()) < 0.02f ? m_stillFrames + 1 : 0;
    if (m_stillFrames < 10 && m_phaseTime < STOP_SECONDS)
        return;
    if (m_leg + 1 < m_legs.size())
    {
        ++m_leg;
        StartShift(m_legs[m_leg].isReverse ? GearScroll::GEAR_R : GearScroll::GEAR_D);
        return;
    }
    // The foot stays on the brake until the owner lets go (End).
    m_phase = Phase::Arrived;
}

void CourseDriver::MeasureClearance()
{
    Vector2 outline[4];
    const GroundPose root = LevelPlanning::PoseOf(m_car->transform());
    ParkingPlanner::Outline(m_planned, root, 0.0f, outline);
    for (const PlannerObstacle& obstacle : m_obstacles)
    {
        // Far ones cannot be nearer than the nearest so far.
        const Vector2 centre = (obstacle.corner[0] + obstacle.corner[2]) * 0.5f;
        // The obstacle's half diagonal plus the farthest a point of the car can lie from its root.
        // For a 2 by 2 m obstacle and a car of half length 2.2 and half width 0.9 this is about
        // 4.5 m; with 0.5 m as the smallest gap so far, centres more than about 5 m away are
        // skipped without the exact Gap test.
        const float reach = glm::length(obstacle.corner[0] - centre) + m_planned.halfLength + m_planned.halfWidth;
        if (glm::length(centre - root.position) - reach > m_clearanceMet)
            continue;
        m_clearanceMet = std::min(m_clearanceMet, ParkingPlanner::Gap(outline, obstacle.corner));
    }
}

}  // namespace kb
