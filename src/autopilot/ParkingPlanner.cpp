// Car paths on the ground: shortest forward-and-reverse curves of bounded turning, searched
// round the layout's outlines when the direct curve is blocked.
#include "autopilot/ParkingPlanner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <iterator>
#include <mutex>

#include <ompl/base/ScopedState.h>
#include <ompl/base/spaces/ReedsSheppStateSpace.h>
#include <ompl/geometric/SimpleSetup.h>
#include <ompl/geometric/planners/rrt/RRTConnect.h>
#include <ompl/base/PlannerTerminationCondition.h>
#include <ompl/util/Console.h>
#include <ompl/util/RandomNumbers.h>

namespace kb {

namespace ob = ompl::base;
namespace og = ompl::geometric;

namespace {

/// Spacing of the path's points and of the collision checks along a curve, metres.
constexpr float SAMPLE_SPACING = 0.05f;
/// Seed of the search's random numbers, set again before every search so that the same
/// question always gets the same path, whatever was planned before it.
constexpr std::uint_fast32_t SEARCH_SEED = 20261225;
/// Search steps a second of search stands for (about what one core manages unloaded), and
/// the wall-clock ceiling of a search as a share of its seconds.
constexpr double SEARCH_STEPS_PER_SECOND = 2500.0;
constexpr double SEARCH_CEILING_SHARE = 4.0;

void PrepareLibraryOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { ompl::msg::setLogLevel(ompl::msg::LOG_NONE); });
}

/// True when the projections of the two outlines on every edge normal overlap.
bool Overlap(const Vector2 (&a)[4], const Vector2 (&b)[4])
{
    const Vector2(*shapes[2])[4] = {&a, &b};
    for (const auto* shape : shapes)
        for (int i = 0; i < 4; ++i)
        {
            const Vector2 edge = (*shape)[(i + 1) % 4] - (*shape)[i];
            const Vector2 normal(-edge.y, edge.x);
            float minA = 1e30f, maxA = -1e30f, minB = 1e30f, maxB = -1e30f;
            for (int k = 0; k < 4; ++k)
            {
                const float pa = glm::dot(a[k], normal), pb = glm::dot(b[k], normal);
                minA = std::min(minA, pa);
                maxA = std::max(maxA, pa);
                minB = std::min(minB, pb);
                maxB = std::max(maxB, pb);
            }
            if (maxA < minB || maxB < minA)
                return false;
        }
    return true;
}

