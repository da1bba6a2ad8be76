/*
 * Checks a layout as flat geometry, without building a scene. The object tree is walked once,
 * turning active nodes into rectangles on the ground: poses where the largest car will stand, and
 * obstacles. The counts are then checked, the chase camera's line behind the start is probed, and
 * each pose is measured against each obstacle. Problems are added to the report rather than ending
 * the check, so one run can list several. Heights matter to the camera probe alone.
 */
#include "parking/LayoutCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "parking/LayoutFile.h"

namespace kb {
namespace {

/// A rectangle on the ground: centre, half sizes along its own axes, yaw.
struct GroundBox
{
    Vector2 centre{0.0f};
    Vector2 half{0.0f};  ///< x across, y along (world z before the yaw)
    float yawDegrees = 0.0f;
    std::string what;
    float height = 1e9f;  ///< metres; poses and posts stand as tall as anything

    // The corners come in ring order, so corner i and corner (i + 1) % 4 always share an edge;
    // Separated and Clearance both rely on that. At yaw 90, c is 0 and s is 1, so local (0, 1)
    // lands at (1, 0) from the centre.
    std::array<Vector2, 4> Corners() const
    {
        float c = std::cos(yawDegrees * Mathf::Deg2Rad), s = std::sin(yawDegrees * Mathf::Deg2Rad);
        // Yaw turns forward (+z) towards +x: local (x, z) -> world (x c + z s, -x s + z c).
        auto world = [&](float x, float z) { return centre + Vector2(x * c + z * s, -x * s + z * c); };
        return {world(-half.x, -half.y), world(half.x, -half.y), world(half.x, half.y), world(-half.x, half.y)};
    }
};

// Projects p onto the line through a and b, then clamps to the segment's ends. For a (0, 0), b (4,
// 0) and p (6, 0), t is 24 / 16 = 1.5, clamped to 1, and the distance is 2. A segment of zero
// length takes t = 0, which avoids dividing by zero and measures to a.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b)
{
    Vector2 ab = b - a;
    float t = glm::dot(ab, ab) > 0.0f ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Separating axis test: two convex shapes are apart exactly when their projections onto the normal
// of some edge do not meet. The axes are left unnormalised because both shapes are scaled alike
// and only the order is compared. The comparison is strict, so rectangles that just touch count as
// not separated.
bool Separated(const std::array<Vector2, 4>& a, const std::array<Vector2, 4>& b)
{
    for (const auto* shape : {&a, &b})
    {
        for (int i = 0; i < 4; ++i)
        {
            Vector2 edge = (*shape)[std::size_t((i + 1) % 4)] - (*shape)[std::size_t(i)];
            Vector2 axis(-edge.y, edge.x);
            float minA = 1e30f, maxA = -1e30f, minB = 1e30f, maxB = -1e30f;
            for (const Vector2& p : a)
            {
                minA = std::min(minA, glm::dot(p, axis));
                maxA = std::max(maxA, glm::dot(p, axis));
            }
            for (const Vector2& p : b)
            {
                minB = std::min(minB, glm::dot(p, axis));
                maxB = std::max(maxB, glm::dot(p, axis));
            }
            if (maxA < minB || maxB < minA)
                return true;
        }
    }
    return false;
}

/// Gap between two rectangles, negative (-1) when they overlap.
float Clearance(const GroundBox& a, const GroundBox& b)
{
    auto ca = a.Corners(), cb = b.Corners();
    // Overlap has to be ruled out first, since the corner-to-edge distances below are positive
    // even for rectangles that cross. The -1 is a flag and not a depth.
    if (!Separated(ca, cb))
        return -1.0f;
    float best = 1e30f;
    // For two separate convex shapes the shortest gap always involves a corner of one and an edge
    // of the other, so testing corners against edges in both directions finds it.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            best = std::min(best, SegmentDistance(ca[std::size_t(i)], cb[std::size_t(j)], cb[std::size_t((j + 1) % 4)]));
            best = std::min(best, SegmentDistance(cb[std::size_t(i)], ca[std::size_t(j)], ca[std::size_t((j + 1) % 4)]));
        }
    return best;
}

struct Collector
{
    const LayoutCheckLimits& limits;
    LayoutCheckReport& report;
    std::vector<GroundBox> obstacles;
    std::vector<GroundBox> poses;  // start pose and places, with the largest car's footprint
    int starts = 0;
    int arrows = 0;
    GroundBox startPose;

