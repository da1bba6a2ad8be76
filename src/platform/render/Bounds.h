#pragma once

#include "platform/core/Math.h"

namespace kb {

/// Axis-aligned box: centre and half-size (extents), metres.
struct Bounds
{
    Vector3 center{0.0f};
    Vector3 extents{0.0f};

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    static Bounds FromMinMax(const Vector3& min, const Vector3& max) { return Bounds{(min + max) * 0.5f, (max - min) * 0.5f}; }
    /// The world box around this local box under `matrix` (rotation, scale, translation).
    Bounds Transformed(const Matrix4& matrix) const;
    /// Grows to hold `point`.
    void Encapsulate(const Vector3& point);
};

}  // namespace kb
