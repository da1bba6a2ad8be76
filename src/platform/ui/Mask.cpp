/*
 * Darkens the screen around a rectangular hole and takes pointers in the same places. Draw builds
 * the dark part as a ring of triangles between the screen's border and the layout's corners, while
 * Raycast reverses the plain graphic's hit test. Turning `masking` off switches both to a full
 * cover.
 */
#include "platform/ui/Mask.h"

#include "platform/ui/Canvas.h"

namespace kb {

bool Mask::Raycast(Vector2 screen, const RectLayout& layout) const
{
    if (!masking)
        return true;
    // A hole flattened to nothing fails the base test, so the overlay then blocks pointers
    // everywhere.
    return !Graphic::Raycast(screen, layout);
}

void Mask::Draw(Batch2D& batch, const RectLayout& layout, float alpha)
{
    Color c = DrawColor(alpha);
    if (c.a <= 0.0f)
        return;
    Vector2 screen = Canvas::screenSize();
    if (!masking)
    {
        batch.DrawRect(Rect{0.0f, 0.0f, screen.x, screen.y}, c);
        return;
    }
    Vector2 inner[4];
    layout.Corners(inner);  // bottom-left, top-left, top-right, bottom-right
    // The overlay is the ring between the screen (grown to hold the hole) and the hole.
    Vector2 lo(0.0f), hi = screen;
    for (const Vector2& p : inner)
    {
        // The extra pixel keeps the outer edge clear of a hole that reaches past the screen.
        lo = glm::min(lo, p - Vector2(1.0f));
        hi = glm::max(hi, p + Vector2(1.0f));
    }
    const Vector2 outer[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    Color32 c32 = Color32::FromColor(c);
    Vertex2D v[8];
    for (int i = 0; i < 4; ++i)
    {
        v[i] = Vertex2D{outer[i], Vector2(0.0f), c32};
        v[4 + i] = Vertex2D{inner[i], Vector2(0.0f), c32};
    }
    std::uint16_t idx[24];
    int n = 0;
    for (int i = 0; i < 4; ++i)
    {
        // Each side joins outer and inner corners of equal index, so `outer` must keep the order
        // of Corners.
        auto o0 = std::uint16_t(i), o1 = std::uint16_t((i + 1) % 4);
        auto i0 = std::uint16_t(4 + i), i1 = std::uint16_t(4 + (i + 1) % 4);
        const std::uint16_t tri[6] = {o0, o1, i1, o0, i1, i0};
        for (std::uint16_t t : tri)
            idx[n++] = t;
    }
    batch.DrawTriangles(v, 8, idx, n, nullptr);
    if (holeSprite.isValid())
    {
        // Reordered to run bottom-left, bottom-right, top-right, top-left, in step with the uvs.
        const Vector2 corners[4] = {inner[0], inner[3], inner[2], inner[1]};
        const Rect& uv = holeSprite.uv;
        const Vector2 uvs[4] = {{uv.x, uv.y}, {uv.xMax(), uv.y}, {uv.xMax(), uv.yMax()}, {uv.x, uv.yMax()}};
        batch.DrawQuad(corners, uvs, c, holeSprite.texture.get());
    }
}

}  // namespace kb
