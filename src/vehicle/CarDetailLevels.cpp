#include "vehicle/CarDetailLevels.h"

#include <algorithm>

#include "platform/render/Primitives.h"

namespace kb::CarDetailLevels {
namespace {

struct BodyLevel
{
    CarBodyDetail detail;
    float deviation;   // metres, the most measured over every body style (tests/vehicle)
};

// Coarser in steps: first fewer stations along the car and segments across it and single
// rounding on the bumpers; then plain boxes for the lamps, mirrors and bumpers (a lamp's
// rounding shows in its shading well before its outline changes by a pixel, so it goes only
// where the car is small); last the least that keeps the silhouette (chamfers for the
// rounded edges).
const BodyLevel BODY_LEVELS[BODY_LEVEL_COUNT] = {
    {{3, 4, 4, 2, 4, 2, 12, 1, 1}, 0.03f},
    {{2, 3, 3, 2, 3, 2, 8, 0, 0}, 0.06f},
    {{1, 2, 2, 1, 1, 1, 6, 0, 0}, 0.11f},
};

struct WheelLevel
{
    int segments;
    int hubSegments;
    bool hasSpokes;
    float deviationPerRadius;   // the polygon's sag against the full wheel's, per metre of radius
};

// A wheel's first step is already plain (no spokes, an octagon): finer steps would differ by
// a pixel on the wheels of the car in front of the chase camera, which must look as built.
const WheelLevel WHEEL_LEVELS[WHEEL_LEVEL_COUNT] = {
    {8, 0, false, 0.09f},
    {6, 0, false, 0.15f},
};

}  // namespace

CarBodyDetail BodyDetail(int level)
{
    if (level <= 0)
        return CarBodyDetail{};
    return BODY_LEVELS[std::min(level, BODY_LEVEL_COUNT) - 1].detail;
}

std::vector<CoarserMesh> Body(const CarBodyParams& params)
{
    std::vector<CoarserMesh> levels;
    levels.reserve(BODY_LEVEL_COUNT);
    for (const BodyLevel& level : BODY_LEVELS)
        levels.push_back(CoarserMesh{CarBody::BuildMesh(params, level.detail), level.deviation});
    return levels;
}

std::vector<CoarserMesh> Wheel(float radius, float width)
{
    std::vector<CoarserMesh> levels;
    levels.reserve(WHEEL_LEVEL_COUNT);
    for (const WheelLevel& level : WHEEL_LEVELS)
        levels.push_back(CoarserMesh{Primitives::Wheel(radius, width, 0.62f, level.segments, level.hubSegments, level.hasSpokes),
                                     level.deviationPerRadius * radius});
    return levels;
}

}  // namespace kb::CarDetailLevels
