/*
 * Paints two tileable street textures pixel by pixel from hashes and noise, so no image files are
 * needed. The public functions clamp the size and hand Make a closure over one of the pixel
 * painters. That closure runs only when the texture is first drawn and may run again later, so the
 * painters depend on nothing but size and seed and give the same picture each time.
 */
#include "scenes/BackStreetTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/render/TexturePixels.h"

namespace kb::BackStreetTextures {
namespace {

using TexturePixels::Noise;
using TexturePixels::Put;
using TexturePixels::Rand;

// Made when first drawn (never in a headless run), and made again rather than kept on the CPU.
TexturePtr Make(int size, std::function<std::vector<std::uint8_t>()> pixels)
{
    // The closure outlives this call, so callers must capture by value.
    auto texture = Texture::CreateMadeWhenDrawn(size, size, std::move(pixels), Texture::Filter::Mipmapped,
                                                Texture::Wrap::Repeat);
    // If creation fails, a flat light grey texture stands in and callers still get something to
    // draw.
    return texture ? std::move(texture).value() : Texture::Solid(200, 200, 200);
}

std::vector<std::uint8_t> CobblesPixels(int size, std::uint32_t seed)
{
    // Four bytes per pixel.
    std::vector<std::uint8_t> px(std::size_t(size * size * 4));
    const int courses = 16;
    const float cell = float(size) / float(courses);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const int row = int(float(y) / cell);
            // Odd rows move half a sett sideways. At size 256 a cell is 16 pixels, so x = 250
            // becomes 258 and lands in column 16.
            const float shifted = float(x) + (row % 2 == 1 ? cell * 0.5f : 0.0f);
            // The modulo turns column 16 into 0, the sett that x = 0 starts in, so a stone cut by
            // the right edge keeps its tone on the left.
            const int col = int(shifted / cell) % courses;
            const float u = std::fmod(shifted, cell) / cell, v = std::fmod(float(y), cell) / cell;
            // Rounded setts: darker towards their edges, black-brown in the joints.
            const float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
            // Keyed on the sett, so one stone has one tone; the grain below is keyed on the pixel.
            const float tone = Rand(std::uint32_t(col), std::uint32_t(row), seed);
            const float grain = Rand(std::uint32_t(x), std::uint32_t(y), seed + 5) - 0.5f;
            if (edge < 0.09f)
            {
                const float joint = 0.32f + grain * 0.05f;
                Put(px, size, x, y, joint, joint * 0.95f, joint * 0.9f);
                continue;
            }
            // Reaches 1 a quarter of the way in, leaving the middle of the stone flat.
            const float crown = std::min(1.0f, edge * 4.0f);
            const float value = (0.62f + tone * 0.3f) * (0.8f + 0.2f * crown) + grain * 0.06f;
            const float warmth = Rand(std::uint32_t(col), std::uint32_t(row), seed + 9) * 0.08f;
            Put(px, size, x, y, value + warmth, value, value * (0.96f - warmth));
        }
    return px;
}

std::vector<std::uint8_t> RenderPixels(int size, std::uint32_t seed)
{
    std::vector<std::uint8_t> px(std::size_t(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float fx = float(x) / float(size), fy = float(y) / float(size);
            // The weights add up to 1; keep that when changing the mix, or the overall brightness
            // shifts. A blotch of 0.5 without grain gives 0.86 - 0.08 = 0.78.
            const float blotch = Noise(fx * 6.0f, fy * 6.0f, 6, seed) * 0.6f + Noise(fx * 18.0f, fy * 18.0f, 18, seed + 1) * 0.4f;
            const float grain = Rand(std::uint32_t(x), std::uint32_t(y), seed + 7) - 0.5f;
            const float value = 0.86f - blotch * 0.16f + grain * 0.04f;
            Put(px, size, x, y, value, value * 0.97f, value * 0.93f);
        }
    return px;
}

}  // namespace

TexturePtr Cobbles(int size, std::uint32_t seed)
{
    // At the lower limit each of the 16 courses is still two pixels wide; at the upper one the
    // buffer is 16 MB.
    size = std::clamp(size, 32, 2048);
    return Make(size, [size, seed] { return CobblesPixels(size, seed); });
}

TexturePtr Render(int size, std::uint32_t seed)
{
    size = std::clamp(size, 32, 2048);
    return Make(size, [size, seed] { return RenderPixels(size, seed); });
}

}  // namespace kb::BackStreetTextures