float SegmentDistance(Vector2 p, Vector2 a, Vector2 b)
{
    const Vector2 ab = b - a;
    const float lengthSquared = glm::dot(ab, ab);
    const float t = lengthSquared > 0.0f ? std::clamp(glm::dot(p - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

/// Metres of gap under which the start counts as standing in a place of its own (a bay, a gap
/// between cars), which the last try may drive out of first.
constexpr float START_PLACE_GAP = 0.5f;
/// Metres of gap the start needs at the least to be planned from at all.
constexpr float MIN_START_GAP = 0.004f;

/// The margin a search keeps: `margin` everywhere, or, from a start nearer something than
/// that, `startAllowance` until the car has moved a car's length off (it may be leaving a bay
/// along a neighbour), growing back to `margin` over the next car's length.
struct SearchMargin
{
    float margin = 0.0f;
    float startAllowance = -1.0f;  ///< metres; negative when the start keeps the full margin
    GroundPose start;

    float At(const GroundPose& root, const PlannerCar& car) const
    {
        if (startAllowance < 0.0f)
            return margin;
        const float turned = std::fabs(std::remainder(root.heading - start.heading, 2.0f * float(M_PI)));
        const float moved = glm::length(root.position - start.position) + turned * car.halfLength;
        const float carLength = 2.0f * car.halfLength;
        return startAllowance + (margin - startAllowance) * std::clamp(moved / carLength - 1.0f, 0.0f, 1.0f);
    }
};

/// An obstacle with its bounding circle, for a quick miss.
struct PreparedObstacle
{
    Vector2 corner[4];
    Vector2 centre{0.0f};
    float radius = 0.0f;
    const std::string* name = nullptr;
};

class Layout
{
public:
    Layout(const PlanRequest& request) : m_car(request.car)
    {
        for (const PlannerObstacle& obstacle : request.obstacles)
        {
            PreparedObstacle prepared;
            for (int i = 0; i < 4; ++i)
            {
                prepared.corner[i] = obstacle.corner[i];
                prepared.centre += obstacle.corner[i] * 0.25f;
            }
            for (int i = 0; i < 4; ++i)
                prepared.radius = std::max(prepared.radius, glm::length(obstacle.corner[i] - prepared.centre));
            prepared.name = &obstacle.name;
            m_obstacles.push_back(prepared);
        }
        m_carRadius = std::hypot(m_car.halfWidth, m_car.halfLength);
    }

    /// The first obstacle the car at `root` (grown by `margin`) overlaps; null when none.
    const PreparedObstacle* Blocker(const GroundPose& root, float margin) const
    {
        Vector2 outline[4];
        ParkingPlanner::Outline(m_car, root, margin, outline);
        const float reach = m_carRadius + margin;
        for (const PreparedObstacle& obstacle : m_obstacles)
        {
            if (glm::length(obstacle.centre - root.position) > reach + obstacle.radius)
                continue;
            if (Overlap(outline, obstacle.corner))
                return &obstacle;
        }
        return nullptr;
    }

    float Clearance(const GroundPose& root, float limit) const
    {
        Vector2 outline[4];
        ParkingPlanner::Outline(m_car, root, 0.0f, outline);
        float best = limit;
        for (const PreparedObstacle& obstacle : m_obstacles)
        {
            if (glm::length(obstacle.centre - root.position) - obstacle.radius - m_carRadius > best)
                continue;
            best = std::min(best, ParkingPlanner::Gap(outline, obstacle.corner));
        }
        return best;
    }

    const PlannerCar& car() const { return m_car; }

private:
    PlannerCar m_car;
    std::vector<PreparedObstacle> m_obstacles;
    float m_carRadius = 0.0f;
};

void SetState(ob::State* state, const GroundPose& pose)
{
    auto* se2 = state->as<ob::SE2StateSpace::StateType>();
    se2->setX(pose.position.x);
    se2->setY(pose.position.y);
    se2->setYaw(std::remainder(double(pose.heading), 2.0 * M_PI));
}

GroundPose PoseOf(const ob::State* state)
{
    const auto* se2 = state->as<ob::SE2StateSpace::StateType>();
    return GroundPose{Vector2(float(se2->getX()), float(se2->getY())), float(se2->getYaw())};
}

/// Rear-axle points every SAMPLE_SPACING along the shortest curve from `from` to `to`,
/// appended to `out` (without `from` itself unless `out` is empty).
void AppendCurve(const ob::ReedsSheppStateSpace& space, double turningRadius, const ob::State* from,
                 const ob::State* to, std::vector<PathPoint>& out)
{
    ob::ReedsSheppStateSpace::ReedsSheppPath curve = space.reedsShepp(from, to);
    const double total = curve.length();  // in turning radii
    const double metres = total * turningRadius;
    const float startAlong = out.empty() ? 0.0f : out.back().along;
    const int steps = std::max(1, int(std::ceil(metres / SAMPLE_SPACING)));
    ob::State* state = space.allocState();
    bool firstTime = true;
    for (int i = out.empty() ? 0 : 1; i <= steps; ++i)
    {
        const double t = double(i) / steps;
        space.interpolate(from, to, t, firstTime, curve, state);
        // The part of the curve this point lies on says the direction it is driven in.
        double reach = t * total;
        bool isReverse = false;
        for (int part = 0; part < 5; ++part)
        {
            const double length = curve.length_[part];
            if (std::fabs(length) < 1e-9)
                continue;
            isReverse = length < 0.0;
            reach -= std::fabs(length);
            if (reach <= 1e-9)
                break;
        }
        out.push_back(PathPoint{PoseOf(state), isReverse, startAlong + float(t * metres)});
    }
    space.freeState(state);
}

/// Direction changes along the points, and a flag on the first point that gives the first leg's.
int CountCusps(std::vector<PathPoint>& points)
{
    int cusps = 0;
    for (std::size_t i = 2; i < points.size(); ++i)
        if (points[i].isReverse != points[i - 1].isReverse)
            ++cusps;
    if (points.size() > 1)
        points[0].isReverse = points[1].isReverse;
    return cusps;
}

std::string NoPathFound(float seconds)
{
    char text[48];
    std::snprintf(text, sizeof text, "no path found in %.2f s", double(seconds));
    return text;
}

/// Ends a search after a count of its steps, SEARCH_STEPS_PER_SECOND for each second asked
/// for, so that a question gets the same path however busy the machine is; a wall-clock
/// ceiling of a few times the seconds keeps a slow machine from searching for long.
ob::PlannerTerminationCondition SearchBudget(double seconds)
{
    const auto steps = static_cast<long>(seconds * SEARCH_STEPS_PER_SECOND);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds * SEARCH_CEILING_SHARE));
    return ob::PlannerTerminationCondition([count = 0L, steps, deadline]() mutable {
        return ++count > steps || (count % 16 == 0 && std::chrono::steady_clock::now() > deadline);
    });
}

/// Scores a path: metres, with each change of direction worth a few metres of driving.
float Cost(const PlannedPath& path)
{
    return path.length + 4.0f * float(path.cusps);
}

/// Moves out of a place at full lock from the rear-axle pose `from`: `moves` arcs, alternately
/// forward and back (the first as told), steering to `side` (+1 towards +heading) going forward
/// and the other way back, so the car turns the same way on each; each arc runs until its next
/// step would touch (at most 4 m). The points start at `from`; each says whether the step into
/// it was driven in reverse.
template <class IsFree>
void EscapeMoves(const GroundPose& from, const IsFree& isFree, float turningRadius, bool isFirstForward, float side,
                 int moves, std::vector<PathPoint>& out)
{
    out.clear();
    out.push_back(PathPoint{from, false, 0.0f});
    GroundPose pose = from;
    for (int move = 0; move < moves; ++move)
    {
        const bool isForward = (move % 2 == 0) == isFirstForward;
        const float direction = isForward ? 1.0f : -1.0f;
        const float turn = isForward ? side : -side;
        int steps = 0;
        for (; steps < int(4.0f / SAMPLE_SPACING); ++steps)
        {
            GroundPose next = pose;
            next.heading += direction * turn * SAMPLE_SPACING / turningRadius;
            const float middle = (pose.heading + next.heading) * 0.5f;
            next.position += direction * SAMPLE_SPACING * Vector2(std::cos(middle), std::sin(middle));
            if (!isFree(next))
                break;
            pose = next;
            out.push_back(PathPoint{pose, !isForward, 0.0f});
        }
        if (steps < 2)
            break;
    }
}

/// A path from the request's start to `goalRoot`: the direct curve or a search, then (when
/// `allowEscape`) the ways out of a tight place. A probe only asks whether the first search
/// joins the two and returns an empty path when it does.
Result<PlannedPath> PlanToGoal(const PlanRequest& request, const Layout& layout, const GroundPose& goalRoot,
                               const SearchMargin& searchMargin, Vector2 low, Vector2 high, bool allowEscape,
                               bool allowStartEscape, bool isProbe)
{
    const PlannerCar& car = request.car;
    const float margin = searchMargin.margin;
    // The library only warns (silenced) that sampling had started: new generators follow the seed.
    ompl::RNG::setSeed(SEARCH_SEED);
    auto space = std::make_shared<ob::ReedsSheppStateSpace>(car.turningRadius);
    ob::RealVectorBounds bounds(2);
    bounds.setLow(0, low.x);
    bounds.setLow(1, low.y);
    bounds.setHigh(0, high.x);
    bounds.setHigh(1, high.y);
    space->setBounds(bounds);

    og::SimpleSetup setup(space);
    const ob::SpaceInformation* info = setup.getSpaceInformation().get();
    setup.setStateValidityChecker([&layout, &car, &searchMargin, info](const ob::State* state) {
        if (!info->satisfiesBounds(state))
            return false;
        const GroundPose root = ParkingPlanner::RootFromRearAxle(car, PoseOf(state));
        return layout.Blocker(root, searchMargin.At(root, car)) == nullptr;
    });
    const double extent = std::max(double(high.x - low.x), double(high.y - low.y));
    setup.getSpaceInformation()->setStateValidityCheckingResolution(SAMPLE_SPACING / extent);
    ob::ScopedState<> start(space), goal(space);
    SetState(start.get(), ParkingPlanner::RearAxleFromRoot(car, request.start));
    SetState(goal.get(), ParkingPlanner::RearAxleFromRoot(car, goalRoot));

    // Searches from `from` to `to` (rear-axle states) within `seconds`; the points are appended.
    auto search = [&](const ob::State* from, const ob::State* to, double seconds, std::vector<PathPoint>& out) {
        setup.clear();
        setup.setStartAndGoalStates(ob::ScopedState<>(space, from), ob::ScopedState<>(space, to), 1e-3);
        setup.setup();
        // The direct curve first: in an open layout it is the answer and costs no search.
        if (setup.getSpaceInformation()->checkMotion(from, to))
        {
            AppendCurve(*space, car.turningRadius, from, to, out);
            return true;
        }
        auto planner = std::make_shared<og::RRTConnect>(setup.getSpaceInformation());
        planner->setRange(car.turningRadius * 2.0);
        setup.setPlanner(planner);
        if (setup.solve(SearchBudget(seconds)) != ob::PlannerStatus::EXACT_SOLUTION)
            return false;
        if (isProbe)
            return true;
        setup.simplifySolution(SearchBudget(seconds * 0.5));
        const og::PathGeometric& solution = setup.getSolutionPath();
        for (std::size_t i = 1; i < solution.getStateCount(); ++i)
            AppendCurve(*space, car.turningRadius, solution.getState(i - 1), solution.getState(i), out);
        return true;
    };

    std::vector<PathPoint> points;
    const bool isFoundDirectly = search(start.get(), goal.get(), request.timeLimit, points);
    if (isProbe)
        return isFoundDirectly ? Result<PlannedPath>::Ok(PlannedPath{})
                               : Result<PlannedPath>::Fail(NoPathFound(request.timeLimit));
    if (!isFoundDirectly)
    {
        if (!allowEscape)
            return Result<PlannedPath>::Fail(NoPathFound(request.timeLimit));
        // A tight place (a parallel gap): drive out of it the way a driver would, to a pose
        // the search reaches, and in along the same moves backwards.
        const GroundPose goalRear = ParkingPlanner::RearAxleFromRoot(car, goalRoot);
        auto isFree = [&](const GroundPose& rear) {
            const GroundPose root = ParkingPlanner::RootFromRearAxle(car, rear);
            return layout.Blocker(root, searchMargin.At(root, car)) == nullptr;
        };
        const GroundPose startRear = ParkingPlanner::RearAxleFromRoot(car, request.start);
        // The ways out of the place, tried in turn: two or four full-lock moves, either way.
        auto escapeFrom = [&](const GroundPose& from, int attempt, std::vector<PathPoint>& escape) {
            const bool isFirstForward = attempt % 2 == 0;
            const float side = (attempt / 2) % 2 == 0 ? 1.0f : -1.0f;
            const int moves = 2 + 2 * (attempt / 4);
            EscapeMoves(from, isFree, car.turningRadius, isFirstForward, side, moves, escape);
            return escape.size() >= 2;
        };
        bool isFound = false;
        std::vector<PathPoint> escape, startEscape;
        for (int attempt = 0; attempt < 8 && !isFound; ++attempt)
        {
            if (!escapeFrom(goalRear, attempt, escape))
                continue;
            ob::ScopedState<> outside(space);
            SetState(outside.get(), escape.back().rearAxle);
            points.clear();
            if (!search(start.get(), outside.get(), request.timeLimit * 0.25, points))
                continue;
            // Back along the moves: each step is driven the other way from how it was made.
            for (std::size_t i = escape.size() - 1; i-- > 0;)
                points.push_back(PathPoint{escape[i].rearAxle, !escape[i + 1].isReverse, 0.0f});
            isFound = true;
        }
        // A start in a tight place too (the bay the car has just parked in): drive out of it as
        // well, and search from there to the goal or to a way out of the goal.
        for (int startAttempt = 0; allowStartEscape && startAttempt < 8 && !isFound; ++startAttempt)
        {
            if (!escapeFrom(startRear, startAttempt, startEscape))
                continue;
            ob::ScopedState<> exit(space);
            SetState(exit.get(), startEscape.back().rearAxle);
            for (int attempt = -1; attempt < 8 && !isFound; ++attempt)
            {
                if (attempt >= 0 && !escapeFrom(goalRear, attempt, escape))
                    continue;
                ob::ScopedState<> outside(space);
                SetState(outside.get(), attempt < 0 ? goalRear : escape.back().rearAxle);
                points = startEscape;
                if (!search(exit.get(), outside.get(), request.timeLimit * 0.25, points))
                    continue;
                if (attempt >= 0)
                    for (std::size_t i = escape.size() - 1; i-- > 0;)
                        points.push_back(PathPoint{escape[i].rearAxle, !escape[i + 1].isReverse, 0.0f});
                isFound = true;
            }
        }
        if (!isFound)
            return Result<PlannedPath>::Fail(NoPathFound(request.timeLimit));
        for (std::size_t i = 1; i < points.size(); ++i)
            points[i].along =
                points[i - 1].along + glm::length(points[i].rearAxle.position - points[i - 1].rearAxle.position);
    }
    PlannedPath path;
    path.points = std::move(points);
    path.goal = goalRoot;
    path.length = path.points.empty() ? 0.0f : path.points.back().along;
    path.cusps = CountCusps(path.points);
    path.marginUsed = margin;
    path.clearance = 1e9f;
    for (const PathPoint& point : path.points)
        path.clearance = layout.Clearance(ParkingPlanner::RootFromRearAxle(car, point.rearAxle), path.clearance);
    // The curves between checked poses keep the margin to within a little; a path that does
    // not keep half of it (a fault of the joins) is no path.
    const float kept = searchMargin.startAllowance >= 0.0f ? std::min(margin, searchMargin.startAllowance) : margin;
    if (path.clearance < kept * 0.5f)
        return Result<PlannedPath>::Fail(NoPathFound(request.timeLimit));
    return Result<PlannedPath>::Ok(std::move(path));
}

}  // namespace

