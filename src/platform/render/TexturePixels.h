#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kb::TexturePixels {

/// A repeatable value in 0..1 for a cell and a seed: the grain of pictures made in code.
inline float Rand(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

/// Smooth value noise in 0..1 that wraps every `period` cells, so a picture tiles without seams.
inline float Noise(float x, float y, int period, std::uint32_t seed)
{
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    auto at = [&](int cx, int cy) {
        return Rand(std::uint32_t(((cx % period) + period) % period), std::uint32_t(((cy % period) + period) % period), seed);
    };
    const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

/// Writes an opaque texel of a square RGBA8 picture `size` texels wide; channels 0..1, clamped.
inline void Put(std::vector<std::uint8_t>& px, int size, int x, int y, float r, float g, float b)
{
    std::uint8_t* o = &px[std::size_t((y * size + x) * 4)];
    o[0] = std::uint8_t(std::clamp(r, 0.0f, 1.0f) * 255.0f);
    o[1] = std::uint8_t(std::clamp(g, 0.0f, 1.0f) * 255.0f);
    o[2] = std::uint8_t(std::clamp(b, 0.0f, 1.0f) * 255.0f);
    o[3] = 255;
}

}  // namespace kb::TexturePixels
