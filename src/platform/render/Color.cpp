#include "platform/render/Color.h"

#include <cmath>

namespace kb {

Color Color::Lerp(const Color& a, const Color& b, float t)
{
    t = Mathf::Clamp01(t);
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

Color32 Color32::FromColor(const Color& color)
{
    // nearbyint rounds half to even in the default rounding mode.
    auto channel = [](float v) { return std::uint8_t(std::nearbyint(Mathf::Clamp01(v) * 255.0f)); };
    return Color32{channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

}  // namespace kb
