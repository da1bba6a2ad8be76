#include "autopilot/CoursePlanning.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

namespace kb {

namespace {

/// Metres between the points of a sweep.
constexpr float SWEEP_SPACING = 0.05f;
/// Share of the wide turn a sweep is tried with between it and the car's own.
constexpr float MIDDLE_TURNING_SHARE = 0.7f;

/// Turns and straights of a sweep: +1 left (heading growing), -1 right, 0 straight.
struct SweepPart
{
    int turn = 0;
    double length = 0.0;  // radians of a turn, metres of a straight
};

double Wrap(double angle)
{
    const double full = 2.0 * double(Mathf::PI);
    angle = std::fmod(angle, full);
    angle = angle < 0.0 ? angle + full : angle;
    // A rounding short of a whole turn is no turn, not a circle more.
    return angle > full - 1e-9 ? 0.0 : angle;
}

/// Where `pose` gets to after `part` driven with turns of `radius`.
GroundPose After(const GroundPose& pose, const SweepPart& part, double radius)
{
    const double x = pose.position.x, y = pose.position.y, h = pose.heading;
    if (part.turn == 0)
        return {Vector2(float(x + part.length * std::cos(h)), float(y + part.length * std::sin(h))), pose.heading};
    const double k = part.turn;
    const double cx = x - k * radius * std::sin(h), cy = y + k * radius * std::cos(h);
    const double to = h + k * part.length;
    return {Vector2(float(cx + k * radius * std::sin(to)), float(cy - k * radius * std::cos(to))), float(to)};
}

/// The forward-only curves of turns of `radius` and straights from `from` to `to`, shortest
/// first (the six turn-straight-turn and turn-turn-turn words and straight-turn-straight; each
/// checked by driving it, so a word that does not end on `to` is never taken).
std::vector<std::vector<SweepPart>> SweepWords(const GroundPose& from, const GroundPose& to, double radius)
{
    const double dx = double(to.position.x - from.position.x), dy = double(to.position.y - from.position.y);
    const double d = std::sqrt(dx * dx + dy * dy) / radius;
    const double theta = std::atan2(dy, dx);
    const double a = Wrap(double(from.heading) - theta), b = Wrap(double(to.heading) - theta);
    const double sa = std::sin(a), sb = std::sin(b), ca = std::cos(a), cb = std::cos(b), cab = std::cos(a - b);
    std::vector<std::vector<SweepPart>> words;
    auto add = [&](int first, int middle, int last, double t, double p, double q) {
        words.push_back({{first, first != 0 ? t : t * radius}, {middle, middle != 0 ? p : p * radius}, {last, q}});
    };
    if (double sq = 2.0 + d * d - 2.0 * cab + 2.0 * d * (sa - sb); sq >= 0.0)  // left, straight, left
    {
        // Both turns on one circle: the way between them has no direction, the turn is one.
        const double angle = std::atan2(cb - ca, d + sa - sb);
        if (sq < 1e-12)
            add(1, 0, 1, Wrap(b - a), 0.0, 0.0);
        else
            add(1, 0, 1, Wrap(-a + angle), std::sqrt(sq), Wrap(b - angle));
    }
    if (double sq = 2.0 + d * d - 2.0 * cab + 2.0 * d * (sb - sa); sq >= 0.0)  // right, straight, right
    {
        const double angle = std::atan2(ca - cb, d - sa + sb);
        if (sq < 1e-12)
            add(-1, 0, -1, Wrap(a - b), 0.0, 0.0);
        else
            add(-1, 0, -1, Wrap(a - angle), std::sqrt(sq), Wrap(-b + angle));
    }
    if (double sq = -2.0 + d * d + 2.0 * cab + 2.0 * d * (sa + sb); sq >= 0.0)  // left, straight, right
    {
        const double p = std::sqrt(sq);
        const double angle = std::atan2(-ca - cb, d + sa + sb) - std::atan2(-2.0, p);
        add(1, 0, -1, Wrap(-a + angle), p, Wrap(-b + angle));
    }
    if (double sq = d * d - 2.0 + 2.0 * cab - 2.0 * d * (sa + sb); sq >= 0.0)  // right, straight, left
    {
        const double p = std::sqrt(sq);
        const double angle = std::atan2(ca + cb, d - sa - sb) - std::atan2(2.0, p);
        add(-1, 0, 1, Wrap(a - angle), p, Wrap(b - angle));
    }
    if (double c = (6.0 - d * d + 2.0 * cab + 2.0 * d * (sa - sb)) / 8.0; std::fabs(c) <= 1.0)  // right, left, right
    {
        const double p = Wrap(2.0 * double(Mathf::PI) - std::acos(c));
        const double t = Wrap(a - std::atan2(ca - cb, d - sa + sb) + p / 2.0);
        add(-1, 1, -1, t, p, Wrap(a - b - t + p));
    }
    if (double c = (6.0 - d * d + 2.0 * cab + 2.0 * d * (sb - sa)) / 8.0; std::fabs(c) <= 1.0)  // left, right, left
    {
        const double p = Wrap(2.0 * double(Mathf::PI) - std::acos(c));
        const double t = Wrap(-a - std::atan2(ca - cb, d + sa - sb) + p / 2.0);
        add(1, -1, 1, t, p, Wrap(b - a - t + p));
    }
    // Straight, one turn, straight: round a corner where the two headings' lines cross, the way
    // a road is driven (the turn words above cut the corner on a diagonal).
    {
        const double h0 = double(from.heading), h1 = double(to.heading);
        const double turn = std::remainder(h1 - h0, 2.0 * double(Mathf::PI));
        const double cross = std::cos(h0) * std::sin(h1) - std::sin(h0) * std::cos(h1);
        if (std::fabs(turn) > 1e-3 && std::fabs(turn) < double(Mathf::PI) - 1e-3 && std::fabs(cross) > 1e-6)
        {
            // Metres along the start's line and back along the goal's to where they cross.
            const double along = (dx * std::sin(h1) - dy * std::cos(h1)) / cross;
            const double back = (dy * std::cos(h0) - dx * std::sin(h0)) / cross;
            const double tangent = radius * std::tan(std::fabs(turn) / 2.0);
            if (along >= tangent && back >= tangent)
                words.push_back({{0, along - tangent}, {turn > 0.0 ? 1 : -1, std::fabs(turn)}, {0, back - tangent}});
        }
    }
    std::vector<std::pair<double, std::vector<SweepPart>>> reaching;
    for (const std::vector<SweepPart>& word : words)
    {
        GroundPose end = from;
        double metres = 0.0;
        for (const SweepPart& part : word)
        {
            end = After(end, part, radius);
            metres += part.turn != 0 ? part.length * radius : part.length;
        }
        const bool isOnGoal = glm::length(end.position - to.position) < 0.01f &&
                              std::fabs(std::remainder(double(end.heading - to.heading), 2.0 * double(Mathf::PI))) < 1e-3;
        if (isOnGoal)
            reaching.emplace_back(metres, word);
    }
    std::stable_sort(reaching.begin(), reaching.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::vector<SweepPart>> sorted;
    for (auto& [metres, word] : reaching)
        sorted.push_back(std::move(word));
    return sorted;
}

/// The points of `parts` from `from`, about every SWEEP_SPACING.
std::vector<PathPoint> PointsOf(const GroundPose& from, const std::vector<SweepPart>& parts, double radius)
{
    std::vector<PathPoint> points{PathPoint{from, false, 0.0f}};
    GroundPose partStart = from;
    for (const SweepPart& part : parts)
    {
        const double metres = part.turn != 0 ? part.length * radius : part.length;
        const int steps = int(std::ceil(metres / SWEEP_SPACING));
        for (int i = 1; i <= steps; ++i)
            points.push_back(PathPoint{After(partStart, SweepPart{part.turn, part.length * double(i) / steps}, radius),
                                       false, points.back().along + float(metres) / float(steps)});
        partStart = After(partStart, part, radius);
    }
    return points;
}

/// The forward-only curve from `base.start` to `goal`, when the car keeps the request's margin
/// from every obstacle along it. The planner's own curves may reverse where that is shorter;
/// on a course a sweep is faster.
Result<PlannedPath> Sweep(const PlanRequest& base, const GroundPose& goal, float radius)
{
    const auto began = std::chrono::steady_clock::now();
    const GroundPose from = ParkingPlanner::RearAxleFromRoot(base.car, base.start);
    // The shortest way that keeps clear; a longer one may swing wide round a corner's post.
    for (const std::vector<SweepPart>& word : SweepWords(from, ParkingPlanner::RearAxleFromRoot(base.car, goal), radius))
    {
        PlannedPath path;
        path.points = PointsOf(from, word, radius);
        path.goal = goal;
        path.clearance = 1e9f;
        path.marginUsed = base.margin;
        for (const PathPoint& point : path.points)
        {
            const GroundPose root = ParkingPlanner::RootFromRearAxle(base.car, point.rearAxle);
            Vector2 outline[4];
            ParkingPlanner::Outline(base.car, root, 0.0f, outline);
            for (const PlannerObstacle& obstacle : base.obstacles)
            {
                // Far ones cannot come nearer than the margin asks: no point of the car is
                // further from its root than its half length and half width together.
                const Vector2 centre = (obstacle.corner[0] + obstacle.corner[2]) * 0.5f;
                const float reach = glm::length(obstacle.corner[0] - centre) + base.car.halfLength + base.car.halfWidth;
                if (glm::length(centre - root.position) - reach > std::min(path.clearance, 2.0f * base.margin + 1.0f))
                    continue;
                path.clearance = std::min(path.clearance, ParkingPlanner::Gap(outline, obstacle.corner));
            }
            if (path.clearance < base.margin)
                break;
        }
        if (path.clearance < base.margin)
            continue;
        path.length = path.points.back().along;
        path.planSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        return Result<PlannedPath>::Ok(std::move(path));
    }
    return Result<PlannedPath>::Fail("every sweep to the gate passes an obstacle");
}

}  // namespace

std::vector<std::vector<PathPoint>> CoursePlanning::ForwardSweeps(const GroundPose& from, const GroundPose& to,
                                                                  float radius)
{
    std::vector<std::vector<PathPoint>> sweeps;
    for (const std::vector<SweepPart>& word : SweepWords(from, to, radius))
        sweeps.push_back(PointsOf(from, word, radius));
    return sweeps;
}

namespace {

/// The leg to `goal` with the wide turn, or with the car's own where that finds nothing or
/// only finds a way with reversing in it and its own turning does with less.
Result<PlannedPath> PlanLeg(PlanRequest leg, const GroundPose& goal)
{
    // Sweeps first, widest turn first: the tighter one where the wider one meets something.
    const float ownRadius = leg.car.turningRadius;
    const float wide = std::max(ownRadius, CoursePlanning::WIDE_TURNING_RADIUS);
    for (const float radius : {wide, std::max(ownRadius, wide * MIDDLE_TURNING_SHARE), ownRadius})
        if (Result<PlannedPath> sweep = Sweep(leg, goal, radius))
            return sweep;
    leg.goals = {goal};
    leg.car.turningRadius = std::max(ownRadius, CoursePlanning::WIDE_TURNING_RADIUS);
    Result<PlannedPath> path = ParkingPlanner::Plan(leg);
    if ((path && path.value().cusps == 0) || leg.car.turningRadius <= ownRadius)
        return path;
    leg.car.turningRadius = ownRadius;
    Result<PlannedPath> tight = ParkingPlanner::Plan(leg);
    const double searched = (path ? path.value().planSeconds : 0.0) + (tight ? tight.value().planSeconds : 0.0);
    if (tight && (!path || tight.value().cusps < path.value().cusps))
        path = std::move(tight);
    if (path)
        path.value().planSeconds = searched;
    return path;
}

}  // namespace

int CoursePlanning::CountCusps(const std::vector<PathPoint>& points)
{
    int cusps = 0;
    for (std::size_t i = 2; i < points.size(); ++i)
        cusps += points[i].isReverse != points[i - 1].isReverse ? 1 : 0;
    return cusps;
}

float CoursePlanning::DriveCost(const PlannedPath& path)
{
    float reverse = 0.0f;
    for (std::size_t i = 1; i < path.points.size(); ++i)
        if (path.points[i].isReverse)
            reverse += path.points[i].along - path.points[i - 1].along;
    return path.length + (REVERSE_SHARE - 1.0f) * reverse + CUSP_METRES * float(path.cusps);
}

Result<PlannedPath> CoursePlanning::PlanThrough(const PlanRequest& base, const std::vector<GroundPose>& gates,
                                                bool mayCrossAnyWay)
{
    if (gates.empty())
        return Result<PlannedPath>::Fail("a course needs at least one gate");
    const auto began = std::chrono::steady_clock::now();
    PlannedPath course;
    course.clearance = 1e9f;
    course.marginUsed = base.margin;
    GroundPose from = base.start;
    for (std::size_t gate = 0; gate < gates.size(); ++gate)
    {
        PlanRequest leg = base;
        leg.start = from;
        // Where the leg ends shapes the next one: each way through the gate is judged with
        // the leg after it (driven to the next gate on its own heading).
        const GroundPose* next = gate + 1 < gates.size() ? &gates[gate + 1] : nullptr;
        auto judge = [&](const Result<PlannedPath>& candidate) {
            if (!candidate)
                return UNREACHED_METRES;
            float cost = DriveCost(candidate.value());
            if (next != nullptr)
            {
                PlanRequest after = base;
                after.start = candidate.value().goal;
                const Result<PlannedPath> following = PlanLeg(after, *next);
                cost += following ? DriveCost(following.value()) : UNREACHED_METRES;
            }
            return cost;
        };
        Result<PlannedPath> path = PlanLeg(leg, gates[gate]);
        float cost = judge(path);
        // As the crow flies to the gate and on to the next one.
        const float straight = glm::length(gates[gate].position - from.position) +
                               (next != nullptr ? glm::length(next->position - gates[gate].position) : 0.0f);
        if (mayCrossAnyWay && cost > DETOUR_SHARE * straight + DETOUR_METRES)
        {
            // A loop or reversing to meet the gate on its heading may cost more than crossing it
            // side-on or the other way round, this leg and the next together.
            for (const float turn : {Mathf::PI * 0.5f, -Mathf::PI * 0.5f, Mathf::PI})
            {
                GroundPose crossing = gates[gate];
                crossing.heading = std::remainder(crossing.heading + turn, 2.0f * Mathf::PI);
                Result<PlannedPath> other = PlanLeg(leg, crossing);
                const float otherCost = judge(other);
                if (other && otherCost < cost)
                {
                    path = std::move(other);
                    cost = otherCost;
                }
            }
        }
        if (!path)
            return Result<PlannedPath>::Fail("gate " + std::to_string(gate + 1) + " of " +
                                             std::to_string(gates.size()) + ": " + path.error());
        const PlannedPath& part = path.value();
        course.clearance = std::min(course.clearance, part.clearance);
        course.marginUsed = std::min(course.marginUsed, part.marginUsed);
        // The first point of a leg is the last of the one before.
        const float offset = course.points.empty() ? 0.0f : course.points.back().along;
        for (std::size_t i = course.points.empty() ? 0 : 1; i < part.points.size(); ++i)
        {
            PathPoint point = part.points[i];
            point.along += offset;
            course.points.push_back(point);
        }
        from = part.goal;
    }
    course.goal = from;
    course.length = course.points.empty() ? 0.0f : course.points.back().along;
    course.cusps = CountCusps(course.points);
    course.planSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return Result<PlannedPath>::Ok(std::move(course));
}

}  // namespace kb