GroundPose ParkingPlanner::RootFromRearAxle(const PlannerCar& car, const GroundPose& rearAxle)
{
    const Vector2 forward(std::cos(rearAxle.heading), std::sin(rearAxle.heading));
    return GroundPose{rearAxle.position - forward * car.rearAxle, rearAxle.heading};
}

GroundPose ParkingPlanner::RearAxleFromRoot(const PlannerCar& car, const GroundPose& root)
{
    const Vector2 forward(std::cos(root.heading), std::sin(root.heading));
    return GroundPose{root.position + forward * car.rearAxle, root.heading};
}

void ParkingPlanner::Outline(const PlannerCar& car, const GroundPose& root, float margin, Vector2 (&corners)[4])
{
    const Vector2 forward(std::cos(root.heading), std::sin(root.heading));
    const Vector2 side(-forward.y, forward.x);
    const Vector2 f = forward * (car.halfLength + margin), s = side * (car.halfWidth + margin);
    corners[0] = root.position - f - s;
    corners[1] = root.position + f - s;
    corners[2] = root.position + f + s;
    corners[3] = root.position - f + s;
}

float ParkingPlanner::Gap(const Vector2 (&a)[4], const Vector2 (&b)[4])
{
    if (Overlap(a, b))
        return 0.0f;
    float best = 1e30f;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            best = std::min(best, SegmentDistance(a[i], b[j], b[(j + 1) % 4]));
            best = std::min(best, SegmentDistance(b[i], a[j], a[(j + 1) % 4]));
        }
    return best;
}

