#include "autopilot/ParkingAutopilot.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>

#include <nlohmann/json.hpp>

#include "autopilot/LevelPlanning.h"
#include "autopilot/PanelFinger.h"
#include "controls/ControlButtons.h"
#include "controls/GearScroll.h"
#include "controls/SteeringComfort.h"
#include "controls/UISteering.h"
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
constexpr float SHIFT_WAIT_SECONDS = HeldControls::SHIFT_WAIT_SECONDS;
/// Seconds a place may take to be counted once the car stands in it in P.
constexpr float PARK_WAIT_SECONDS = 2.0f;
/// Seconds one leg may take before the autopilot gives up on it, besides its length at
/// CREEP_SPEED.
constexpr float LEG_SECONDS = 60.0f;
/// The brake is on from this far before the end of a leg, metres and metres per m/s: at
/// parking speeds the car stands within a few centimetres of where it was braked for.
constexpr float STOP_LEAD = 0.04f;
constexpr float STOP_LEAD_PER_SPEED = 0.17f;
/// Share of the planned turning radius a tight place is planned with again.
constexpr float TIGHT_TURNING_SHARE = 0.85f;
/// Share of the usual search time the last try at a plan may take.
constexpr float LONG_SEARCH_SHARE = 8.0f;
/// Top speed, m/s.
constexpr float TOP_SPEED = 1.6f;
/// The steering takes the path's turning this far ahead of the rear axle, metres and seconds
/// of travel: the arrows ramp, so the wheels turn a little after they are asked to.
constexpr float PREVIEW_METRES = 0.05f;
constexpr float PREVIEW_SECONDS = 0.3f;
/// Metres over which a stray from the path is steered out (critically damped), and the most
/// turning, 1/m, a correction adds to the path's own.
constexpr float TRACKING_LENGTH = 1.2f;
constexpr float MAX_CORRECTION_CURVATURE = 0.4f;
/// Metres of path ahead the speed looks at: for the gap it keeps to obstacles and the steering
/// it asks for, which the arrows reach at about STEER_RAMP a second.
constexpr float SPEED_PREVIEW = 2.0f;
constexpr float STEER_RAMP = 1.2f;
/// Near something the car slows to CREEP_SPEED plus NEAR_SPEED_PER_METRE for each metre of gap
/// (full speed half a metre off): a car a few centimetres from something turns its wheels
/// within a few centimetres of travel.
constexpr float CREEP_SPEED = 0.2f;
constexpr float NEAR_SPEED_PER_METRE = 3.0f;
/// Metres of gap from which the car reads obstacles closely (for its speed).
constexpr float NEAR_REACH = 1.5f;
/// Nearer than GUARD_GAP metres to something, and GUARD_SLACK nearer than the plan passed it,
/// the car stops and plans again from where it is.
constexpr float GUARD_GAP = 0.1f;
constexpr float GUARD_SLACK = 0.05f;
/// Standing at a change of direction, the arrows are turned to the next leg's start first:
/// within STEER_READY of it, or for at most PRESTEER_SECONDS.
constexpr float STEER_READY = 0.12f;
constexpr float PRESTEER_SECONDS = 1.5f;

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
    m_isSteeringWithWheel = false;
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
    m_comfort = FindObjectOfType<SteeringComfort>();
    m_isSteeringWithWheel = m_panel->scheme() == ControlButtons::SCHEME_STEERING && m_panel->steeringWheel != nullptr;
    m_wheel.Attach(m_isSteeringWithWheel ? m_fingers : nullptr, m_panel->steeringWheel);
    if (m_panel->scheme() != ControlButtons::SCHEME_ARROW && !m_isSteeringWithWheel)
    {
        // Tilt: a finger cannot tilt the phone, so the arrows steer the run and the player's
        // scheme comes back when it ends.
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
    m_wheel.Release();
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
    // The finger on the wheel moves every frame towards the last steering asked for.
    m_wheel.Step(dt);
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
    // Bounding circles of what the request holds, for the gaps measured while driving.
    m_obstacleCircles.clear();
    for (const PlannerObstacle& obstacle : m_request.obstacles)
        m_obstacleCircles.push_back(ObstacleCircle::Round(obstacle));
    m_wheelBase = m_request.car.turningRadius / LevelPlanning::TURNING_SLACK *
                  std::tan(std::clamp(m_car->maxSteerAngle, 5.0f, 60.0f) * Mathf::Deg2Rad);
    // A correction keeps the way round the first plan chose.
    if (figures.plans > 0)
        m_request.goals = {m_path.goal};
    const float searchSeconds = PlanRequest{}.timeLimit;
    m_request.timeLimit = searchSeconds;
    // Processor time, not wall time: the planner runs on this thread, and a busy machine
    // would otherwise count other programs' turns as planning.
    const std::clock_t planBegan = std::clock();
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
    // Every try counts, the failed ones too.
    figures.planSeconds += double(std::clock() - planBegan) / CLOCKS_PER_SEC;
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
    MeasurePath();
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
    m_controls.ShiftTo(gear);
}

