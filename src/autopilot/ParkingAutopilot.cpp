#include "autopilot/ParkingAutopilot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "autopilot/LevelPlanning.h"
#include "autopilot/PanelFinger.h"
#include "controls/ControlButtons.h"
#include "controls/GearScroll.h"
#include "parking/GameManagers.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/input/InputScriptPlayer.h"
#include "vehicle/RaveltController.h"

namespace kb {

namespace {

/// Seconds the car stands after the level starts before it is planned for: it settles on its
/// wheels first.
constexpr float SETTLE_SECONDS = 0.5f;
/// Seconds after a drag of the gear selector for the gear to change.
constexpr float SHIFT_WAIT_SECONDS = 0.45f;
/// Seconds a place may take to be counted once the car stands in it in P.
constexpr float PARK_WAIT_SECONDS = 2.0f;
/// Seconds one leg may take before the autopilot gives up on it.
constexpr float LEG_SECONDS = 60.0f;
/// Look-ahead of the steering, metres along the path, and the top speed, m/s.
/// Share of the planned turning radius a tight place is planned with again.
constexpr float TIGHT_TURNING_SHARE = 0.85f;
/// Share of the usual search time the last try at a plan may take.
constexpr float LONG_SEARCH_SHARE = 8.0f;
constexpr float LOOK_AHEAD = 1.2f;
constexpr float TOP_SPEED = 1.6f;
/// A path that passes this near something, metres, is driven at SLOW_SPEED wherever the car
/// is within SLOW_GAP of an obstacle: it follows the curve closer when the tyres barely slip
/// and the steering has time to ramp.
constexpr float TIGHT_CLEARANCE = 0.25f;
constexpr float SLOW_GAP = 1.5f;
constexpr float SLOW_SPEED = 0.8f;

}  // namespace

const char* ParkingAutopilot::PhaseName(Phase phase)
{
    switch (phase)
    {
    case Phase::Idle: return "idle";
    case Phase::Settling: return "settling";
    case Phase::Planning: return "planning";
    case Phase::Shifting: return "shifting";
    case Phase::Following: return "following";
    case Phase::Stopping: return "stopping";
    case Phase::Parking: return "parking";
    case Phase::Parked: return "parked";
    case Phase::Failed: return "failed";
    }
    return "idle";
}

void ParkingAutopilot::OnDisable()
{
    End();
}

void ParkingAutopilot::Begin(ParkingLevelManager& manager, bool isDemo)
{
    End();
    m_manager = &manager;
    m_car = manager.level.currentCar;
    m_panel = FindObjectOfType<ControlButtons>();
    m_fingers = Engine::HasCurrent() ? Engine::Current().GetSystem<InputScriptPlayer>() : nullptr;
    m_controls.Attach(m_fingers);
    m_isDemo = isDemo;
    m_problem.clear();
    m_places.clear();
    m_path = PlannedPath{};
    m_legs.clear();
    m_clearanceMet = 1e9f;
    m_gapNow = 1e9f;
    m_nearest = nullptr;
    m_parkSeconds = 0.0f;
    m_elapsed = 0.0f;
    m_place = manager.currentFinishIndex;
    m_hasTriedParkingAsIs = false;
    m_phase = Phase::Settling;
    m_phaseTime = 0.0f;
    if (m_car == nullptr || m_panel == nullptr || m_fingers == nullptr || GearScroll::instance() == nullptr)
    {
        Fail("the level has no car, driving panel, gear selector or input to press them with");
        return;
    }
    if (m_panel->scheme() != ControlButtons::SCHEME_ARROW)
    {
        // The autopilot steers with the arrows; the player's own scheme comes back when it ends.
        m_storedScheme = m_panel->scheme();
        m_panel->ApplyScheme(ControlButtons::SCHEME_ARROW);
    }
}

void ParkingAutopilot::End()
{
    ReleaseAll();
    if (m_storedScheme >= 0 && m_panel != nullptr)
        m_panel->ApplyScheme(m_storedScheme);
    m_storedScheme = -1;
    if (isActive())
        m_phase = Phase::Idle;
}

void ParkingAutopilot::Hold(Control control, bool isHeld)
{
    m_controls.Hold(HeldControls::Control(control), isHeld);
}

void ParkingAutopilot::ReleaseAll()
{
    m_controls.ReleaseAll();
}

void ParkingAutopilot::Fail(std::string problem)
{
    ReleaseAll();
    m_problem = std::move(problem);
    m_phase = Phase::Failed;
}

Vector2 ParkingAutopilot::RearAxle() const
{
    return ParkingPlanner::RearAxleFromRoot(m_request.car, LevelPlanning::PoseOf(m_car->transform())).position;
}

void ParkingAutopilot::Update()
{
    if (!isActive())
        return;
    const float dt = Time::deltaTime();
    m_phaseTime += dt;
    m_elapsed += dt;
    if (m_manager->isCarHit)
    {
        Fail("place " + std::to_string(m_place + 1) + ": the car hit something (nearest so far: " +
             (m_nearest != nullptr ? *m_nearest : std::string("none")) + ") on segment " + std::to_string(m_leg + 1) +
             " of " + std::to_string(m_legs.size()));
        return;
    }
    if (!m_manager->updateControl)
    {
        // The level is over: every place taken (or the level ended some other way).
        ReleaseAll();
        m_parkSeconds = m_elapsed;
        m_phase = Phase::Parked;
        return;
    }
    if (m_phase != Phase::Settling && m_phase != Phase::Planning)
        MeasureClearance();
    switch (m_phase)
    {
    case Phase::Settling:
        Hold(BRAKE, true);
        if (m_phaseTime >= SETTLE_SECONDS)
        {
            m_phase = Phase::Planning;
            m_phaseTime = 0.0f;
        }
        break;
    case Phase::Planning: Plan(); break;
    case Phase::Shifting: UpdateShift(); break;
    case Phase::Following: UpdateFollow(); break;
    case Phase::Stopping: UpdateStop(); break;
    case Phase::Parking: UpdateParking(); break;
    default: break;
    }
}

void ParkingAutopilot::Plan()
{
    if (m_places.size() <= std::size_t(m_place))
        m_places.resize(std::size_t(m_place) + 1);
    PlaceFigures& figures = m_places[std::size_t(m_place)];
    if (figures.plans >= MAX_PLANS_PER_PLACE)
    {
        Fail("place " + std::to_string(m_place + 1) + " not reached after " + std::to_string(figures.plans) +
             " plans");
        return;
    }
    if (!LevelPlanning::RequestFor(*m_manager, m_place, m_request))
    {
        Fail("place " + std::to_string(m_place + 1) + ": the level's car or place cannot be planned for");
        return;
    }
    m_wheelBase = m_request.car.turningRadius / LevelPlanning::TURNING_SLACK *
                  std::tan(std::clamp(m_car->maxSteerAngle, 5.0f, 60.0f) * Mathf::Deg2Rad);
    // A correction keeps the way round the first plan chose.
    if (figures.plans > 0)
        m_request.goals = {m_path.goal};
    const float searchSeconds = PlanRequest{}.timeLimit;
    m_request.timeLimit = searchSeconds;
    Result<PlannedPath> path = ParkingPlanner::Plan(m_request);
    if (!path)
    {
        // A tight place: nearer the car's true lock, with longer to search.
        const float turningRadius = m_request.car.turningRadius;
        m_request.car.turningRadius = turningRadius * TIGHT_TURNING_SHARE;
        m_request.timeLimit = searchSeconds * 2.5f;
        Result<PlannedPath> tight = ParkingPlanner::Plan(m_request);
        if (!tight)
        {
            // A start in a tight place of its own too: the car's own turning, searched longest.
            m_request.car.turningRadius = turningRadius;
            m_request.timeLimit = searchSeconds * LONG_SEARCH_SHARE;
            m_request.mayLeaveStartPlace = true;
            tight = ParkingPlanner::Plan(m_request);
            m_request.mayLeaveStartPlace = false;
        }
        if (tight)
            path = std::move(tight);
    }
    ++figures.plans;
    if (!path && figures.plans > 1 && !m_hasTriedParkingAsIs)
    {
        // No correction from so near the place: see whether the place counts as the car stands.
        m_hasTriedParkingAsIs = true;
        StartShift(GearScroll::GEAR_P);
        return;
    }
    if (!path)
    {
        Fail("place " + std::to_string(m_place + 1) + ": " + path.error());
        return;
    }
    m_path = std::move(path.value());
    figures.planSeconds += m_path.planSeconds;
    if (figures.plans == 1)
    {
        figures.pathLength = m_path.length;
        figures.cusps = m_path.cusps;
    }
    m_legs.clear();
    for (std::size_t i = 1; i < m_path.points.size(); ++i)
    {
        if (m_legs.empty() || m_path.points[i].isReverse != m_legs.back().isReverse)
            m_legs.push_back(Leg{i - 1, i + 1, m_path.points[i].isReverse});
        else
            m_legs.back().end = i + 1;
    }
    m_leg = 0;
    if (m_legs.empty())
    {
        m_phase = Phase::Stopping;
        m_phaseTime = 0.0f;
        return;
    }
    StartShift(m_legs[0].isReverse ? GearScroll::GEAR_R : GearScroll::GEAR_D);
}

void ParkingAutopilot::StartShift(int gear)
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
    m_controls.DragGearTo(gear);
}

