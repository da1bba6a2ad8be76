#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace kb {

/// Linear RGBA colour, each channel 0..1 (values above 1 are allowed for lights).
struct Color
{
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

    /// From 8-bit channels (0..255 each).
    static constexpr Color FromBytes(int red, int green, int blue, int alpha = 255)
    {
        return Color(float(red) / 255.0f, float(green) / 255.0f, float(blue) / 255.0f, float(alpha) / 255.0f);
    }
    /// From 0xRRGGBB (opaque).
    static constexpr Color FromHex(std::uint32_t rgb)
    {
        return FromBytes(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff));
    }
    Vector4 ToVector4() const { return Vector4(r, g, b, a); }
    constexpr Color WithAlpha(float alpha) const { return Color(r, g, b, alpha); }
    /// Channel-wise interpolation, t clamped to [0, 1].
    static Color Lerp(const Color& a, const Color& b, float t);

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

/// 8-bit RGBA colour (vertex colours, particle colours, pixels).
struct Color32
{
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    /// Channels clamped to [0, 1], times 255, rounded to nearest with ties to even.
    static Color32 FromColor(const Color& color);
    Color ToColor() const { return Color::FromBytes(r, g, b, a); }

    friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

namespace Colors {
inline constexpr Color white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color clear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Color grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color yellow{1.0f, 0.92f, 0.016f, 1.0f};
}  // namespace Colors

}  // namespace kb