void ParkingAutopilot::UpdateShift()
{
    const bool isDriving = m_gearWanted != GearScroll::GEAR_P && m_leg < m_legs.size();
    float steerWanted = 0.0f;
    if (isDriving)
    {
        // The wheels turned for the leg's start while the car stands.
        const Leg& leg = m_legs[m_leg];
        steerWanted = SteerFor(leg, Track(leg, m_path.points[leg.begin].along), 0.0f);
        if (m_frame++ % 3 == 0)
            SteerTowards(steerWanted);
    }
    if (m_phaseTime < SHIFT_WAIT_SECONDS)
        return;
    if (GearScroll::instance()->gear != m_gearWanted)
    {
        Fail("the gear selector did not move to gear " + std::to_string(m_gearWanted));
        return;
    }
    if (m_gearWanted == GearScroll::GEAR_P)
    {
        m_phaseTime = 0.0f;
        Hold(BRAKE, false);
        m_phase = Phase::Parking;
        return;
    }
    const float steerNow = SteerNow();
    if (std::fabs(steerNow - steerWanted) > STEER_READY && m_phaseTime < SHIFT_WAIT_SECONDS + PRESTEER_SECONDS)
        return;
    m_phaseTime = 0.0f;
    Hold(BRAKE, false);
    m_travelled = float(m_path.points[m_legs[m_leg].begin].along);
    m_legTime = 0.0f;
    m_straying = false;
    m_phase = Phase::Following;
}

ParkingAutopilot::Tracking ParkingAutopilot::Track(const Leg& leg, float fromAlong) const
{
    const PathPoint* points = m_path.points.data();
    const Vector2 rear = RearAxle();
    Tracking tracking;
    tracking.along = fromAlong;
    tracking.index = leg.begin + 1;
    float best = 1e9f;
    // The nearest point a little behind or ahead of the last.
    for (std::size_t i = leg.begin + 1; i < leg.end; ++i)
    {
        if (points[i].along < fromAlong - 0.5f)
            continue;
        if (points[i - 1].along > fromAlong + 3.0f)
            break;
        const Vector2 a = points[i - 1].rearAxle.position, ab = points[i].rearAxle.position - a;
        const float abLength2 = std::max(glm::dot(ab, ab), 1e-8f);
        const float s = std::clamp(glm::dot(rear - a, ab) / abLength2, 0.0f, 1.0f);
        const float d = glm::length(rear - (a + ab * s));
        if (d < best)
        {
            best = d;
            tracking.along = points[i - 1].along + s * (points[i].along - points[i - 1].along);
            tracking.index = i;
        }
    }
    tracking.distance = best;
    // Errors in the frame of travel: to the right of the path and turned to its right.
    const PathPoint& near = points[tracking.index];
    const Vector2 pathTravel = TravelDirection(near.rearAxle.heading, leg.isReverse);
    const Vector2 pathRight(pathTravel.y, -pathTravel.x);
    const Vector2 carTravel =
        TravelDirection(LevelPlanning::PoseOf(m_car->transform()).heading, leg.isReverse);
    const Vector2 a = points[tracking.index - 1].rearAxle.position;
    tracking.lateral = glm::dot(rear - a, pathRight);
    tracking.headingError = std::atan2(glm::dot(carTravel, pathRight), glm::dot(carTravel, pathTravel));
    return tracking;
}

Vector2 ParkingAutopilot::TravelDirection(float heading, bool isReverse)
{
    const Vector2 forward(std::cos(heading), std::sin(heading));
    return isReverse ? -forward : forward;
}

float ParkingAutopilot::CurvatureAt(const Leg& leg, float along) const
{
    const PathPoint* points = m_path.points.data();
    if (along >= points[leg.end - 1].along)
        return 0.0f;
    std::size_t i = leg.begin + 1;
    while (i + 1 < leg.end && points[i].along < along)
        ++i;
    return m_curvature[i];
}

