/*
 * Checks, on small flat layouts, that a path through a list of gates is drivable, and that such a
 * path is costed and speed-limited as expected. Most planning tests build an open request with
 * OpenGround, add walls where needed, pass it with the gates to PlanThrough, and then measure the
 * returned points. Those points describe the rear axle, while starts and gates describe the car's
 * root, so comparisons convert between the two. The sweep, cost and speed tests skip the planner's
 * search and use poses or point lists whose lengths and curvature can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "autopilot/CourseDriver.h"
#include "autopilot/CoursePlanning.h"

namespace kb {
namespace {

// The corners go round the outline in order, starting at `low`, so `low` has to hold the smaller x
// and y. Box("b", (0, 0), (2, 1)) gives (0, 0), (2, 0), (2, 1), (0, 1).
PlannerObstacle Box(const char* name, Vector2 low, Vector2 high)
{
    return PlannerObstacle{{low, Vector2(high.x, low.y), high, Vector2(low.x, high.y)}, name};
}

// The car and the margin stay at the request's defaults. Tests append their own walls to the
// obstacles afterwards and hand the gates to PlanThrough separately.
PlanRequest OpenGround(GroundPose start)
{
    PlanRequest request;
    request.start = start;
    // A far-off box keeps the search area bounded without being in the way.
    request.obstacles = {Box("far post", Vector2(60.0f, 60.0f), Vector2(61.0f, 61.0f))};
    return request;
}

/// The metres along `path` at which the car root comes nearest `gate`, and how near.
std::pair<float, float> Nearest(const PlannedPath& path, const PlannerCar& car, Vector2 gate)
{
    // An empty path would keep this huge distance and so fail the caller's check. Only the path's
    // points are measured: a gate passed halfway between two points 5 cm apart reads 2.5 cm, which
    // is why callers need some tolerance.
    float best = 1e9f, along = 0.0f;
    for (const PathPoint& point : path.points)
    {
        const float d = glm::length(ParkingPlanner::RootFromRearAxle(car, point.rearAxle).position - gate);
        if (d < best)
        {
            best = d;
            along = point.along;
        }
    }
    return {along, best};
}

TEST(CoursePlanning, DrivesThroughEveryGateInTurn)
{
    // Headings are in radians, 0 along +x and half of pi along +y. The corner's walls leave a road
    // 8 m wide going east, from y = -4 to y = 4, and one 11 m wide going north, from x = 25 to x =
    // 36.
    const struct
    {
        const char* name;
        std::vector<GroundPose> gates;
        std::vector<PlannerObstacle> walls;
    } cases[] = {
        {"a straight avenue", {{{12, 0}, 0}, {{24, 0}, 0}, {{36, 0}, 0}}, {}},
        {"a corner between walls",
         {{{20, 0}, 0}, {{30, 15}, Mathf::PI * 0.5f}, {{30, 35}, Mathf::PI * 0.5f}},
         {Box("inside of the corner", Vector2(-5, 4), Vector2(25, 40)), Box("outside wall", Vector2(-5, -6), Vector2(40, -4)),
          Box("far wall", Vector2(36, -6), Vector2(40, 40))}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlanRequest request = OpenGround(GroundPose{Vector2(0.0f), 0.0f});
        for (const PlannerObstacle& wall : c.walls)
            request.obstacles.push_back(wall);
        // With false, a gate has to be met on its own heading, not merely crossed.
        auto path = CoursePlanning::PlanThrough(request, c.gates, false);
        ASSERT_TRUE(path) << path.error();
        EXPECT_EQ(path.value().cusps, 0) << "open roads are driven forwards";
        EXPECT_GT(path.value().clearance, 0.0f);
        // Starts below zero so that a first gate right at the start of the path would still count
        // as being in order.
        float previous = -1.0f;
        for (const GroundPose& gate : c.gates)
        {
            const auto [along, distance] = Nearest(path.value(), request.car, gate.position);
            EXPECT_LT(distance, 0.05f) << "the car passes the gate at (" << gate.position.x << ", " << gate.position.y << ")";
            EXPECT_GT(along, previous) << "in the course's order";
            previous = along;
        }
        // The path is joined from stretches between gates. This holds only if `along` keeps
        // counting over the joins instead of starting again at each gate.
        EXPECT_NEAR(path.value().points.back().along, path.value().length, 1e-3f);
    }
}

TEST(CoursePlanning, AGateThatCountsEitherWayIsCrossedSideOnRatherThanReversedInto)
{
    // Straight ahead, but facing left: met on its own heading it needs reversing or a loop.
    const std::vector<GroundPose> gates = {{{12.0f, 0.0f}, Mathf::PI * 0.5f}};
    const PlanRequest request = OpenGround(GroundPose{Vector2(0.0f), 0.0f});
    auto strict = CoursePlanning::PlanThrough(request, gates, false);
    auto either = CoursePlanning::PlanThrough(request, gates, true);
    ASSERT_TRUE(strict) << strict.error();
    ASSERT_TRUE(either) << either.error();
    // The two are compared by cost, not length, because a strict path may get round by reversing,
    // which its metres alone would not show as worse.
    EXPECT_GT(CoursePlanning::DriveCost(strict.value()), CoursePlanning::DriveCost(either.value()));
    EXPECT_EQ(either.value().cusps, 0);
    EXPECT_NEAR(either.value().length, 12.0f, 0.5f) << "straight through";
}

TEST(CoursePlanning, AForwardSweepEndsOnItsGoalWithoutReversing)
{
    const float radius = 5.0f, pi = Mathf::PI;
    // A negative `shortest` means the length is not known beforehand, and only the general checks
    // apply. The known ones follow from the 5 m radius: the half circle is 5 pi, about 15.71 m,
    // and each quarter turn about 7.85 m.
    const struct
    {
        const char* name;
        GroundPose to;
        float shortest;  ///< metres, where known
    } cases[] = {
        {"straight ahead", {{20, 0}, 0}, 20.0f},
        {"a half circle back", {{0, 10}, pi}, pi * radius},
        {"a quarter turn left", {{5, 5}, pi * 0.5f}, pi * 0.5f * radius},
        {"a quarter turn right", {{5, -5}, -pi * 0.5f}, pi * 0.5f * radius},
        {"just behind, facing the same way", {{-3, 0}, 0}, -1.0f},
        {"close beside, facing back", {{0, 2}, pi}, -1.0f},
        {"far off at an angle", {{140, -75}, 2.5f}, -1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto sweeps = CoursePlanning::ForwardSweeps(GroundPose{Vector2(0.0f), 0.0f}, c.to, radius);
        // Has to stop the test when it fails, since front() on an empty list is undefined.
        ASSERT_FALSE(sweeps.empty());
        const std::vector<PathPoint>& sweep = sweeps.front();
        EXPECT_LT(glm::length(sweep.back().rearAxle.position - c.to.position), 0.01f);
        // The remainder brings the difference into the range from -pi to pi, so arriving at -pi
        // counts as reaching a goal of pi.
        EXPECT_NEAR(std::remainder(sweep.back().rearAxle.heading - c.to.heading, 2.0f * pi), 0.0f, 1e-3f);
        EXPECT_EQ(CoursePlanning::CountCusps(sweep), 0);
        for (std::size_t i = 1; i < sweep.size(); ++i)
        {
            // These assertions stop at the first bad point. The far case alone has about 3000
            // points, and one fault could otherwise report thousands of times.
            ASSERT_FALSE(sweep[i].isReverse);
            ASSERT_LT(glm::length(sweep[i].rearAxle.position - sweep[i - 1].rearAxle.position), 0.06f) << "point " << i;
            // Never tighter than the radius: the heading turns at most a step over the radius.
            ASSERT_LE(std::fabs(std::remainder(sweep[i].rearAxle.heading - sweep[i - 1].rearAxle.heading, 2.0f * pi)),
                      (sweep[i].along - sweep[i - 1].along) / radius + 1e-4f);
        }
        // No path can be shorter than the straight line to its goal, about 158.8 m in the far
        // case. A smaller figure would mean `along` was counted wrongly.
        EXPECT_GE(sweep.back().along, glm::length(c.to.position) - 1e-3f);
        if (c.shortest > 0.0f)
        {
            EXPECT_NEAR(sweep.back().along, c.shortest, 0.01f);
        }
    }
}

TEST(CoursePlanning, ACornerCanBeSweptStraightRoundAndStraight)
{
    // East, then north round a corner 20 m on: besides the shorter diagonal words, the way a
    // road is driven, 15 m straight, a quarter circle, 15 m straight.
    const float radius = 5.0f;
    const auto sweeps = CoursePlanning::ForwardSweeps(GroundPose{Vector2(0.0f), 0.0f},
                                                      GroundPose{Vector2(20.0f, 20.0f), Mathf::PI * 0.5f}, radius);
    // The turn starts 5 m before the corner and ends 5 m after it, leaving 15 m on each side: 15 +
    // 7.85 + 15, about 37.85 m.
    const float corner = 15.0f + Mathf::PI * 0.5f * radius + 15.0f;
    // Length alone could match a different shape, so the point 10 m along, index 200 at 5 cm
    // spacing, must still lie on the x axis. The length is tested first, so a sweep too short to
    // have that point is not indexed.
    const auto found = std::find_if(sweeps.begin(), sweeps.end(), [&](const std::vector<PathPoint>& sweep) {
        return std::fabs(sweep.back().along - corner) < 0.01f &&
               std::fabs(sweep[std::size_t(10.0f / 0.05f)].rearAxle.position.y) < 1e-4f;
    });
    ASSERT_NE(found, sweeps.end()) << "no straight-turn-straight among " << sweeps.size() << " sweeps";
    EXPECT_LT(sweeps.front().back().along, corner) << "the diagonal is shorter, and comes first";
}

TEST(CoursePlanning, ARoadCornerIsDrivenStraightRoundAndStraightWhereTheDiagonalMeetsItsKerb)
{
    // A road going east turns north round a block whose corner stands just inside the bend:
    // the turn words would cut across it, a driver keeps to the road.
    PlanRequest request = OpenGround(GroundPose{Vector2(0.0f), 0.0f});
    const PlannerObstacle block = Box("block inside the bend", Vector2(-5.0f, 4.0f), Vector2(16.0f, 40.0f));
    request.obstacles.push_back(block);
    const std::vector<GroundPose> gates = {{{20.0f, 20.0f}, Mathf::PI * 0.5f}};
    auto path = CoursePlanning::PlanThrough(request, gates, false);
    ASSERT_TRUE(path) << path.error();
    EXPECT_EQ(path.value().cusps, 0);
    // Held to the full margin, where the gate test above accepts anything over zero: cutting in
    // close to the block does not pass.
    EXPECT_GE(path.value().clearance, request.margin);
    // Straight, a quarter circle of the wide turn, straight (rear axle: the root less its offset).
    const float radius = CoursePlanning::WIDE_TURNING_RADIUS, offset = -request.car.rearAxle;
    // The rear axle starts `offset` behind the root, which lengthens the first straight, and ends
    // as far short of the gate, which shortens the last. With a 5 m radius and a 1.3 m offset that
    // is 16.3 + 7.85 + 13.7 = 37.85 m, so the offset cancels out.
    const float corner = (20.0f - radius + offset) + Mathf::PI * 0.5f * radius + (20.0f - radius - offset);
    EXPECT_NEAR(path.value().length, corner, 0.05f);
}

PlannedPath PathOf(std::vector<std::pair<float, bool>> metres)
{
    // Along +x: each pair is a run of metres and whether it is driven in reverse.
    PlannedPath path;
    float x = 0.0f;
    // The first point takes the direction of the first run, so setting off in reverse is not
    // counted as a change of direction. `metres` must not be empty.
    path.points.push_back(PathPoint{GroundPose{Vector2(0.0f), 0.0f}, metres.front().second, 0.0f});
    for (const auto& [run, isReverse] : metres)
    {
        // x grows in reverse runs too, so position and distance stay equal and the flag alone
        // marks reversing. Runs of 10 forwards, 4 back and 6 forwards end at 10, 14 and 20 m, with
        // two cusps.
        x += run;
        path.points.push_back(PathPoint{GroundPose{Vector2(x, 0.0f), 0.0f}, isReverse, x});
    }
    path.length = x;
    path.cusps = CoursePlanning::CountCusps(path.points);
    return path;
}

TEST(CoursePlanning, ReversingAndChangesOfDirectionCostMoreThanDriving)
{
    // Expected costs are forward metres as they are, reversed metres times REVERSE_SHARE, and
    // CUSP_METRES for each change of direction. Reversing throughout pays no cusp charge.
    const struct
    {
        const char* name;
        PlannedPath path;
        float cost;
    } cases[] = {
        {"forwards only", PathOf({{10, false}, {5, false}}), 15.0f},
        {"all in reverse", PathOf({{10, true}}), 10.0f * CoursePlanning::REVERSE_SHARE},
        {"forwards, back, forwards", PathOf({{10, false}, {4, true}, {6, false}}),
         16.0f + 4.0f * CoursePlanning::REVERSE_SHARE + 2.0f * CoursePlanning::CUSP_METRES},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(CoursePlanning::DriveCost(c.path), c.cost, 1e-3f);
    }
}

TEST(CourseDriver, SpeedFollowsTheCurvatureAndBrakesAheadOfATurn)
{
    // Metres before a turn where its curvature starts to show (the span it is measured over).
    constexpr float CURVATURE_LEAD = 0.75f;
    // 30 m straight, then a quarter circle of radius 8 m to the left.
    std::vector<PathPoint> points;
    const float step = 0.05f, radius = 8.0f;
    for (float along = 0.0f; along <= 30.0f; along += step)
        points.push_back(PathPoint{GroundPose{Vector2(along, 0.0f), 0.0f}, false, along});
    // Starts one step into the turn so that the end of the straight is not repeated. The circle's
    // centre is at (30, 8), and each step turns 0.05 / 8 = 0.00625 radians.
    for (float turned = step / radius; turned <= Mathf::PI * 0.5f; turned += step / radius)
        points.push_back(PathPoint{GroundPose{Vector2(30.0f + radius * std::sin(turned), radius * (1.0f - std::cos(turned))), turned},
                                   false, 30.0f + turned * radius});
    const std::vector<float> limits = CourseDriver::SpeedLimits(points);
    ASSERT_EQ(limits.size(), points.size());
    // Sideways acceleration is v * v / r, so the fastest speed in the turn is the square root of
    // the acceleration times the radius.
    const float inTurn = std::sqrt(CourseDriver::SIDE_ACCELERATION * radius);
    // Takes the first point at or past `along`, or the last point when `along` lies beyond the
    // end.
    auto limitAt = [&](float along) {
        std::size_t i = 0;
        while (i + 1 < points.size() && points[i].along < along)
            ++i;
        return limits[i];
    };
    // The braking case uses v * v = u * u + 2 * a * d, measured from where the curvature starts to
    // show, not from the turn itself. For example, 4 m/s in the turn, braking at 2 m/s² over 5 m,
    // allows 6 m/s. It shows braking only while the result is below TOP_SPEED.
    const struct
    {
        const char* where;
        float along;
        float expected;
    } cases[] = {
        {"far before the turn", 2.0f, CourseDriver::TOP_SPEED},
        {"in the middle of the turn", 30.0f + radius * 0.75f, inTurn},
        {"5 m before the turn", 30.0f - CURVATURE_LEAD - 5.0f,
         std::sqrt(inTurn * inTurn + 2.0f * CourseDriver::BRAKING * 5.0f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.where);
        EXPECT_NEAR(limitAt(c.along), c.expected, 0.1f * c.expected);
    }
}

}  // namespace
}  // namespace kb