Result<PlannedPath> ParkingPlanner::Plan(const PlanRequest& request)
{
    const auto began = std::chrono::steady_clock::now();
    if (request.goals.empty())
        return Result<PlannedPath>::Fail("no goal pose given");
    if (!(request.car.turningRadius > 0.0f) || !(request.car.halfLength > 0.0f) || !(request.car.halfWidth > 0.0f) ||
        !(request.margin > 0.0f))
        return Result<PlannedPath>::Fail("car size, turning radius and margin must be positive");
    PrepareLibraryOnce();
    const Layout layout(request);

    Vector2 low = request.start.position, high = request.start.position;
    auto widen = [&](Vector2 p) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    };
    for (const GroundPose& goal : request.goals)
        widen(goal.position);
    // Only the obstacles near the route widen the search area: a far wall does not.
    for (const PlannerObstacle& obstacle : request.obstacles)
        for (const Vector2& corner : obstacle.corner)
            if (corner.x > low.x - 30.0f && corner.x < high.x + 30.0f && corner.y > low.y - 30.0f &&
                corner.y < high.y + 30.0f)
                widen(corner);
    low -= Vector2(request.boundsPadding);
    high += Vector2(request.boundsPadding);

    // The last, a tenth, is for a car that a correction left standing a hand's breadth from
    // something: it is searched only when the wider margins find nothing.
    const float margins[] = {request.margin, request.margin * 0.5f, request.margin * 0.25f, request.margin * 0.1f};
    constexpr int NARROWEST = int(std::size(margins)) - 1;
    // Leaving the start's own place first only helps a car standing in one.
    const bool isStartInAPlace = layout.Clearance(request.start, START_PLACE_GAP) < START_PLACE_GAP;
    // The cheapest path over the goals at one margin, or why there is none.
    auto planAt = [&](int index, std::string& problem, bool isProbe) {
        const float margin = margins[index];
        Result<PlannedPath> best = Result<PlannedPath>::Fail("");
        float startAllowance = -1.0f;
        if (const PreparedObstacle* blocker = layout.Blocker(request.start, margin))
        {
            // At the narrowest margin a car standing nearer than it, but clear, may still move
            // off: the margin grows back as it gets away from where it stands.
            const float startGap = layout.Clearance(request.start, margin);
            if (index != NARROWEST || startGap < MIN_START_GAP)
            {
                problem = "the start pose overlaps " + *blocker->name;
                return best;
            }
            startAllowance = startGap * 0.8f;
        }
        for (const GroundPose& goal : request.goals)
        {
            if (const PreparedObstacle* blocker = layout.Blocker(goal, margin))
            {
                problem = "the place is blocked: the parked pose overlaps " + *blocker->name;
                continue;
            }
            // Driving out of the place and back in is for the narrower margins (and not needed
            // for a goal once the other has a path); out of the start's place too, for the two
            // narrowest.
            const SearchMargin searchMargin{margin, startAllowance, request.start};
            Result<PlannedPath> path =
                PlanToGoal(request, layout, goal, searchMargin, low, high, index > 0 && !best,
                           request.mayLeaveStartPlace && isStartInAPlace && index >= 2, isProbe);
            if (!path)
            {
                problem = path.error();
                continue;
            }
            if (isProbe)
                return path;
            if (!best || Cost(path.value()) < Cost(best.value()))
                best = std::move(path);
        }
        return best;
    };
    auto stamped = [&](Result<PlannedPath> path) {
        path.value().planSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        return path;
    };

    std::string problem;
    Result<PlannedPath> widest = planAt(0, problem, false);
    if (widest)
        return stamped(std::move(widest));
    Result<PlannedPath> half = planAt(1, problem, false);
    if (half)
        return stamped(std::move(half));
    // Nothing at the wider margins. Whether there is a path at all is asked at the narrowest
    // before the margin between: its direct search first (cheap when it finds one), and only
    // when that finds none the narrowest in full, ways out of the place and all; a place with
    // no path then fails without the margin between being searched.
    Result<PlannedPath> narrowest = Result<PlannedPath>::Fail("");
    bool isNarrowestPlanned = false;
    std::string ignored;
    if (!planAt(NARROWEST, ignored, true))
    {
        narrowest = planAt(NARROWEST, problem, false);
        if (!narrowest)
            return Result<PlannedPath>::Fail(problem);
        isNarrowestPlanned = true;
    }
    for (int index = 2; index < NARROWEST; ++index)
    {
        Result<PlannedPath> path = planAt(index, ignored, false);
        if (path)
            return stamped(std::move(path));
    }
    if (!isNarrowestPlanned)
        narrowest = planAt(NARROWEST, problem, false);
    if (!narrowest)
        return Result<PlannedPath>::Fail(problem);
    return stamped(std::move(narrowest));
}

}  // namespace kb
