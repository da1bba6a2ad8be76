#pragma once

#include <algorithm>

#include "platform/core/Math.h"
#include "platform/render/Bounds.h"

namespace kb {

/// The six planes of a view-projection's clip volume, facing inwards, for culling boxes.
struct Frustum
{
    Vector4 planes[6];

    explicit Frustum(const Matrix4& m)
    {
        // Planes from the rows of the view-projection matrix (GL clip space, -w..w).
        Vector4 row[4];
        for (int i = 0; i < 4; ++i)
            row[i] = Vector4(m[0][i], m[1][i], m[2][i], m[3][i]);
        planes[0] = row[3] + row[0];
        planes[1] = row[3] - row[0];
        planes[2] = row[3] + row[1];
        planes[3] = row[3] - row[1];
        planes[4] = row[3] + row[2];
        planes[5] = row[3] - row[2];
    }

    bool Intersects(const Bounds& b) const { return IntersectsSwept(b, Vector3(0.0f)); }

    /// Whether the box lies wholly inside every plane.
    bool Contains(const Bounds& b) const
    {
        for (const Vector4& p : planes)
        {
            Vector3 n(p);
            float r = glm::dot(glm::abs(n), b.extents);
            if (glm::dot(n, b.center) + p.w - r < 0.0f)
                return false;
        }
        return true;
    }

    /// Whether the volume the box sweeps moving by `sweep` may cross the frustum. The sweep
    /// is the hull of the box at its start and its end; it lies wholly outside a plane exactly
    /// when both ends do. Like Intersects, it may say yes for a box just beyond a corner.
    bool IntersectsSwept(const Bounds& b, const Vector3& sweep) const
    {
        for (const Vector4& p : planes)
        {
            Vector3 n(p);
            float r = glm::dot(glm::abs(n), b.extents);
            float start = glm::dot(n, b.center) + p.w + r;
            if (start + std::max(glm::dot(n, sweep), 0.0f) < 0.0f)
                return false;
        }
        return true;
    }
};

}  // namespace kb
