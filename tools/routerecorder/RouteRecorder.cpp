// The route recorder's driver: pure pursuit on the rear axle through the on-screen controls.
#include "RouteRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "autopilot/PanelFinger.h"
#include "controls/ControlButtons.h"
#include "controls/GearScroll.h"
#include "data/Constants.h"
#include "parking/GameManagers.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "support/HeadlessGame.h"
#include "vehicle/CarTemplate.h"
#include "vehicle/RaveltController.h"

namespace kb::routes {
namespace {

// Projects p onto the line through a and b and clamps to the ends. For a (0, 0), b (4, 0) and p
// (7, 4), t is held at 1 and the distance is 5. A segment of no length is treated as the point a.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b)
{
    const Vector2 ab = b - a;
    const float t = glm::dot(ab, ab) > 0.0f ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Looks at which side of each edge the point lies on; it is inside when no two edges disagree.
// This works for either winding, but the corners must be stored in order around the shape.
bool Inside(Vector2 p, const Footprint& f)
{
    bool negative = false, positive = false;
    for (int i = 0; i < 4; ++i)
    {
        const Vector2 a = f.corner[i], b = f.corner[(i + 1) % 4];
        ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0.0f ? negative : positive) = true;
    }
    return !(negative && positive);
}

/// Gap between two footprints, -1 when they overlap.
float Gap(const Footprint& a, const Footprint& b)
{
    for (int i = 0; i < 4; ++i)
        if (Inside(a.corner[i], b) || Inside(b.corner[i], a))
            return -1.0f;
    // Between two convex shapes that are apart, the shortest gap has a corner at one end at least,
    // so measuring corners against edges both ways is enough.
    float best = 1e9f;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            best = std::min(best, SegmentDistance(a.corner[i], b.corner[j], b.corner[(j + 1) % 4]));
            best = std::min(best, SegmentDistance(b.corner[i], a.corner[j], a.corner[(j + 1) % 4]));
        }
    return best;
}

// Climbs the parents, so a collider on an untagged child of a tagged object counts too.
bool IsObstacle(const GameObject& object)
{
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent())
        if (t->gameObject().tag == Constants::OBSTACLE_TAG)
            return true;
    return false;
}

}  // namespace

RouteRecorder::RouteRecorder(test::HeadlessGame& game, ParkingLevelManager& manager) : m_game(game)
{
    m_manager = &manager;
    m_car = m_manager->level.currentCar;
    m_panel = FindObjectOfType<ControlButtons>();
    auto car = RaveltPhysics::LoadCarTemplate(m_car->gameObject().name);
    float front = 0.0f;
    // Wheels behind the car's origin have a negative z. Rear wheels at -1.3 and front ones at 1.2
    // give a wheelbase of 2.5, and m_rearAxle keeps its minus sign.
    for (const auto& wheel : car.value().wheels)
        (wheel.position.z < 0.0f ? m_rearAxle : front) = wheel.position.z;
    m_wheelBase = front - m_rearAxle;
    m_half = Vector2(car.value().body.width, car.value().body.length) * 0.5f;
    // The footprints are taken once, in world coordinates, so the gaps are measured to where the
    // obstacles stood at construction.
    for (BoxCollider* box : FindObjectsOfType<BoxCollider>())
    {
        if (box->isTrigger || !IsObstacle(box->gameObject()))
            continue;
        const Vector3 h = box->size * 0.5f;
        Footprint f;
        // Listed in order around the box, as Inside needs.
        const Vector3 local[4] = {{-h.x, 0, -h.z}, {h.x, 0, -h.z}, {h.x, 0, h.z}, {-h.x, 0, h.z}};
        for (int i = 0; i < 4; ++i)
        {
            const Vector3 w = box->gameObject().transform().TransformPoint(box->center + local[i]);
            f.corner[i] = Vector2(w.x, w.z);
        }
        // The two lists run in step: an index into one names the obstacle in the other.
        m_obstacles.push_back(f);
        m_obstacleNames.push_back(box->gameObject().name);
    }
}