float ParkingAutopilot::SteerFor(const Leg& leg, const Tracking& tracking, float speed) const
{
    // The path's own turning a moment ahead (the steering ramps), less what brings the rear axle
    // back onto it: a critically damped return over about TRACKING_LENGTH.
    const float preview = PREVIEW_METRES + PREVIEW_SECONDS * speed;
    const float pathCurvature = CurvatureAt(leg, tracking.along + preview);
    const float correction =
        std::clamp(tracking.lateral / (TRACKING_LENGTH * TRACKING_LENGTH) +
                       2.0f / TRACKING_LENGTH * std::sin(tracking.headingError),
                   -MAX_CORRECTION_CURVATURE, MAX_CORRECTION_CURVATURE);
    const float curvature = pathCurvature - correction;
    const float steer =
        std::atan(m_wheelBase * curvature) / (std::clamp(m_car->maxSteerAngle, 5.0f, 60.0f) * Mathf::Deg2Rad);
    // Reversing, the right arrow turns the way of travel to the left.
    return std::clamp(leg.isReverse ? -steer : steer, -1.0f, 1.0f);
}

float ParkingAutopilot::SpeedFor(const Leg& leg, const Tracking& tracking, float steerNow) const
{
    const PathPoint* points = m_path.points.data();
    float gap = m_gapNow;
    float speed = TOP_SPEED;
    const float maxSteer = std::clamp(m_car->maxSteerAngle, 5.0f, 60.0f) * Mathf::Deg2Rad;
    for (std::size_t i = tracking.index; i < leg.end && points[i].along < tracking.along + SPEED_PREVIEW; ++i)
    {
        gap = std::min(gap, m_pointGap[i]);
        // Slow enough that the arrows' ramp reaches the steering this point asks for in time.
        float steer = std::atan(m_wheelBase * m_curvature[i]) / maxSteer;
        steer = leg.isReverse ? -steer : steer;
        const float change = std::fabs(steer - steerNow);
        if (change > 0.1f)
            speed = std::min(speed, STEER_RAMP * (points[i].along - tracking.along + 0.1f) / change);
    }
    // Slower the nearer the car passes something.
    speed = std::min(speed, CREEP_SPEED + NEAR_SPEED_PER_METRE * gap);
    return std::max(speed, CREEP_SPEED);
}

float ParkingAutopilot::SteerNow() const
{
    if (!m_isSteeringWithWheel)
        return m_panel->rightInput - m_panel->leftInput;
    const float wheel = m_panel->steeringWheelInput;
    return m_comfort != nullptr ? m_comfort->Apply(ControlButtons::SCHEME_STEERING, wheel) : wheel;
}

void ParkingAutopilot::SteerTowards(float steer)
{
    if (m_isSteeringWithWheel)
    {
        // The wheel's own input that the comfort setting's sensitivity makes `steer`.
        const float sensitivity =
            m_comfort != nullptr ? m_comfort->Apply(ControlButtons::SCHEME_STEERING, 1.0f) : 1.0f;
        m_wheel.SteerTowards(sensitivity > 1e-3f ? steer / sensitivity : steer);
        return;
    }
    const PanelFinger::Panel panel{m_panel->rightInput - m_panel->leftInput, 0.0f, 0.0f};
    const PanelFinger::Presses presses = PanelFinger::Toward(panel, steer, 0.0f, 0.0f);
    // Off one arrow before onto the other.
    m_controls.Steer(presses);
}

void ParkingAutopilot::UpdateFollow()
{
    const Leg& leg = m_legs[m_leg];
    m_legTime += Time::deltaTime();
    if (m_legTime > LEG_SECONDS + (m_path.points[leg.end - 1].along - m_path.points[leg.begin].along) / CREEP_SPEED)
    {
        Fail("place " + std::to_string(m_place + 1) + ": a leg of the path took too long");
        return;
    }
    // Decisions every third frame, as a finger would press; the pedals ramp in between.
    if (m_frame++ % 3 != 0)
        return;
    const PathPoint* points = m_path.points.data();
    const float legEnd = points[leg.end - 1].along;
    const Tracking tracking = Track(leg, m_travelled);
    m_travelled = std::max(m_travelled, tracking.along);
    if (tracking.distance > REPLAN_DISTANCE && tracking.distance < 1e8f)
        m_straying = true;
    // Nearer something than the plan passes it here: stop before touching.
    const float plannedGap = std::min(m_pointGap[tracking.index - 1], m_pointGap[tracking.index]);
    if (m_gapNow < GUARD_GAP && m_gapNow < plannedGap - GUARD_SLACK)
        m_straying = true;
    const Vector2 rear = RearAxle();
    const Vector2 endPoint = points[leg.end - 1].rearAxle.position;
    const Vector2 endDirection = TravelDirection(points[leg.end - 1].rearAxle.heading, leg.isReverse);
    const float remaining =
        legEnd - m_travelled > 1.0f ? legEnd - m_travelled : glm::dot(endPoint - rear, endDirection);

    const float speed = std::fabs(m_car->speed());
    const float steerNow = SteerNow();
    const float steer = SteerFor(leg, tracking, speed);
    SteerTowards(steer);
    const PanelFinger::Panel panel{steerNow, leg.isReverse ? m_panel->gasBackInput : m_panel->gasInput,
                                   m_panel->brakeInput};
    const float topSpeed = SpeedFor(leg, tracking, steerNow);
    const PanelFinger::Presses presses =
        PanelFinger::Toward(panel, steer, PanelFinger::TargetSpeed(remaining, topSpeed), speed);
    if (m_straying || remaining < STOP_LEAD + STOP_LEAD_PER_SPEED * speed)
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
    Hold(BRAKE, true);
    if (m_straying || m_legs.empty())
    {
        // Straight while it brakes; the finger stays on the wheel until the car stands.
        Hold(LEFT, false);
        Hold(RIGHT, false);
        if (m_isSteeringWithWheel)
            m_wheel.SteerTowards(0.0f);
    }
    else if (m_frame++ % 3 == 0)
    {
        // Rolling to the end of the leg: still on the path's curve.
        const Leg& leg = m_legs[m_leg];
        const Tracking tracking = Track(leg, m_travelled);
        m_travelled = std::max(m_travelled, tracking.along);
        SteerTowards(SteerFor(leg, tracking, std::fabs(m_car->speed())));
    }
    m_stillFrames = std::fabs(m_car->speed()) < 0.02f ? m_stillFrames + 1 : 0;
    if (m_stillFrames >= 10 || m_phaseTime > 6.0f)
        AfterStop();
}

