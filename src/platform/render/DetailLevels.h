#pragma once

#include <cstdint>
#include <span>

#include "platform/core/Math.h"
#include "platform/render/Bounds.h"
#include "platform/render/Mesh.h"

namespace kb {

/// A coarser stand-in for a mesh, drawn instead of it when the difference would cover about a
/// pixel: the same sub-meshes in the same order (so the same materials), its surface within
/// `deviation` of the full mesh's.
struct CoarserMesh
{
    MeshPtr mesh;
    float deviation = 0.0f;   ///< metres: the farthest a point of either surface lies from the other
};

/// The kinds of view that keep their own detail choice per renderer, so each has its own
/// hysteresis and the small mirror view's choice does not disturb the main view's.
enum class DetailView : std::uint8_t
{
    Screen,    ///< cameras drawing to the screen
    Texture,   ///< cameras drawing into a texture (the rear mirror)
    Shadow,    ///< the shadow map
};
inline constexpr int DETAIL_VIEW_COUNT = 3;

/// How big a metre looks in one view, for choosing detail levels.
struct DetailScale
{
    Vector3 eye{0.0f};
    Vector3 forward{0.0f, 0.0f, 1.0f};
    float pixelsPerMetre = 0.0f;   ///< perspective: at one metre's depth; orthographic: everywhere
    bool isOrthographic = false;

    /// From a view's projection, its position and forward, and the height in pixels it is drawn at.
    static DetailScale Of(const Matrix4& projection, const Vector3& eye, const Vector3& forward, float heightPixels);
    /// Pixels a metre covers at the near side of a world box (a box around the eye: as at 5 cm).
    float PixelsPerMetreAt(const Bounds& world) const;
};

namespace DetailLevels {

/// A coarser level is taken once its deviation (the worst point, often a hidden one) covers at
/// most this many pixels ...
inline constexpr float ENTER_PIXELS = 1.5f;
/// ... and kept until it covers more than this many (a car at the threshold does not flicker).
inline constexpr float KEEP_PIXELS = 2.0f;

/// The level to draw: 0 the full mesh, k the k-th of `coarser` (finest first): the coarsest
/// whose deviation covers few enough pixels at `pixelsPerMetre`, where levels up to `previous`
/// (the one drawn last in this kind of view) may cover up to KEEP_PIXELS and coarser ones only
/// ENTER_PIXELS. Choosing again with the result as `previous` gives the same level.
int Choose(std::span<const CoarserMesh> coarser, float pixelsPerMetre, int previous);

}  // namespace DetailLevels
}  // namespace kb