bool RouteRecorder::Drive(const std::vector<Leg>& legs)
{
    m_game.StepSeconds(0.5f);  // the car settles on its wheels
    for (std::size_t i = 0; i < legs.size(); ++i)
    {
        const Leg& leg = legs[i];
        // The order counts: the gear is in before the path is driven, and the car is braked before
        // any shift to P. The first step to fail ends the whole drive.
        if (!Shift(leg.reverse ? GearScroll::GEAR_R : GearScroll::GEAR_D) || !Follow(leg) || !Stop())
            return false;
        const Vector3 p = m_car->transform().position();
        std::printf("leg %zu ended at %.2f s: car (%.2f, %.2f) yaw %.1f\n", i, Now(), p.x, p.z,
                    m_car->transform().eulerAngles().y);
        if (leg.park && !Park())
            return false;
        if (leg.refusedInP && !SelectPAndSeeItRefused())
            return false;
    }
    return true;
}

double RouteRecorder::Now() const
{
    return double(Time::unscaledTime());
}

void RouteRecorder::Hold(Control control, bool isHeld)
{
    // The order must match the values of Control, which index both this table and m_held.
    static const char* NAMES[] = {"gas", "brake", "leftArrow", "rightArrow"};
    // Only changes go through, so callers may ask for the same state again and again without
    // adding lines to the script.
    if (m_held[control] == isHeld)
        return;
    m_held[control] = isHeld;
    Write(std::string(isHeld ? "press " : "release ") + NAMES[control]);
    isHeld ? m_game.Press(NAMES[control]) : m_game.Release(NAMES[control]);
}

void RouteRecorder::Write(const std::string& action)
{
    // A millisecond late, so the line is read in the very frame the press was made in.
    char time[32];
    std::snprintf(time, sizeof time, "%.3f ", Now() + 0.001);
    m_script << time << action << "\n";
}

// Advances one frame, updates the narrowest gap seen so far and returns false once the car has hit
// something. The gaps are measured first, so the frame of the hit is included.
bool RouteRecorder::StepFrame()
{
    m_game.StepFrames(1);
    const Transform& t = m_car->transform();
    const float yaw = t.eulerAngles().y * Mathf::Deg2Rad;
    // Yaw turns from +z towards +x: at 0 forward is (0, 1) and right is (1, 0); at 90 degrees
    // forward is (1, 0) and right is (0, -1). The second component holds the world z.
    const Vector2 f(std::sin(yaw), std::cos(yaw)), r(std::cos(yaw), -std::sin(yaw));
    const Vector2 c(t.position().x, t.position().z);
    const Footprint car{{c - f * m_half.y - r * m_half.x, c - f * m_half.y + r * m_half.x,
                         c + f * m_half.y + r * m_half.x, c + f * m_half.y - r * m_half.x}};
    for (std::size_t k = 0; k < m_obstacles.size(); ++k)
    {
        const float gap = Gap(car, m_obstacles[k]);
        if (gap < m_narrowest)
        {
            m_narrowest = gap;
            m_narrowestTo = m_obstacleNames[k];
        }
    }
    if (m_manager->isCarHit)
    {
        std::printf("hit at %.2f s, car (%.2f, %.2f)\n", Now(), c.x, c.y);
        return false;
    }
    return true;
}

bool RouteRecorder::Shift(int gear)
{
    // Already in gear: nothing is written to the script and the pedals stay as they are.
    if (GearScroll::instance()->gear == gear)
        return true;
    Hold(GAS, false);
    Hold(BRAKE, true);
    // A finger lands on the selector's middle (R); up takes it to P, down to D.
    const float dy = gear == GearScroll::GEAR_P ? 160.0f : gear == GearScroll::GEAR_R ? 0.0f : -160.0f;
    char action[64];
    std::snprintf(action, sizeof action, "drag gearSelector 0 %.0f 0.3", dy);
    Write(action);
    m_game.Drag("gearSelector", Vector2(0.0f, dy), 0.3f);
    // At 60 frames a second this is 0.45 s, longer than the 0.3 s drag, so the gear is read after
    // the finger has finished.
    for (int i = 0; i < 27; ++i)
        if (!StepFrame())
            return false;
    // For P the brake stays down, and ShiftToP lets it go.
    if (gear != GearScroll::GEAR_P)
        Hold(BRAKE, false);
    if (GearScroll::instance()->gear != gear)
        std::printf("the selector did not reach gear %d\n", gear);
    return GearScroll::instance()->gear == gear;
}