    // Carries the parent's world pose down the tree, as the scene's transforms would. With a group
    // at (8, 0, 0) turned by yaw 90, a child at (0, 0, 2) ends up at (10, 0, 0).
    void Walk(const std::vector<LayoutNode>& nodes, const Vector3& parentPos, const Quaternion& parentRot,
              const std::string& path)
    {
        for (std::size_t i = 0; i < nodes.size(); ++i)
        {
            const LayoutNode& n = nodes[i];
            if (!n.active)
                continue;  // inactive objects and their children do not count
            // The index counts inactive siblings too, so a path such as objects[4].children[1]
            // points at the same entry in the file.
            std::string where = path + "[" + std::to_string(i) + "]";
            Vector3 pos = parentPos + parentRot * n.position;
            Quaternion rot = parentRot * Quat::Euler(n.rotation);
            float yaw = Quat::EulerAngles(rot).y;
            // From here on the position's height, and any pitch or roll, are dropped; a box keeps
            // x, z and yaw.
            Vector2 ground(pos.x, pos.z);
            auto rect = [&](Vector2 halfSize, std::string what) { return GroundBox{ground, halfSize, yaw, std::move(what)}; };
            switch (n.type)
            {
            case LayoutNode::Type::Start:
                ++starts;
                // GroundBox holds half sizes: a car of 1.98 by 5.3 m is stored as 0.99 by 2.65.
                poses.push_back(rect(Vector2(limits.carWidth, limits.carLength) * 0.5f, "start pose " + where));
                startPose = poses.back();
                break;
            case LayoutNode::Type::Bay:
                ++report.bayCount;
                poses.push_back(rect(Vector2(limits.carWidth, limits.carLength) * 0.5f, "place " + where));
                break;
            case LayoutNode::Type::ParkedCar:
            {
                int k = LayoutFile::ParkedCarTemplateIndex(n.name);
                if (k < 0 || k >= limits.parkedCarTemplates)
                {
                    // The bad index is reported and the car adds no obstacle, but the walk goes on
                    // to its siblings.
                    report.errors.push_back(where + ": parked car '" + n.name + "' names template " + std::to_string(k) +
                                            " of " + std::to_string(limits.parkedCarTemplates));
                    break;
                }
                // A template without a listed footprint is taken to be as large as the largest
                // car.
                Vector2 size = k < int(limits.parkedCarSizes.size()) ? limits.parkedCarSizes[std::size_t(k)]
                                                                       : Vector2(limits.carWidth, limits.carLength);
                obstacles.push_back(rect(size * 0.5f, "parked car " + where));
                obstacles.back().height = limits.parkedCarHeight;
                break;
            }
            case LayoutNode::Type::Prop:
                if (LevelProps::IsObstacle(n.prop))
                {
                    // Footprint as the prop builds it: x across, z along.
                    Vector3 s = n.size;
                    obstacles.push_back(rect(Vector2(s.x, s.z) * 0.5f, std::string(LevelProps::KindName(n.prop)) + " " + where));
                    obstacles.back().height = s.y;
                }
                break;
            case LayoutNode::Type::Arrow: ++arrows; break;
            case LayoutNode::Type::GroundArrow: break;
            case LayoutNode::Type::Gate:
            {
                // Housing and rest post stand just outside the lane.
                float half = n.gateWidth * 0.5f + 0.3f;
                // For a 4.5 m gate the posts' centres are 2.55 m to each side. With a half size of
                // 0.23 their inner faces are at 2.32, just outside the lane edge at 2.25. Their
                // height stays at the default 1e9, so they block the camera's line at any
                // distance.
                Quaternion r = rot;
                for (float side : {-1.0f, 1.0f})
                {
                    Vector3 p = pos + r * Vector3(side * half, 0.0f, 0.0f);
                    obstacles.push_back(GroundBox{Vector2(p.x, p.z), Vector2(0.23f, 0.23f), yaw, "gate post " + where});
                }
                break;
            }
            case LayoutNode::Type::Group: Walk(n.children, pos, rot, where + ".children"); break;
            }
        }
    }
};

/// Free distance behind the start pose along the chase camera's sight line, metres: the line
/// runs back from the car's centre and rises to the camera's height; the first obstacle that
/// stands above it (less a hand's breadth for the camera's own size) ends it. `blocker` names it.
float ChaseRoomBehind(const GroundBox& start, const std::vector<GroundBox>& obstacles, const LayoutCheckLimits& limits,
                      std::string& blocker)
{
    // Each slice is STEP long and centred on d, so neighbouring slices meet without a gap. The
    // distance found is therefore a multiple of 0.25 m.
    constexpr float STEP = 0.25f, CAMERA_HALF_WIDTH = 0.4f, CAMERA_SIZE = 0.1f;
    const float yaw = start.yawDegrees * Mathf::Deg2Rad;
    // Forward is (sin yaw, cos yaw) in x and z, so this is its opposite: at yaw 0 it points to (0,
    // -1).
    const Vector2 back(-std::sin(yaw), -std::cos(yaw));
    for (float d = STEP; d <= limits.chaseDistance; d += STEP)
    {
        // With the default limits the line is 1.3 m high at d = 4.9. A parked car of 2.1 m still
        // blocks the step at 8.75, where the line less the camera's size is about 2.06, and no
        // longer blocks the one at 9.0, where it is about 2.12.
        const float lineHeight =
            limits.chaseOriginHeight + (limits.chaseHeight - limits.chaseOriginHeight) * d / limits.chaseDistance;
        const GroundBox slice{start.centre + back * d, Vector2(CAMERA_HALF_WIDTH, STEP * 0.5f), start.yawDegrees, ""};
        for (const GroundBox& obstacle : obstacles)
            if (obstacle.height > lineHeight - CAMERA_SIZE && !Separated(slice.Corners(), obstacle.Corners()))
            {
                blocker = obstacle.what;
                return d;
            }
    }
    return limits.chaseDistance;
}

}  // namespace

LayoutCheckReport CheckLayout(const Layout& layout, const LayoutCheckLimits& limits)
{
    LayoutCheckReport report;
    Collector c{limits, report, {}, {}, 0, 0};
    c.Walk(layout.objects, Vec::zero, Quat::identity, "objects");
    const std::string& file = layout.sourceFile;
    if (c.starts != 1)
        report.errors.push_back(file + ": needs exactly one active start pose, has " + std::to_string(c.starts));
    if (report.bayCount < 1)
        report.errors.push_back(file + ": needs at least one active parking place");
    if (c.arrows != 0 && c.arrows != report.bayCount)
        report.errors.push_back(file + ": " + std::to_string(c.arrows) + " guidance arrows for " +
                                std::to_string(report.bayCount) + " places (none or one per place)");
    // The probe needs a single start pose, as startPose holds just the last one walked. A chase
    // distance of 0 switches it off, which also keeps the division by chaseDistance from being
    // reached with zero.
    if (c.starts == 1 && limits.chaseDistance > 0.0f)
    {
        std::string blocker;
        const float room = ChaseRoomBehind(c.startPose, c.obstacles, limits, blocker);
        if (room < limits.chaseDistance)
        {
            std::ostringstream message;
            message.precision(2);
            message << std::fixed << file << ": " << c.startPose.what << " has " << room
                    << " m free behind it for the chase camera before " << blocker << " (needs " << limits.chaseDistance
                    << " m)";
            report.errors.push_back(message.str());
        }
    }
    for (const GroundBox& pose : c.poses)
    {
        for (const GroundBox& obstacle : c.obstacles)
        {
            float gap = Clearance(pose, obstacle);
            // Updated whether or not the margin is kept, so a passing layout also reports its
            // tightest spot. Ties keep the earlier pair; as overlaps all give -1, the first one
            // found is named.
            if (gap < report.narrowestClearance)
            {
                report.narrowestClearance = gap;
                report.narrowestWhere = pose.what + " to " + obstacle.what;
            }
            // A gap of exactly the margin passes. For an overlap the message prints 0.00 m,
            // because -1 is no real distance.
            if (gap < limits.margin)
            {
                std::ostringstream message;
                message.precision(2);
                message << std::fixed << file << ": " << pose.what << " is " << (gap < 0.0f ? "blocked by " : "too close to ")
                        << obstacle.what << " for the largest car (" << (gap < 0.0f ? 0.0f : gap) << " m, needs "
                        << limits.margin << " m)";
                report.errors.push_back(message.str());
            }
        }
    }
    return report;
}

}  // namespace kb