void ParkingAutopilot::UpdateShift()
{
    if (m_phaseTime < SHIFT_WAIT_SECONDS)
        return;
    if (GearScroll::instance()->gear != m_gearWanted)
    {
        Fail("the gear selector did not move to gear " + std::to_string(m_gearWanted));
        return;
    }
    m_phaseTime = 0.0f;
    if (m_gearWanted == GearScroll::GEAR_P)
    {
        Hold(BRAKE, false);
        m_phase = Phase::Parking;
        return;
    }
    Hold(BRAKE, false);
    m_travelled = float(m_path.points[m_legs[m_leg].begin].along);
    m_legTime = 0.0f;
    m_straying = false;
    m_phase = Phase::Following;
}

void ParkingAutopilot::UpdateFollow()
{
    const Leg& leg = m_legs[m_leg];
    m_legTime += Time::deltaTime();
    if (m_legTime > LEG_SECONDS)
    {
        Fail("place " + std::to_string(m_place + 1) + ": a leg of the path took too long");
        return;
    }
    // Decisions every third frame, as a finger would press; the pedals ramp in between.
    if (m_frame++ % 3 != 0)
        return;
    const Transform& t = m_car->transform();
    const float yaw = t.eulerAngles().y * Mathf::Deg2Rad;
    const Vector2 right(std::cos(yaw), -std::sin(yaw));
    const Vector2 rear = RearAxle();
    const PathPoint* points = m_path.points.data();
    const float legEnd = points[leg.end - 1].along;

    // Progress: the nearest point a little behind or ahead of the last.
    float best = 1e9f, bestAlong = m_travelled;
    for (std::size_t i = leg.begin + 1; i < leg.end; ++i)
    {
        if (points[i].along < m_travelled - 0.5f)
            continue;
        if (points[i - 1].along > m_travelled + 3.0f)
            break;
        const Vector2 a = points[i - 1].rearAxle.position, ab = points[i].rearAxle.position - a;
        const float abLength2 = std::max(glm::dot(ab, ab), 1e-8f);
        const float s = std::clamp(glm::dot(rear - a, ab) / abLength2, 0.0f, 1.0f);
        const float d = glm::length(rear - (a + ab * s));
        if (d < best)
        {
            best = d;
            bestAlong = points[i - 1].along + s * (points[i].along - points[i - 1].along);
        }
    }
    m_travelled = std::max(m_travelled, bestAlong);
    if (best > REPLAN_DISTANCE && best < 1e8f)
        m_straying = true;
    const Vector2 endPoint = points[leg.end - 1].rearAxle.position;
    const Vector2 endHeading(std::cos(points[leg.end - 1].rearAxle.heading), std::sin(points[leg.end - 1].rearAxle.heading));
    const Vector2 endDirection = leg.isReverse ? -endHeading : endHeading;
    const float remaining =
        legEnd - m_travelled > 1.0f ? legEnd - m_travelled : glm::dot(endPoint - rear, endDirection);

    // Pure pursuit towards the point one look-ahead further on; reversing mirrors it.
    const float goalAlong = m_travelled + LOOK_AHEAD;
    Vector2 goal = endPoint + endDirection * (goalAlong - legEnd);
    if (goalAlong < legEnd)
    {
        std::size_t i = leg.begin + 1;
        while (i + 1 < leg.end && points[i].along < goalAlong)
            ++i;
        const float span = std::max(points[i].along - points[i - 1].along, 1e-6f);
        goal = glm::mix(points[i - 1].rearAxle.position, points[i].rearAxle.position,
                        std::clamp((goalAlong - points[i - 1].along) / span, 0.0f, 1.0f));
    }
    const float steer = PanelFinger::PursuitSteer(goal - rear, right, leg.isReverse, m_wheelBase, m_car->maxSteerAngle);
    const float speed = std::fabs(m_car->speed());
    const PanelFinger::Panel panel{m_panel->rightInput - m_panel->leftInput,
                                   leg.isReverse ? m_panel->gasBackInput : m_panel->gasInput, m_panel->brakeInput};
    const float topSpeed = m_path.clearance < TIGHT_CLEARANCE && m_gapNow < SLOW_GAP ? SLOW_SPEED : TOP_SPEED;
    const PanelFinger::Presses presses =
        PanelFinger::Toward(panel, steer, PanelFinger::TargetSpeed(remaining, topSpeed), speed);
    // Off one arrow before onto the other; the pedals only while the leg runs.
    m_controls.Steer(presses);
    if (m_straying || PanelFinger::ShouldStop(remaining, speed))
    {
        m_phase = Phase::Stopping;
        m_phaseTime = 0.0f;
        m_stillFrames = 0;
        return;
    }
    m_controls.Pedals(presses);
}