// Each pass finds how far the rear axle has come, aims at a point further along, sets the arrows
// and pedals and runs three frames. It returns true when PanelFinger says to stop, and false on a
// hit or after 90 seconds.
bool RouteRecorder::Follow(const Leg& leg)
{
    // Distance from the start to each point: (0, 0), (0, 3), (4, 3) give 0, 3 and 7.
    std::vector<float> along(leg.path.size(), 0.0f);
    for (std::size_t i = 1; i < leg.path.size(); ++i)
        along[i] = along[i - 1] + glm::length(leg.path[i] - leg.path[i - 1]);
    const float total = along.back();
    // The last two points must differ, or there is no direction to normalise.
    const Vector2 endDirection = glm::normalize(leg.path.back() - leg.path[leg.path.size() - 2]);
    float travelled = 0.0f;
    const double start = Now();
    while (Now() - start < 90.0)
    {
        const Transform& t = m_car->transform();
        const float yaw = t.eulerAngles().y * Mathf::Deg2Rad;
        const Vector2 forward(std::sin(yaw), std::cos(yaw)), right(std::cos(yaw), -std::sin(yaw));
        // m_rearAxle is negative for a rear axle behind the origin, so adding it moves the point
        // backwards.
        const Vector2 rear = Vector2(t.position().x, t.position().z) + forward * m_rearAxle;

        // Progress along the path: the nearest point a little behind or ahead of the last.
        float best = 1e9f, bestAlong = travelled;
        for (std::size_t i = 1; i < leg.path.size(); ++i)
        {
            // With 10 m travelled, only segments touching the stretch from 9.5 to 13 m are
            // considered. Where a path crosses or doubles back on itself, this keeps the progress
            // from jumping to a far-off part of it.
            if (along[i] < travelled - 0.5f)
                continue;
            if (along[i - 1] > travelled + 3.0f)
                break;
            const Vector2 a = leg.path[i - 1], ab = leg.path[i] - a;
            const float s = std::clamp(glm::dot(rear - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            const float d = glm::length(rear - (a + ab * s));
            if (d < best)
            {
                best = d;
                bestAlong = along[i - 1] + s * glm::length(ab);
            }
        }
        // Progress never runs backwards, even if the nearest point does.
        travelled = std::max(travelled, bestAlong);
        // In the last metre the distance is measured along the final direction instead. It turns
        // negative once the axle is past the end, where the distance along the path would stay at
        // zero.
        const float remaining =
            total - travelled > 1.0f ? total - travelled : glm::dot(leg.path.back() - rear, endDirection);

        // Pure pursuit towards the point one look-ahead further on; reversing mirrors it.
        const float goalAlong = travelled + leg.lookAhead;
        // Near the end the goal runs on in a straight line: with 9 of 10 m travelled and a
        // look-ahead of 2, it lies 1 m beyond the last point. The car so keeps its heading instead
        // of turning towards a point beside it.
        Vector2 goal = leg.path.back() + endDirection * (goalAlong - total);
        if (goalAlong < total)
        {
            // The goal is short of the total here, so the search ends within the path. With
            // distances 0, 3 and 7 and a goal at 4, it lies a quarter of the way along the second
            // segment.
            std::size_t i = 1;
            while (along[i] < goalAlong)
                ++i;
            goal = glm::mix(leg.path[i - 1], leg.path[i], (goalAlong - along[i - 1]) / (along[i] - along[i - 1]));
        }
        const float steer =
            PanelFinger::PursuitSteer(goal - rear, right, leg.reverse, m_wheelBase, m_car->maxSteerAngle);

        const float speed = std::fabs(m_car->speed());
        const PanelFinger::Panel panel{m_panel->rightInput - m_panel->leftInput,
                                       leg.reverse ? m_panel->gasBackInput : m_panel->gasInput, m_panel->brakeInput};
        const PanelFinger::Presses presses =
            PanelFinger::Toward(panel, steer, PanelFinger::TargetSpeed(remaining, leg.topSpeed), speed);
        // The script's lines in the order the finger moves: off one arrow, onto the other.
        auto apply = [&](PanelFinger::Hold hold, Control control) {
            // Keep leaves the control as the last pass set it.
            if (hold != PanelFinger::Hold::Keep)
                Hold(control, hold == PanelFinger::Hold::Press);
        };
        if (presses.right == PanelFinger::Hold::Press)
        {
            apply(presses.left, LEFT);
            apply(presses.right, RIGHT);
        }
        else
        {
            apply(presses.right, RIGHT);
            apply(presses.left, LEFT);
        }

        // The steering is set even on the frame the leg ends; the pedals only while it runs.
        if (PanelFinger::ShouldStop(remaining, speed))
            return true;
        apply(presses.gas, GAS);
        apply(presses.brake, BRAKE);

        for (int i = 0; i < 3; ++i)
            if (!StepFrame())
                return false;
    }
    std::printf("the leg took too long\n");
    return false;
}

// Lets go of the gas and both arrows and brakes until the car has been still for ten frames in a
// row; one faster frame starts the count again. The wait ends after 400 frames in any case, and
// false means a hit. The brake is still held on return.
bool RouteRecorder::Stop()
{
    Hold(GAS, false);
    Hold(LEFT, false);
    Hold(RIGHT, false);
    Hold(BRAKE, true);
    int still = 0;
    for (int i = 0; i < 400 && still < 10; ++i)
    {
        if (!StepFrame())
            return false;
        still = std::fabs(m_car->speed()) < 0.02f ? still + 1 : 0;
    }
    return true;
}

// The return value says whether P was reached without a hit; isTaken says separately whether the
// place was accepted, shown by the place index moving on or updateControl going off.
bool RouteRecorder::ShiftToP(bool& isTaken)
{
    // Noted before the shift, since the place can be taken during the frames the shift itself
    // runs.
    const int place = m_manager->currentFinishIndex;
    if (!Shift(GearScroll::GEAR_P))
        return false;
    Hold(BRAKE, false);
    // A place is taken within a frame of the car standing in it in P; two seconds is plenty.
    isTaken =
        m_game.StepUntil([&] { return m_manager->currentFinishIndex != place || !m_manager->updateControl; }, 2.0f);
    return true;
}

bool RouteRecorder::Park()
{
    const int place = m_manager->currentFinishIndex;
    bool isTaken = false;
    if (!ShiftToP(isTaken))
        return false;
    if (!isTaken)
    {
        // The two trigger flags show which end of the car was not in place.
        nlohmann::json level = m_game.State()["level"];
        std::printf("place %d not taken: front %d back %d\n", place + 1, level["triggerFront"].get<bool>(),
                    level["triggerBack"].get<bool>());
        return false;
    }
    m_game.StepSeconds(0.3f);
    return true;
}

// The same steps as Park with the outcome turned round: the place being taken is the failure. A
// refusal is only known once the full two seconds of ShiftToP have passed.
bool RouteRecorder::SelectPAndSeeItRefused()
{
    bool isTaken = false;
    if (!ShiftToP(isTaken))
        return false;
    nlohmann::json level = m_game.State()["level"];
    std::printf("standing in P: front %d back %d%s\n", level["triggerFront"].get<bool>(),
                level["triggerBack"].get<bool>(), isTaken ? "; the place was taken" : "");
    return !isTaken;
}

}  // namespace kb::routes
