/*
 * Makes square RGBA pictures from per-pixel formulas that mix broad noise, fine grain and a
 * pattern such as joints, bricks or ribs. Each public function limits the size and hands Make a
 * callback; the pixel function behind it runs only when the texture needs its pixels. The
 * callbacks hold size and seed by value because they outlive the call, possibly running more than
 * once. A pixel function must therefore depend on its arguments alone, so that a picture made
 * again is the same.
 */
#include "platform/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/render/TexturePixels.h"

namespace kb::ProceduralTextures {
namespace {

using TexturePixels::Noise;
using TexturePixels::Put;
using TexturePixels::Rand;

// Sums octaves of noise, each with twice the cells and half the weight of the one before, then
// divides by the total weight so that the octave count does not change the overall level. Four
// octaves weigh 0.9375 together. At size 256 with 4 base cells, the features shrink from 64 pixels
// to 8. Needs at least one octave, or the division is 0 / 0.
float Fractal(float u, float v, int size, std::uint32_t seed, int baseCells, int octaves)
{
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    int cells = baseCells;
    for (int o = 0; o < octaves; ++o)
    {
        sum += amp * Noise(u * float(cells) / float(size), v * float(cells) / float(size), cells, seed + std::uint32_t(o));
        norm += amp;
        amp *= 0.5f;
        cells *= 2;
    }
    return sum / norm;
}

// The pictures are made from their seed when first drawn (never in a headless run), and made
// again rather than kept on the CPU once drawn.
TexturePtr Make(int size, std::function<std::vector<std::uint8_t>()> pixels,
                Texture::Filter filter = Texture::Filter::Mipmapped, Texture::Wrap wrap = Texture::Wrap::Repeat)
{
    // The callback must fill exactly size * size * 4 bytes for the size given here, which is why
    // callers clamp before capturing it.
    return Texture::CreateMadeWhenDrawn(size, size, std::move(pixels), filter, wrap).value();
}

std::vector<std::uint8_t> AsphaltPixels(int size, std::uint32_t seed)
{
    std::vector<std::uint8_t> px(std::size_t(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            float blotch = Fractal(float(x), float(y), size, seed, 4, 4);
            float grain = Rand(std::uint32_t(x), std::uint32_t(y), seed + 99);
            // Only the extremes of the grain become light or dark stones. With an even blotch of
            // 0.5, grain 0.5 gives 0.78, while grain 0.03 gives about 0.57.
            float stone = grain > 0.93f ? 0.18f : (grain < 0.06f ? -0.15f : 0.0f);
            float v = 0.78f + (blotch - 0.5f) * 0.22f + (grain - 0.5f) * 0.12f + stone;
            Put(px, size, x, y, v, v, v * 1.01f);
        }
    return px;
}

std::vector<std::uint8_t> ConcretePixels(int size, int slabs, std::uint32_t seed)
{
    slabs = std::max(slabs, 1);
    std::vector<std::uint8_t> px(std::size_t(size * size * 4));
    // Joints are the first two pixels of each slab in both directions: with 256 and 2 slabs,
    // pixels 0, 1, 128 and 129. At least one slab is forced above so that this division is valid.
    int joint = size / slabs;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            float blotch = Fractal(float(x), float(y), size, seed, 8, 4);
            float grain = Rand(std::uint32_t(x), std::uint32_t(y), seed + 5);
            float v = 0.86f + (blotch - 0.5f) * 0.14f + (grain - 0.5f) * 0.06f;
            if (x % joint < 2 || y % joint < 2)
                v *= 0.72f;
            Put(px, size, x, y, v, v * 0.99f, v * 0.97f);
        }
    return px;
}

std::vector<std::uint8_t> BricksPixels(int size, std::uint32_t seed)
{
    std::vector<std::uint8_t> px(std::size_t(size * size * 4));
    int rows = 8, cols = 4;
    int bh = size / rows, bw = size / cols;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            int row = y / bh;
            // Odd rows shift by half a brick and wrap around. At size 256, x = 255 and x = 0 of
            // such a row both fall in column 0, so the brick cut by the picture's edge keeps one
            // tone when tiled.
            int xs = (x + (row % 2) * bw / 2) % size;
            int col = xs / bw;
            bool mortar = (y % bh) < 3 || (xs % bw) < 3;
            // Hashed from the brick's column and row, so the tone is uniform within a brick,
            // unlike the grain, which varies by pixel.
            float tone = Rand(std::uint32_t(col), std::uint32_t(row), seed);
            float grain = Rand(std::uint32_t(x), std::uint32_t(y), seed + 3);
            if (mortar)
                Put(px, size, x, y, 0.78f, 0.76f, 0.72f);
            else
            {
                float v = 0.8f + tone * 0.2f + (grain - 0.5f) * 0.08f;
                Put(px, size, x, y, v, v * 0.9f, v * 0.85f);
            }
        }
    return px;
}

std::vector<std::uint8_t> CladdingPixels(int size, std::uint32_t seed)
{
    std::vector<std::uint8_t> px(std::size_t(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // Eight whole waves across the width, so the ribs meet at the edges when repeated. At
            // size 128 there is a rib every 16 pixels.
            float rib = 0.5f + 0.5f * std::cos(float(x) / float(size) * 16.0f * Mathf::PI);
            float grime = Fractal(float(x), float(y), size, seed, 4, 3);
            // The last term darkens the first 8 % of the rows, a band that returns with every
            // vertical repeat.
            float v = 0.78f + rib * 0.18f - (grime - 0.5f) * 0.12f - (float(y) < float(size) * 0.08f ? 0.1f : 0.0f);
            Put(px, size, x, y, v, v, v * 1.02f);
        }
    return px;
}

std::vector<std::uint8_t> ShadowBlobPixels(int size)
{
    std::vector<std::uint8_t> px(std::size_t(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // Distance from the centre line, 0 in the middle and nearly 1 at the border, measured
            // at pixel centres so that the blob is symmetric.
            float u = std::abs((float(x) + 0.5f) / float(size) * 2.0f - 1.0f);
            float v = std::abs((float(y) + 0.5f) / float(size) * 2.0f - 1.0f);
            // Rounded-rectangle distance: flat middle, soft edge over the outer 40 %.
            float du = std::max(u - 0.55f, 0.0f) / 0.45f;
            float dv = std::max(v - 0.55f, 0.0f) / 0.45f;
            float d = std::min(std::sqrt(du * du + dv * dv), 1.0f);
            // Inverted smoothstep, which leaves no visible line where the fade begins or ends. At
            // u = 0.775 on the centre line, d is 0.5 and the alpha 0.5, stored as 127.
            float a = 1.0f - d * d * (3.0f - 2.0f * d);
            std::uint8_t* o = &px[std::size_t((y * size + x) * 4)];
            o[0] = o[1] = o[2] = 0;
            o[3] = std::uint8_t(a * 255.0f);
        }
    return px;
}

std::vector<std::uint8_t> GrassPixels(int size, std::uint32_t seed)
{
    std::vector<std::uint8_t> px(std::size_t(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            float blotch = Fractal(float(x), float(y), size, seed, 4, 5);
            float grain = Rand(std::uint32_t(x), std::uint32_t(y), seed + 1);
            float v = 0.75f + (blotch - 0.5f) * 0.35f + (grain - 0.5f) * 0.2f;
            // Green keeps the full value while red and blue are reduced, giving a faint tint that
            // a material colour can still steer.
            Put(px, size, x, y, v * 0.92f, v, v * 0.85f);
        }
    return px;
}

}  // namespace

TexturePtr Asphalt(int size, std::uint32_t seed)
{
    // The upper limit caps the buffer at 16 MiB and keeps size * size * 4 well within int. Sizes
    // are not rounded to a power of two.
    size = std::clamp(size, 16, 2048);
    return Make(size, [size, seed] { return AsphaltPixels(size, seed); });
}

TexturePtr Concrete(int size, int slabs, std::uint32_t seed)
{
    size = std::clamp(size, 16, 2048);
    return Make(size, [size, slabs, seed] { return ConcretePixels(size, slabs, seed); });
}

TexturePtr Bricks(int size, std::uint32_t seed)
{
    // The lower limit also keeps the brick height above zero: 16 / 8 rows is 2 pixels.
    size = std::clamp(size, 16, 2048);
    return Make(size, [size, seed] { return BricksPixels(size, seed); });
}

TexturePtr Cladding(int size, std::uint32_t seed)
{
    size = std::clamp(size, 16, 2048);
    return Make(size, [size, seed] { return CladdingPixels(size, seed); });
}

TexturePtr ShadowBlob(int size)
{
    size = std::clamp(size, 8, 512);
    // Clamped rather than repeated, so that filtering at the border does not bring in the opposite
    // side.
    return Make(size, [size] { return ShadowBlobPixels(size); }, Texture::Filter::Linear, Texture::Wrap::Clamp);
}

TexturePtr Grass(int size, std::uint32_t seed)
{
    size = std::clamp(size, 16, 2048);
    return Make(size, [size, seed] { return GrassPixels(size, seed); });
}

}  // namespace kb::ProceduralTextures