void ParkingAutopilot::UpdateStop()
{
    Hold(GAS, false);
    Hold(LEFT, false);
    Hold(RIGHT, false);
    Hold(BRAKE, true);
    m_stillFrames = std::fabs(m_car->speed()) < 0.02f ? m_stillFrames + 1 : 0;
    if (m_stillFrames >= 10 || m_phaseTime > 6.0f)
        AfterStop();
}

void ParkingAutopilot::AfterStop()
{
    m_phaseTime = 0.0f;
    if (m_straying)
    {
        m_phase = Phase::Planning;
        return;
    }
    if (m_leg + 1 < m_legs.size())
    {
        ++m_leg;
        StartShift(m_legs[m_leg].isReverse ? GearScroll::GEAR_R : GearScroll::GEAR_D);
        return;
    }
    const GroundPose now = LevelPlanning::PoseOf(m_car->transform());
    const float headingError = std::fabs(std::remainder(now.heading - m_path.goal.heading, 2.0f * Mathf::PI));
    if (glm::length(now.position - m_path.goal.position) > PARK_DISTANCE ||
        headingError > PARK_HEADING_DEG * Mathf::Deg2Rad)
    {
        m_phase = Phase::Planning;
        return;
    }
    StartShift(GearScroll::GEAR_P);
}

