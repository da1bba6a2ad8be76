/*
 * Turns an image's settings into a small convex outline and records it into the batch. Draw asks
 * BuildShape for the outline, which first narrows the rectangle with DrawRect and then emits
 * points in a square running from -1 to 1 that map to positions and uvs alike. Those points are in
 * the rectangle's own units, and Draw takes them to screen pixels through the layout.
 */
#include "platform/ui/Image.h"

#include <cmath>

namespace kb {
namespace {

constexpr float TAU = 2.0f * Mathf::PI;

// A direction from the centre of the unit square [-1, 1]^2 pushed out to its border.
Vector2 OnSquare(float angle)
{
    Vector2 d(std::cos(angle), std::sin(angle));
    // Dividing by the larger component puts that one on the border: 30 degrees gives (0.87, 0.5),
    // then (1, 0.58). Sine and cosine are never both zero, so neither is `m`.
    float m = std::max(std::fabs(d.x), std::fabs(d.y));
    return d / m;
}

}  // namespace

float FillShape::Area() const
{
    float area = 0.0f;
    for (int i = 1; i + 1 < count; ++i)
    {
        // Each fan triangle spans point 0 and two neighbours; fewer than three points give an area
        // of 0.
        Vector2 a = points[i] - points[0];
        Vector2 b = points[i + 1] - points[0];
        area += 0.5f * std::fabs(a.x * b.y - a.y * b.x);
    }
    return area;
}

Rect Image::DrawRect(const Rect& rect) const
{
    if (!preserveAspect || !sprite.isValid() || rect.width <= 0.0f || rect.height <= 0.0f)
        return rect;
    float spriteAspect = sprite.aspect();
    float rectAspect = rect.width / rect.height;
    Rect out = rect;
    if (spriteAspect > rectAspect)
    {
        // A 2:1 sprite in a 100 x 100 rectangle gets height 50 and moves up by 25 to stay centred.
        out.height = rect.width / spriteAspect;
        out.y = rect.y + (rect.height - out.height) * 0.5f;
    }
    else
    {
        out.width = rect.height * spriteAspect;
        out.x = rect.x + (rect.width - out.width) * 0.5f;
    }
    return out;
}

FillShape Image::BuildShape(const Rect& full) const
{
    Rect r = DrawRect(full);
    const Rect& uv = sprite.uv;
    // Square coordinates s in [-1, 1]^2 map linearly to the rectangle and to the sprite's uvs.
    auto at = [&](Vector2 s, FillShape& shape) {
        Vector2 t = (s + Vector2(1.0f)) * 0.5f;
        shape.points[std::size_t(shape.count)] = Vector2(r.x + r.width * t.x, r.y + r.height * t.y);
        shape.uvs[std::size_t(shape.count)] = Vector2(uv.x + uv.width * t.x, uv.y + uv.height * t.y);
        ++shape.count;
    };

    FillShape shape;
    float amount = type == Type::Filled ? Mathf::Clamp01(fillAmount) : 1.0f;
    if (amount <= 0.0f)
        return shape;

    // A full fill of any method also ends here as the whole square, so the radial code below only
    // sees amounts strictly between 0 and 1.
    if (type == Type::Simple || amount >= 1.0f || fillMethod != FillMethod::Radial360)
    {
        float x0 = -1.0f, x1 = 1.0f, y0 = -1.0f, y1 = 1.0f;
        if (type == Type::Filled && fillMethod == FillMethod::Horizontal)
        {
            // The square is 2 wide, hence the factor: an amount of 0.25 covers x from 0.5 to 1
            // from the right, or -1 to -0.5 from the left.
            if (fillOrigin == FillOrigin::Right)
                x0 = 1.0f - 2.0f * amount;
            else
                x1 = -1.0f + 2.0f * amount;
        }
        else if (type == Type::Filled && fillMethod == FillMethod::Vertical)
        {
            if (fillOrigin == FillOrigin::Top)
                y0 = 1.0f - 2.0f * amount;
            else
                y1 = -1.0f + 2.0f * amount;
        }
        at({x0, y0}, shape);
        at({x1, y0}, shape);
        at({x1, y1}, shape);
        at({x0, y1}, shape);
        return shape;
    }

    // Radial: a fan from the centre over the swept part of the square, with a point at every
    // corner the sweep passes, so the edge stays straight along the square's sides.
    float start = 0.0f;
    switch (fillOrigin)
    {
    case FillOrigin::Bottom: start = -0.25f * TAU; break;
    case FillOrigin::Right: start = 0.0f; break;
    case FillOrigin::Top: start = 0.25f * TAU; break;
    case FillOrigin::Left: start = 0.5f * TAU; break;
    }
    float sign = fillClockwise ? -1.0f : 1.0f;
    float sweep = amount * TAU;
    at({0.0f, 0.0f}, shape);
    at(OnSquare(start), shape);
    // Corners sit at 45 + k * 90 degrees; walk them in sweep order.
    float firstCorner = 0.0f;
    {
        // Distance (in sweep sense) from the start to the first corner ahead.
        float rel = std::fmod(((0.125f * TAU) - start) * sign, 0.25f * TAU);
        // fmod keeps the sign of its input, so a negative distance is moved one quarter turn
        // ahead. Bottom going clockwise gives -45 degrees, which becomes 45.
        if (rel <= 0.0f)
            rel += 0.25f * TAU;
        firstCorner = rel;
    }
    // Centre, start, at most four corners and the end make seven points, so the end point added
    // after the loop still fits the arrays of eight. A quarter fill passes one corner, 45 degrees
    // in.
    for (float d = firstCorner; d < sweep && shape.count < 7; d += 0.25f * TAU)
    {
        float angle = start + sign * d;
        Vector2 s = OnSquare(angle);
        s = Vector2(s.x < 0.0f ? -1.0f : 1.0f, s.y < 0.0f ? -1.0f : 1.0f);  // exactly the corner
        at(s, shape);
    }
    at(OnSquare(start + sign * sweep), shape);
    return shape;
}

void Image::Draw(Batch2D& batch, const RectLayout& layout, float alpha)
{
    Color c = DrawColor(alpha);
    if (c.a <= 0.0f)
        return;
    FillShape shape = BuildShape(layout.rect);
    if (shape.count < 3)
        return;
    const Texture* texture = sprite.texture.get();
    // Besides rectangles, a radial fill that passes exactly one corner has four points and is
    // drawn as a quad too.
    if (shape.count == 4)
    {
        Vector2 corners[4];
        for (int i = 0; i < 4; ++i)
            corners[i] = layout.ToScreen(shape.points[std::size_t(i)]);
        batch.DrawQuad(corners, shape.uvs.data(), c, texture);
        return;
    }
    // Eight points would make six fan triangles, hence room for 18 indices.
    Vertex2D vertices[8];
    std::uint16_t indices[18];
    Color32 c32 = Color32::FromColor(c);
    for (int i = 0; i < shape.count; ++i)
        vertices[i] = Vertex2D{layout.ToScreen(shape.points[std::size_t(i)]), shape.uvs[std::size_t(i)], c32};
    int n = 0;
    for (int i = 1; i + 1 < shape.count; ++i)
    {
        indices[n++] = 0;
        indices[n++] = std::uint16_t(i);
        indices[n++] = std::uint16_t(i + 1);
    }
    batch.DrawTriangles(vertices, shape.count, indices, n, texture);
}

}  // namespace kb
