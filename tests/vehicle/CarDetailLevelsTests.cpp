// The coarser stand-ins of a car's body and wheels: each lies within its stated deviation of
// the full mesh (both ways, so no part is lost and none added), keeps the sub-meshes, has no
// more holes than the full mesh, and each level is cheaper than the one before.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/Primitives.h"
#include "vehicle/CarBody.h"
#include "vehicle/CarDetailLevels.h"
#include "vehicle/CarTemplate.h"
#include "vehicle/CarVisuals.h"

namespace kb {
namespace {

using Triangle = std::array<Vector3, 3>;

std::vector<Triangle> TrianglesOf(const Mesh& mesh)
{
    std::vector<Triangle> out;
    for (int s = 0; s < mesh.subMeshCount(); ++s)
    {
        const std::vector<std::uint32_t>& indices = mesh.triangles(s);
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
            out.push_back({mesh.vertices()[indices[i]], mesh.vertices()[indices[i + 1]], mesh.vertices()[indices[i + 2]]});
    }
    return out;
}

// Closest point on a triangle (by the regions of its vertices, edges and face).
Vector3 ClosestOnTriangle(const Vector3& p, const Triangle& t)
{
    const Vector3 &a = t[0], &b = t[1], &c = t[2];
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
        return a;
    const Vector3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
        return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
        return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
        return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
        return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// Triangles sorted into cubes of `cell` metres (each in every cube its box touches, grown by
// one cell), so a point's own cube holds every triangle within a cell of it.
class TriangleGrid
{
public:
    TriangleGrid(const std::vector<Triangle>& triangles, float cell) : m_triangles(triangles), m_cell(cell)
    {
        for (std::size_t i = 0; i < triangles.size(); ++i)
        {
            Vector3 lo = glm::min(glm::min(triangles[i][0], triangles[i][1]), triangles[i][2]) - Vector3(cell);
            Vector3 hi = glm::max(glm::max(triangles[i][0], triangles[i][1]), triangles[i][2]) + Vector3(cell);
            const Key a = KeyOf(lo), b = KeyOf(hi);
            for (int x = a.x; x <= b.x; ++x)
                for (int y = a.y; y <= b.y; ++y)
                    for (int z = a.z; z <= b.z; ++z)
                        m_cells[Key{x, y, z}].push_back(i);
        }
    }
    // Distance to the nearest triangle, up to one cell (farther: more than a cell).
    float DistanceWithinCell(const Vector3& p) const
    {
        float best = m_cell * 2.0f;
        auto found = m_cells.find(KeyOf(p));
        if (found == m_cells.end())
            return best;
        for (std::size_t i : found->second)
            best = std::min(best, glm::length(p - ClosestOnTriangle(p, m_triangles[i])));
        return best;
    }

private:
    struct Key
    {
        int x, y, z;
        bool operator<(const Key& o) const { return std::tie(x, y, z) < std::tie(o.x, o.y, o.z); }
    };
    Key KeyOf(const Vector3& p) const
    {
        return Key{int(std::floor(p.x / m_cell)), int(std::floor(p.y / m_cell)), int(std::floor(p.z / m_cell))};
    }
    const std::vector<Triangle>& m_triangles;
    float m_cell;
    std::map<Key, std::vector<std::size_t>> m_cells;
};

// The farthest a sample of `from`'s surface (a grid of points on each triangle) lies from
// `to`'s surface, up to `limit` (beyond: more than the limit).
float FarthestFrom(const std::vector<Triangle>& from, const std::vector<Triangle>& to, float limit)
{
    // Cubes of at least 10 cm: finer ones would hold a big panel's triangle thousands of times.
    TriangleGrid grid(to, std::max(limit, 0.1f));
    float farthest = 0.0f;
    constexpr int STEPS = 4;
    for (const Triangle& t : from)
        for (int i = 0; i <= STEPS; ++i)
            for (int j = 0; i + j <= STEPS; ++j)
            {
                const float u = float(i) / STEPS, v = float(j) / STEPS;
                const Vector3 p = t[0] + (t[1] - t[0]) * u + (t[2] - t[0]) * v;
                farthest = std::max(farthest, grid.DistanceWithinCell(p));
            }
    return farthest;
}

// The box around the edges used by one triangle only (a hole's rim), after joining vertices
// at the same place (the builder gives each face its own vertices); empty: none.
struct OpenEdges
{
    int count = 0;
    Vector3 min{1e9f}, max{-1e9f};
};

OpenEdges OpenEdgesOf(const Mesh& mesh)
{
    auto keyOf = [](const Vector3& v) {
        return std::make_tuple(std::lround(v.x * 1e4f), std::lround(v.y * 1e4f), std::lround(v.z * 1e4f));
    };
    std::map<std::tuple<long, long, long>, int> ids;
    std::vector<Vector3> at;
    auto id = [&](const Vector3& v) {
        auto [it, isNew] = ids.emplace(keyOf(v), int(ids.size()));
        if (isNew)
            at.push_back(v);
        return it->second;
    };
    std::map<std::pair<int, int>, int> uses;
    for (const Triangle& t : TrianglesOf(mesh))
    {
        const int k[3] = {id(t[0]), id(t[1]), id(t[2])};
        if (k[0] == k[1] || k[1] == k[2] || k[0] == k[2])
            continue;
        for (int e = 0; e < 3; ++e)
            ++uses[std::minmax(k[e], k[(e + 1) % 3])];
    }
    std::vector<std::pair<Vector3, Vector3>> rims;
    for (const auto& [edge, count] : uses)
        if (count == 1)
            rims.emplace_back(at[std::size_t(edge.first)], at[std::size_t(edge.second)]);
    // An edge that runs along other open edges (a face's edge meeting a neighbour's two
    // shorter ones, a T-junction) is not a hole.
    auto isOnRim = [&](const Vector3& p, std::size_t skip) {
        for (std::size_t i = 0; i < rims.size(); ++i)
        {
            if (i == skip)
                continue;
            const Vector3 d = rims[i].second - rims[i].first;
            const float t = std::clamp(glm::dot(p - rims[i].first, d) / std::max(glm::dot(d, d), 1e-12f), 0.0f, 1.0f);
            if (glm::length(rims[i].first + d * t - p) < 1e-3f)
                return true;
        }
        return false;
    };
    OpenEdges open;
    for (std::size_t i = 0; i < rims.size(); ++i)
    {
        const auto& [a, b] = rims[i];
        if (isOnRim(a * 0.75f + b * 0.25f, i) && isOnRim(a * 0.25f + b * 0.75f, i))
            continue;
        ++open.count;
        open.min = glm::min(open.min, glm::min(a, b));
        open.max = glm::max(open.max, glm::max(a, b));
    }
    return open;
}

int TriangleCount(const Mesh& mesh)
{
    int n = 0;
    for (int s = 0; s < mesh.subMeshCount(); ++s)
        n += int(mesh.triangles(s).size() / 3);
    return n;
}

void ExpectStandInsOf(const Mesh& full, const std::vector<CoarserMesh>& levels, int levelCount)
{
    ASSERT_EQ(int(levels.size()), levelCount);
    const std::vector<Triangle> fullTriangles = TrianglesOf(full);
    int previousTriangles = TriangleCount(full);
    float previousDeviation = 0.0f;
    // The full body's only open rims are the glass house's foot and ends, inside the lower body.
    const OpenEdges fullOpen = OpenEdgesOf(full);
    constexpr float RIM_TOLERANCE = 0.02f;   // the stand-in's rim follows its coarser stations
    for (std::size_t k = 0; k < levels.size(); ++k)
    {
        SCOPED_TRACE("level " + std::to_string(k + 1));
        const Mesh& coarse = *levels[k].mesh;
        const float deviation = levels[k].deviation;
        ASSERT_EQ(coarse.subMeshCount(), full.subMeshCount()) << "the same materials draw it";
        EXPECT_LT(TriangleCount(coarse), previousTriangles);
        EXPECT_GT(deviation, previousDeviation);
        previousTriangles = TriangleCount(coarse);
        previousDeviation = deviation;
        const std::vector<Triangle> coarseTriangles = TrianglesOf(coarse);
        // Both ways: nothing of the full surface is missing, nothing stands out of it.
        EXPECT_LE(FarthestFrom(fullTriangles, coarseTriangles, deviation), deviation) << "full to stand-in";
        EXPECT_LE(FarthestFrom(coarseTriangles, fullTriangles, deviation), deviation) << "stand-in to full";
        const OpenEdges open = OpenEdgesOf(coarse);
        if (open.count > 0)
            for (int axis = 0; axis < 3; ++axis)
            {
                SCOPED_TRACE(axis);
                EXPECT_GE(open.min[axis], fullOpen.min[axis] - RIM_TOLERANCE) << "no holes the full mesh does not have";
                EXPECT_LE(open.max[axis], fullOpen.max[axis] + RIM_TOLERANCE) << "no holes the full mesh does not have";
            }
    }
}

TEST(CarDetailLevels, BodyStandInsStayWithinTheirDeviationForEveryStyle)
{
    // One preset of each of the eight styles, the round-roofed and the pickup templates.
    std::vector<std::pair<std::string, CarBodyParams>> bodies;
    for (int i = 0; i < 8; ++i)
        bodies.emplace_back("preset " + std::to_string(i * 5), CarBodyParams::Preset(i * 5));
    for (int i = 0; i < RaveltPhysics::CAR_TEMPLATE_COUNT; ++i)
    {
        Result<RaveltPhysics::CarTemplate> car = RaveltPhysics::LoadCarTemplate(RaveltPhysics::CarTemplateId(i));
        ASSERT_TRUE(car) << car.error();
        if (car.value().body.roundRoof || car.value().body.openBed)
            bodies.emplace_back(RaveltPhysics::CarTemplateId(i), RaveltPhysics::CarBodyParamsFor(car.value()));
    }
    for (const auto& [name, params] : bodies)
    {
        SCOPED_TRACE(name);
        ExpectStandInsOf(*CarBody::BuildMesh(params), CarDetailLevels::Body(params), CarDetailLevels::BODY_LEVEL_COUNT);
    }
}

TEST(CarDetailLevels, WheelStandInsStayWithinTheirDeviation)
{
    const std::pair<float, float> sizes[] = {{0.28f, 0.2f}, {0.33f, 0.22f}, {0.37f, 0.26f}};
    for (const auto& [radius, width] : sizes)
    {
        SCOPED_TRACE(radius);
        ExpectStandInsOf(*Primitives::Wheel(radius, width), CarDetailLevels::Wheel(radius, width),
                         CarDetailLevels::WHEEL_LEVEL_COUNT);
    }
}

TEST(CarDetailLevels, FarthestLevelIsAFewHundredTriangles)
{
    const CarBodyParams params = CarBodyParams::Preset(1);
    const std::vector<CoarserMesh> body = CarDetailLevels::Body(params);
    const std::vector<CoarserMesh> wheel = CarDetailLevels::Wheel(params.wheelRadius, params.wheelWidth);
    const int car = TriangleCount(*body.back().mesh) + 4 * TriangleCount(*wheel.back().mesh);
    const int full =
        TriangleCount(*CarBody::BuildMesh(params)) + 4 * TriangleCount(*Primitives::Wheel(params.wheelRadius, params.wheelWidth));
    EXPECT_LE(car, full / 4) << "a car covering a few hundred pixels costs a few hundred triangles, not thousands";
}

}  // namespace
}  // namespace kb
