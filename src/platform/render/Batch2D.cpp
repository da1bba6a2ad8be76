/*
 * Collects 2D quads and triangles into one vertex list, one index list and a list of draw
 * commands. Begin empties all three; a draw then appends its geometry and extends the command that
 * CommandFor returns. The clip in force at the time of a draw is copied into its command, so a
 * later change does not touch earlier draws.
 */
#include "platform/render/Batch2D.h"

#include <algorithm>

namespace kb {

// The sizes are held at 0 for rectangles that do not meet: x spans 0..10 and 20..25 give x = 20
// and width 0, not -10.
Rect Rect::Intersect(const Rect& a, const Rect& b)
{
    float x0 = std::max(a.x, b.x);
    float y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax());
    float y1 = std::min(a.yMax(), b.yMax());
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void Batch2D::Begin(Vector2 screenSize)
{
    m_vertices.clear();
    m_indices.clear();
    m_commands.clear();
    m_screenSize = screenSize;
    m_hasClip = false;
}

void Batch2D::SetClipRect(const Rect& rect)
{
    m_clip = rect;
    m_hasClip = true;
}

void Batch2D::ClearClipRect() { m_hasClip = false; }

// Only the last command may be extended, since joining an older one would change the drawing
// order. The clip rectangles are compared only when clipping is on, as m_clip keeps its old value
// after ClearClipRect.
Batch2D::Command& Batch2D::CommandFor(const Texture* texture)
{
    if (!m_commands.empty())
    {
        Command& last = m_commands.back();
        bool sameClip = last.hasClip == m_hasClip && (!m_hasClip || last.clip == m_clip);
        if (last.texture == texture && sameClip)
            return last;
    }
    Command c;
    c.texture = texture;
    c.clip = m_clip;
    c.hasClip = m_hasClip;
    c.firstIndex = std::uint32_t(m_indices.size());
    m_commands.push_back(c);
    return m_commands.back();
}

void Batch2D::DrawRect(const Rect& rect, const Color& color) { DrawTexture(rect, nullptr, color); }

void Batch2D::DrawTexture(const Rect& rect, const Texture* texture, const Color& tint, const Rect& uv)
{
    const Vector2 corners[4] = {{rect.x, rect.y}, {rect.xMax(), rect.y}, {rect.xMax(), rect.yMax()}, {rect.x, rect.yMax()}};
    const Vector2 uvs[4] = {{uv.x, uv.y}, {uv.xMax(), uv.y}, {uv.xMax(), uv.yMax()}, {uv.x, uv.yMax()}};
    DrawQuad(corners, uvs, tint, texture);
}

void Batch2D::DrawQuad(const Vector2 corners[4], const Vector2 uvs[4], const Color& tint, const Texture* texture)
{
    // Fully cut-away quads are dropped here so the GPU never sees them.
    if (m_hasClip && (m_clip.width <= 0.0f || m_clip.height <= 0.0f))
        return;
    Color32 c = Color32::FromColor(tint);
    if (c.a == 0)
        return;
    // Asked for only after the early returns, so a dropped quad neither starts an empty command
    // nor splits a run. No other command is added before indexCount grows, which keeps the
    // reference valid.
    Command& cmd = CommandFor(texture);
    auto base = std::uint32_t(m_vertices.size());
    for (int i = 0; i < 4; ++i)
        m_vertices.push_back(Vertex2D{corners[i], uvs[i], c});
    const std::uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    m_indices.insert(m_indices.end(), quad, quad + 6);
    cmd.indexCount += 6;
}

void Batch2D::DrawTriangles(const Vertex2D* vertices, int vertexCount, const std::uint16_t* indices, int indexCount,
                            const Texture* texture)
{
    if (vertexCount <= 0 || indexCount <= 0)
        return;
    if (m_hasClip && (m_clip.width <= 0.0f || m_clip.height <= 0.0f))
        return;
    Command& cmd = CommandFor(texture);
    auto base = std::uint32_t(m_vertices.size());
    m_vertices.insert(m_vertices.end(), vertices, vertices + vertexCount);
    for (int i = 0; i < indexCount; ++i)
    {
        // Out-of-range indices would read past this call's vertices: clamp to the last one.
        std::uint32_t index = std::min<std::uint32_t>(indices[i], std::uint32_t(vertexCount - 1));
        // Widened to 32 bits, so 16-bit input indices still reach vertices past 65535: with a base
        // of 8, index 2 becomes 10.
        m_indices.push_back(base + index);
    }
    cmd.indexCount += std::uint32_t(indexCount);
}

}  // namespace kb
