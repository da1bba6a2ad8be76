#include "autopilot/CourseDriver.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

constexpr const char* CONTROL_NAMES[] = {"gas", "brake", "leftArrow", "rightArrow"};
/// Seconds a drag of the gear selector takes, the wait after it for the gear to change, and
/// its pixels from the middle (R) to P (up) and to D (down).
constexpr float SHIFT_DRAG_SECONDS = 0.3f;
constexpr float SHIFT_WAIT_SECONDS = 0.45f;
constexpr float SHIFT_DRAG_PIXELS = 160.0f;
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
        while (points[i].along - points[behind].along > CURVATURE_SPAN)
            ++behind;
        while (ahead + 1 < points.size() && points[ahead].along - points[i].along < CURVATURE_SPAN)
            ++ahead;
        const float span = points[ahead].along - points[behind].along;
        if (span < 0.1f)
            continue;
        const float turn =
            std::fabs(std::remainder(points[ahead].rearAxle.heading - points[behind].rearAxle.heading, 2.0f * Mathf::PI));
        const float curvature = turn / span;
        if (curvature > 1e-4f)
            limits[i] = std::min(TOP_SPEED, std::sqrt(SIDE_ACCELERATION / curvature));
    }
    // Slow enough before a tighter stretch to brake down to it.
    for (std::size_t i = points.size() - 1; i-- > 0;)
    {
        const float run = points[i + 1].along - points[i].along;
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
    End();
    m_car = &car;
    m_planned = planned;
    m_path = std::move(path);
    m_obstacles = std::move(obstacles);
    m_panel = FindObjectOfType<ControlButtons>();
    m_fingers = Engine::HasCurrent() ? Engine::Current().GetSystem<InputScriptPlayer>() : nullptr;
    m_problem.clear();
    m_clearanceMet = 1e9f;
    m_wheelBase = planned.turningRadius / LevelPlanning::TURNING_SLACK *
                  std::tan(std::clamp(car.maxSteerAngle, 5.0f, 60.0f) * Mathf::Deg2Rad);
    m_speedLimits = SpeedLimits(m_path.points);
    m_legs.clear();
    for (std::size_t i = 1; i < m_path.points.size(); ++i)
    {
        if (m_legs.empty() || m_path.points[i].isReverse != m_legs.back().isReverse)
            m_legs.push_back(Leg{i - 1, i + 1, m_path.points[i].isReverse});
        else
            m_legs.back().end = i + 1;
    }
    m_leg = 0;
    if (m_panel == nullptr || m_fingers == nullptr || GearScroll::instance() == nullptr)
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
    ReleaseAll();
    if (isActive())
        m_phase = Phase::Idle;
}

void CourseDriver::Hold(Control control, bool isHeld)
{
    if (m_held[control] == isHeld || m_fingers == nullptr)
        return;
    m_held[control] = isHeld;
    isHeld ? m_fingers->Press(CONTROL_NAMES[control]) : m_fingers->Release(CONTROL_NAMES[control]);
}

void CourseDriver::ReleaseAll()
{
    for (int control = 0; control < CONTROL_COUNT; ++control)
        Hold(Control(control), false);
}

void CourseDriver::Fail(std::string problem)
{
    ReleaseAll();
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
        m_phaseTime = SHIFT_WAIT_SECONDS;
        return;
    }
    Hold(GAS, false);
    Hold(BRAKE, true);
    // A finger lands on the selector's middle (R); up takes it to P, down to D.
    const float dy = gear == GearScroll::GEAR_P ? SHIFT_DRAG_PIXELS : gear == GearScroll::GEAR_R ? 0.0f : -SHIFT_DRAG_PIXELS;
    m_fingers->Drag("gearSelector", Vector2(0.0f, dy), SHIFT_DRAG_SECONDS);
}

