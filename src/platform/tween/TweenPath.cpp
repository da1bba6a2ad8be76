/*
 * Weighs the four points with cubic Bernstein terms that sum to 1 at every t.
 */
#include "platform/tween/TweenPath.h"

namespace kb {

Vector3 TweenPath::Evaluate(float t) const
{
    t = Mathf::Clamp01(t);
    const float u = 1.0f - t;
    return u * u * u * points[0] + 3.0f * u * u * t * points[1] + 3.0f * u * t * t * points[2] +
           t * t * t * points[3];
}

}  // namespace kb
