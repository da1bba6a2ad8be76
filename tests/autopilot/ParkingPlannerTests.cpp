#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "autopilot/ParkingPlanner.h"

namespace kb {
namespace {

constexpr float PI = 3.14159265f;

/// A car of the new player's size: 4.2 x 1.75 m, rear axle 1.3 m behind its middle.
PlannerCar SmallCar()
{
    return PlannerCar{.halfWidth = 0.875f, .halfLength = 2.1f, .rearAxle = -1.3f, .turningRadius = 4.5f};
}

PlannerObstacle Box(const std::string& name, Vector2 centre, Vector2 half)
{
    PlannerObstacle box;
    box.name = name;
    box.corner[0] = centre + Vector2(-half.x, -half.y);
    box.corner[1] = centre + Vector2(half.x, -half.y);
    box.corner[2] = centre + Vector2(half.x, half.y);
    box.corner[3] = centre + Vector2(-half.x, half.y);
    return box;
}

/// A row of bays along x at z = 0, nose towards +z, each 2.9 m wide; every bay but `freeBay`
/// holds a parked car, and a wall runs behind the row.
std::vector<PlannerObstacle> BayRow(int freeBay)
{
    std::vector<PlannerObstacle> obstacles;
    for (int bay = -3; bay <= 3; ++bay)
        if (bay != freeBay)
            obstacles.push_back(Box("parked car " + std::to_string(bay), {bay * 2.9f, 0.0f}, {0.9f, 2.2f}));
    obstacles.push_back(Box("back wall", {0.0f, 4.0f}, {12.0f, 0.3f}));
    return obstacles;
}

/// A kerb wall along x at z = -1.6 with two cars parked along it, a gap of `gap` metres
/// between their bumpers, centred on x = 0.
std::vector<PlannerObstacle> ParallelGap(float gap)
{
    const float carHalf = 2.2f;
    return {Box("kerb wall", {0.0f, -1.9f}, {20.0f, 0.3f}),
            Box("car behind", {-gap * 0.5f - carHalf, 0.0f}, {carHalf, 0.9f}),
            Box("car ahead", {gap * 0.5f + carHalf, 0.0f}, {carHalf, 0.9f})};
}

/// Checks the path's promises: it starts at the start, ends at the goal, keeps the car off
/// every obstacle (a quarter of the margin, the planner's last resort, less a point's spacing of
/// curve) and counts its direction changes right.
void ExpectDrivable(const PlanRequest& request, const PlannedPath& path)
{
    ASSERT_GE(path.points.size(), 2u);
    const GroundPose first = ParkingPlanner::RootFromRearAxle(request.car, path.points.front().rearAxle);
    const GroundPose last = ParkingPlanner::RootFromRearAxle(request.car, path.points.back().rearAxle);
    // Interpolated end points match the requested poses to rounding.
    EXPECT_LT(glm::length(first.position - request.start.position), 0.01f);
    EXPECT_LT(glm::length(last.position - path.goal.position), 0.01f);
    EXPECT_NEAR(std::remainder(last.heading - path.goal.heading, 2.0f * PI), 0.0f, 0.01f);
    int cusps = 0;
    for (std::size_t i = 0; i < path.points.size(); ++i)
    {
        const PathPoint& point = path.points[i];
        if (i >= 2 && point.isReverse != path.points[i - 1].isReverse)
            ++cusps;
        if (i > 0)
        {
            EXPECT_LT(point.along - path.points[i - 1].along, 0.06f) << "points are about 5 cm apart";
        }
        Vector2 car[4];
        ParkingPlanner::Outline(request.car, ParkingPlanner::RootFromRearAxle(request.car, point.rearAxle), 0.0f, car);
        for (const PlannerObstacle& obstacle : request.obstacles)
            ASSERT_GT(ParkingPlanner::Gap(car, obstacle.corner), request.margin * 0.25f - 0.02f)
                << "at " << point.along << " m, to " << obstacle.name;
    }
    EXPECT_EQ(cusps, path.cusps);
    EXPECT_GT(path.clearance, request.margin * 0.25f - 0.02f);
    EXPECT_LE(path.clearance, 10.0f);
}

struct PlanCase
{
    const char* name;
    GroundPose start;
    std::vector<GroundPose> goals;
    std::vector<PlannerObstacle> obstacles;
    int minCusps;  // a manoeuvre that cannot be done in one sweep
};

TEST(ParkingPlanner, FindsDrivablePathsIntoFreePlaces)
{
    const std::vector<PlanCase> cases = {
        {"open bay, nose in, from the aisle heading along it", {{-8.0f, -7.0f}, 0.0f}, {{{0.0f, 0.0f}, PI / 2}},
         BayRow(0), 0},
        {"open bay, tail in, from the aisle heading along it", {{-8.0f, -7.0f}, 0.0f}, {{{0.0f, 0.0f}, -PI / 2}},
         BayRow(0), 1},
        {"open bay, either way round, from facing away", {{6.0f, -8.0f}, -PI / 2},
         {{{2.9f, 0.0f}, PI / 2}, {{2.9f, 0.0f}, -PI / 2}}, BayRow(1), 0},
        {"open bay at the end of the row, from the far side", {{10.0f, -7.0f}, PI}, {{{-8.7f, 0.0f}, PI / 2}},
         BayRow(-3), 0},
        {"parallel gap of 7 m, from driving past it", {{-6.0f, 3.0f}, 0.0f}, {{{0.0f, 0.0f}, 0.0f}},
         ParallelGap(7.0f), 1},
        {"parallel gap of 6.5 m, tail first from ahead", {{8.0f, 3.0f}, 0.0f}, {{{0.0f, 0.0f}, 0.0f}},
         ParallelGap(6.5f), 1},
    };
    for (const PlanCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlanRequest request{.car = SmallCar(), .start = c.start, .goals = c.goals, .obstacles = c.obstacles};
        Result<PlannedPath> path = ParkingPlanner::Plan(request);
        ASSERT_TRUE(path.ok()) << path.error();
        ExpectDrivable(request, path.value());
        EXPECT_GE(path.value().cusps, c.minCusps);
    }
}

struct UnsolvableCase
{
    const char* name;
    GroundPose start;
    std::vector<PlannerObstacle> obstacles;
    const char* messagePart;
};

TEST(ParkingPlanner, ReportsWhyAPlaceCannotBeReached)
{
    std::vector<PlannerObstacle> blockedBay = BayRow(0);
    blockedBay.push_back(Box("traffic cone", {0.3f, 0.5f}, {0.2f, 0.2f}));
    std::vector<PlannerObstacle> walledIn = BayRow(0);
    walledIn.push_back(Box("barrier", {0.0f, -3.2f}, {12.0f, 0.2f}));
    std::vector<PlannerObstacle> narrowGap = ParallelGap(3.5f);
    const std::vector<UnsolvableCase> cases = {
        {"a cone stands in the bay", {{-8.0f, -7.0f}, 0.0f}, blockedBay, "overlaps traffic cone"},
        {"the gap is shorter than the car", {{-6.0f, 3.0f}, 0.0f}, narrowGap, "overlaps car"},
        {"a barrier closes the row off", {{-8.0f, -7.0f}, 0.0f}, walledIn, "no path found"},
        {"the car starts inside a wall", {{0.0f, 4.0f}, 0.0f}, BayRow(0), "start pose overlaps back wall"},
    };
    for (const UnsolvableCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const GroundPose goal = c.obstacles.size() == 3 ? GroundPose{{0.0f, 0.0f}, 0.0f} : GroundPose{{0.0f, 0.0f}, PI / 2};
        PlanRequest request{.car = SmallCar(), .start = c.start, .goals = {goal}, .obstacles = c.obstacles,
                            .timeLimit = 0.2f};
        Result<PlannedPath> path = ParkingPlanner::Plan(request);
        ASSERT_FALSE(path.ok());
        EXPECT_NE(path.error().find(c.messagePart), std::string::npos) << path.error();
    }
}

struct CloseStartCase
{
    const char* name;
    GroundPose start;
    float startGap;  // metres from the start to the nearest obstacle
};

TEST(ParkingPlanner, PlansFromAStartNearerSomethingThanTheNarrowestMargin)
{
    // Bay 0 of the row, nose in; the car stands a centimetre or two off a neighbour or the wall
    // (nearer than a tenth of the margin) and drives out to the aisle.
    const float halfWidth = SmallCar().halfWidth, halfLength = SmallCar().halfLength;
    const CloseStartCase cases[] = {
        {"beside the car on the right", {{2.0f - 0.01f - halfWidth, 0.0f}, PI / 2}, 0.01f},
        {"beside the car on the left", {{-2.0f + 0.015f + halfWidth, 0.0f}, PI / 2}, 0.015f},
        {"nose at the back wall", {{0.0f, 3.7f - 0.015f - halfLength}, PI / 2}, 0.015f},
    };
    for (const CloseStartCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlanRequest request{.car = SmallCar(), .start = c.start, .goals = {{{-8.0f, -7.0f}, PI}},
                            .obstacles = BayRow(0)};
        Result<PlannedPath> path = ParkingPlanner::Plan(request);
        ASSERT_TRUE(path.ok()) << path.error();
        const PlannedPath& p = path.value();
        const GroundPose first = ParkingPlanner::RootFromRearAxle(request.car, p.points.front().rearAxle);
        EXPECT_LT(glm::length(first.position - request.start.position), 0.01f);
        EXPECT_LT(glm::length(ParkingPlanner::RootFromRearAxle(request.car, p.points.back().rearAxle).position -
                              p.goal.position),
                  0.01f);
        // It moves off: never nearer anything than most of the gap it started with.
        EXPECT_GT(p.clearance, c.startGap * 0.8f - 0.002f);
    }
}

TEST(ParkingPlanner, RefusesMalformedRequests)
{
    PlanRequest noGoal{.car = SmallCar()};
    EXPECT_NE(ParkingPlanner::Plan(noGoal).error().find("no goal"), std::string::npos);
    PlanRequest flatCar{.car = SmallCar(), .goals = {GroundPose{}}};
    flatCar.car.turningRadius = 0.0f;
    EXPECT_NE(ParkingPlanner::Plan(flatCar).error().find("positive"), std::string::npos);
}

struct GapCase
{
    const char* name;
    Vector2 offset;
    float expected;
};

TEST(ParkingPlanner, MeasuresGapsBetweenOutlines)
{
    const PlannerObstacle unit = Box("unit", {0.0f, 0.0f}, {0.5f, 0.5f});
    const GapCase cases[] = {
        {"side by side, 1 m apart", {2.0f, 0.0f}, 1.0f},
        {"corner to corner", {2.0f, 2.0f}, std::sqrt(2.0f)},
        {"overlapping", {0.5f, 0.2f}, 0.0f},
        {"one inside the other", {0.0f, 0.0f}, 0.0f},
    };
    for (const GapCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlannerObstacle other = Box("other", c.offset, {0.5f, 0.5f});
        EXPECT_NEAR(ParkingPlanner::Gap(unit.corner, other.corner), c.expected, 1e-4f);
    }
}

}  // namespace
}  // namespace kb