void CourseDriver::Update()
{
    if (!isActive() || m_car == nullptr)
        return;
    // While the driving panel is away (a challenge's end, a pause) there is nothing to press.
    if (!m_panel->gameObject().activeInHierarchy())
        return;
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
        Hold(BRAKE, false);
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
    const Leg& leg = m_legs[m_leg];
    const PathPoint* points = m_path.points.data();
    const GroundPose root = LevelPlanning::PoseOf(m_car->transform());
    const Vector2 rear = ParkingPlanner::RearAxleFromRoot(m_planned, root).position;
    const Vector2 right(std::sin(root.heading), -std::cos(root.heading));
    const float speed = std::fabs(m_car->speed());
    const float legEnd = points[leg.end - 1].along;

    // Progress: the nearest point of the stretch just behind to a little past the look-ahead.
    const float lookAhead = std::min(LOOK_AHEAD_METRES + LOOK_AHEAD_SECONDS * speed, LOOK_AHEAD_MAX);
    float nearest = 1e9f, nearestAlong = m_travelled;
    std::size_t at = leg.begin;
    for (std::size_t i = leg.begin + 1; i < leg.end; ++i)
    {
        if (points[i].along < m_travelled - 0.5f)
            continue;
        if (points[i - 1].along > m_travelled + lookAhead + 2.0f)
            break;
        const Vector2 a = points[i - 1].rearAxle.position, ab = points[i].rearAxle.position - a;
        const float s = std::clamp(glm::dot(rear - a, ab) / std::max(glm::dot(ab, ab), 1e-8f), 0.0f, 1.0f);
        const float d = glm::length(rear - (a + ab * s));
        if (d < nearest)
        {
            nearest = d;
            nearestAlong = points[i - 1].along + s * (points[i].along - points[i - 1].along);
            at = i;
        }
    }
    if (nearest > STRAY_DISTANCE && nearest < 1e8f)
    {
        Fail("strayed " + std::to_string(int(nearest * 100.0f)) + " cm from the path at " +
             std::to_string(int(m_travelled)) + " m of " + std::to_string(int(m_path.length)));
        return;
    }
    m_travelled = std::max(m_travelled, nearestAlong);
    const Vector2 endPoint = points[leg.end - 1].rearAxle.position;
    const float endHeading = points[leg.end - 1].rearAxle.heading;
    const Vector2 endDirection = Vector2(std::cos(endHeading), std::sin(endHeading)) * (leg.isReverse ? -1.0f : 1.0f);
    const float remaining =
        legEnd - m_travelled > 1.0f ? legEnd - m_travelled : glm::dot(endPoint - rear, endDirection);

    // Pure pursuit towards the point one look-ahead further on, past the end along its line.
    const float goalAlong = m_travelled + lookAhead;
    Vector2 goal = endPoint + endDirection * (goalAlong - legEnd);
    if (goalAlong < legEnd)
    {
        std::size_t i = std::max(at, leg.begin + 1);
        while (i + 1 < leg.end && points[i].along < goalAlong)
            ++i;
        const float span = std::max(points[i].along - points[i - 1].along, 1e-6f);
        goal = glm::mix(points[i - 1].rearAxle.position, points[i].rearAxle.position,
                        std::clamp((goalAlong - points[i - 1].along) / span, 0.0f, 1.0f));
    }
    const float steer = PanelFinger::PursuitSteer(goal - rear, right, leg.isReverse, m_wheelBase, m_car->maxSteerAngle);
    const float topSpeed = std::min(leg.isReverse ? REVERSE_SPEED : TOP_SPEED, m_speedLimits[at]);
    const PanelFinger::Panel panel{m_panel->rightInput - m_panel->leftInput,
                                   leg.isReverse ? m_panel->gasBackInput : m_panel->gasInput, m_panel->brakeInput};
    const PanelFinger::Presses presses =
        PanelFinger::Toward(panel, steer, PanelFinger::TargetSpeed(remaining, topSpeed), speed);
    // Off one arrow before onto the other; the pedals only while the leg runs.
    const std::pair<PanelFinger::Hold, Control> steering[] = {{presses.left, LEFT}, {presses.right, RIGHT}};
    for (const auto& [hold, control] : steering)
        if (hold == PanelFinger::Hold::Release)
            Hold(control, false);
    for (const auto& [hold, control] : steering)
        if (hold == PanelFinger::Hold::Press)
            Hold(control, true);
    if (PanelFinger::ShouldStop(remaining, speed))
    {
        m_phase = Phase::Stopping;
        m_phaseTime = 0.0f;
        m_stillFrames = 0;
        return;
    }
    if (presses.gas != PanelFinger::Hold::Keep)
        Hold(GAS, presses.gas == PanelFinger::Hold::Press);
    if (presses.brake != PanelFinger::Hold::Keep)
        Hold(BRAKE, presses.brake == PanelFinger::Hold::Press);
}

void CourseDriver::UpdateStop()
{
    Hold(GAS, false);
    Hold(LEFT, false);
    Hold(RIGHT, false);
    Hold(BRAKE, true);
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
        const float reach = glm::length(obstacle.corner[0] - centre) + m_planned.halfLength + m_planned.halfWidth;
        if (glm::length(centre - root.position) - reach > m_clearanceMet)
            continue;
        m_clearanceMet = std::min(m_clearanceMet, ParkingPlanner::Gap(outline, obstacle.corner));
    }
}

}  // namespace kb
