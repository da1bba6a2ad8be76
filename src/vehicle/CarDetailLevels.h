#pragma once

#include <vector>

#include "platform/render/DetailLevels.h"
#include "vehicle/CarBody.h"

namespace kb {

/// The coarser stand-ins of a car's looks, drawn when the car is small in a view: a car that
/// covers a few hundred pixels draws a few hundred triangles, one near the camera its full
/// mesh. Each level's deviation (metres) bounds how far its surface lies from the full one's,
/// so the renderer switches where the change covers about a pixel (DetailLevels).
namespace CarDetailLevels {

/// Levels beyond the full mesh: of the body, of a wheel.
inline constexpr int BODY_LEVEL_COUNT = 3;
inline constexpr int WHEEL_LEVEL_COUNT = 2;

/// The body's build settings at coarser level `level` (1..BODY_LEVEL_COUNT); 0 or less: the full look.
CarBodyDetail BodyDetail(int level);

/// The body's coarser meshes, finest first (the sub-meshes of CarBody::BuildMesh).
std::vector<CoarserMesh> Body(const CarBodyParams& params);
/// A wheel's coarser meshes, finest first (the sub-meshes of Primitives::Wheel).
std::vector<CoarserMesh> Wheel(float radius, float width);

}  // namespace CarDetailLevels
}  // namespace kb
