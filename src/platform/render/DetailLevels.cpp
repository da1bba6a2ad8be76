#include "platform/render/DetailLevels.h"

#include <algorithm>
#include <cmath>

namespace kb {

DetailScale DetailScale::Of(const Matrix4& projection, const Vector3& eye, const Vector3& forward, float heightPixels)
{
    DetailScale scale;
    scale.eye = eye;
    scale.forward = forward;
    // Clip y is projection[1][1] * y (divided by the depth in perspective); half the height
    // in pixels spans clip y 0..1.
    scale.pixelsPerMetre = std::abs(projection[1][1]) * 0.5f * std::max(heightPixels, 0.0f);
    scale.isOrthographic = projection[2][3] == 0.0f;
    return scale;
}

float DetailScale::PixelsPerMetreAt(const Bounds& world) const
{
    if (isOrthographic)
        return pixelsPerMetre;
    // The depth of the box's nearest corner plane: what is nearer than that is not in the box.
    const float nearest = glm::dot(world.center - eye, forward) - glm::dot(glm::abs(forward), world.extents);
    return pixelsPerMetre / std::max(nearest, 0.05f);
}

namespace DetailLevels {

int Choose(std::span<const CoarserMesh> coarser, float pixelsPerMetre, int previous)
{
    for (int level = int(coarser.size()); level > 0; --level)
    {
        const float limit = level <= previous ? KEEP_PIXELS : ENTER_PIXELS;
        if (coarser[std::size_t(level - 1)].mesh && coarser[std::size_t(level - 1)].deviation * pixelsPerMetre <= limit)
            return level;
    }
    return 0;
}

}  // namespace DetailLevels
}  // namespace kb