void ParkingAutopilot::UpdateParking()
{
    if (m_manager->currentFinishIndex != m_place)
    {
        // Taken: on to the next place from here.
        m_place = m_manager->currentFinishIndex;
        m_hasTriedParkingAsIs = false;
        m_parkSeconds = m_elapsed;
        m_phase = Phase::Planning;
        m_phaseTime = 0.0f;
        return;
    }
    if (m_phaseTime > PARK_WAIT_SECONDS)
    {
        // Standing in P but not counted: a correction from where the car is.
        m_phase = Phase::Planning;
        m_phaseTime = 0.0f;
    }
}

void ParkingAutopilot::MeasureClearance()
{
    Vector2 outline[4];
    ParkingPlanner::Outline(m_request.car, LevelPlanning::PoseOf(m_car->transform()), 0.0f, outline);
    m_gapNow = 1e9f;
    for (const PlannerObstacle& obstacle : m_request.obstacles)
    {
        const Vector2 centre = (obstacle.corner[0] + obstacle.corner[2]) * 0.5f;
        if (glm::length(centre - outline[0]) > 15.0f + std::min(m_clearanceMet, SLOW_GAP))
            continue;
        const float gap = ParkingPlanner::Gap(outline, obstacle.corner);
        m_gapNow = std::min(m_gapNow, gap);
        if (gap < m_clearanceMet)
        {
            m_clearanceMet = gap;
            m_nearest = &obstacle.name;
        }
    }
}

void ParkingAutopilot::WriteState(nlohmann::json& out) const
{
    out["active"] = isActive();
    out["demo"] = m_isDemo;
    out["status"] = PhaseName(m_phase);
    out["problem"] = m_problem;
    out["place"] = m_place + 1;
    out["pathLength"] = m_path.length;
    out["cusps"] = m_path.cusps;
    out["segment"] = m_legs.empty() ? 0 : int(m_leg) + 1;
    out["segments"] = int(m_legs.size());
}

}  // namespace kb
