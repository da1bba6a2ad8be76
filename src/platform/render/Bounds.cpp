#include "platform/render/Bounds.h"

#include <cmath>

namespace kb {

Bounds Bounds::Transformed(const Matrix4& m) const
{
    // Extents of a box under a linear map: sum of |column| * extent per axis.
    Vector3 c = Vector3(m * Vector4(center, 1.0f));
    Vector3 e{0.0f};
    for (int axis = 0; axis < 3; ++axis)
    {
        Vector3 column = Vector3(m[axis]);
        e += glm::abs(column) * extents[axis];
    }
    return Bounds{c, e};
}

void Bounds::Encapsulate(const Vector3& point)
{
    Vector3 lo = glm::min(min(), point);
    Vector3 hi = glm::max(max(), point);
    *this = FromMinMax(lo, hi);
}

}  // namespace kb