void ParkingAutopilot::AfterStop()
{
    m_phaseTime = 0.0f;
    // The leg is over: the finger lets go of the wheel (pressed again for the next leg).
    m_wheel.Release();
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

void ParkingAutopilot::MeasurePath()
{
    const std::vector<PathPoint>& points = m_path.points;
    m_curvature.assign(points.size(), 0.0f);
    m_pointGap.assign(points.size(), 1e9f);
    // Turning to the right of travel, 1/m, over the two neighbours within the same leg.
    for (const Leg& leg : m_legs)
        for (std::size_t i = leg.begin; i < leg.end; ++i)
        {
            const std::size_t before = std::max(leg.begin, i == 0 ? 0 : i - 1), after = std::min(leg.end - 1, i + 1);
            const float run = points[after].along - points[before].along;
            if (run > 1e-4f)
                m_curvature[i] = -std::remainder(points[after].rearAxle.heading - points[before].rearAxle.heading,
                                                 2.0f * Mathf::PI) /
                                 run;
        }
    for (std::size_t i = 0; i < points.size(); ++i)
        m_pointGap[i] = GapAt(ParkingPlanner::RootFromRearAxle(m_request.car, points[i].rearAxle), NEAR_REACH, nullptr);
}

float ParkingAutopilot::GapAt(const GroundPose& root, float reach, const std::string** nearest) const
{
    Vector2 outline[4];
    ParkingPlanner::Outline(m_request.car, root, 0.0f, outline);
    const float carRadius = std::hypot(m_request.car.halfLength, m_request.car.halfWidth);
    float best = 1e9f;
    for (std::size_t i = 0; i < m_request.obstacles.size() && i < m_obstacleCircles.size(); ++i)
    {
        // Only what may be within reach is measured: a long wall's middle may be far away.
        const ObstacleCircle& circle = m_obstacleCircles[i];
        if (glm::length(circle.centre - root.position) - circle.radius - carRadius > std::min(best, reach))
            continue;
        const float gap = ParkingPlanner::Gap(outline, m_request.obstacles[i].corner);
        if (gap < best)
        {
            best = gap;
            if (nearest != nullptr)
                *nearest = &m_request.obstacles[i].name;
        }
    }
    return best;
}

void ParkingAutopilot::MeasureClearance()
{
    const std::string* nearest = nullptr;
    // Near enough for the speed, and for the smallest gap met so far.
    m_gapNow = GapAt(LevelPlanning::PoseOf(m_car->transform()), std::max(NEAR_REACH, m_clearanceMet), &nearest);
    if (m_gapNow < m_clearanceMet)
    {
        m_clearanceMet = m_gapNow;
        m_nearest = nearest;
    }
}

void ParkingAutopilot::WriteState(nlohmann::json& out) const
{
    out["active"] = isActive();
    out["demo"] = m_isDemo;
    out["steering"] = m_isSteeringWithWheel ? "wheel" : "arrows";
    out["status"] = PhaseName(m_phase);
    out["problem"] = m_problem;
    out["place"] = m_place + 1;
    out["pathLength"] = m_path.length;
    out["cusps"] = m_path.cusps;
    out["segment"] = m_legs.empty() ? 0 : int(m_leg) + 1;
    out["segments"] = int(m_legs.size());
}

}  // namespace kb
