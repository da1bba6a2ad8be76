#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace kb {

/// A rectangle in screen pixels, origin at the bottom-left corner, y up.
struct Rect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    bool Contains(Vector2 point) const { return point.x >= x && point.x < xMax() && point.y >= y && point.y < yMax(); }
    /// The overlap of two rectangles (zero size when they do not overlap).
    static Rect Intersect(const Rect& a, const Rect& b);
    friend bool operator==(const Rect&, const Rect&) = default;
};

/// One corner of a 2D triangle: screen pixels (bottom-left origin), texture coordinate
/// (0,0 = the texture's bottom-left), 8-bit colour multiplied with the texture.
struct Vertex2D
{
    Vector2 position{0.0f};
    Vector2 uv{0.0f};
    Color32 color{};
};

/// The 2D pass drawn over the 3D picture every frame: textured or plain coloured triangles
/// with alpha blending (straight alpha), each cut to the clip rectangle that was set when it
/// was added. Draws keep their order. The UI records into it from an OverlayRenderer; the
/// renderer flushes it after the cameras. Capacity grows once and is reused, so steady-state
/// frames allocate nothing.
///
/// A RenderTexture (the rear mirror) is drawn like any texture: DrawTexture(rect, mirror).
class Batch2D
{
public:
    /// Screen size in pixels of the frame being drawn.
    Vector2 screenSize() const { return m_screenSize; }

    /// Following draws are cut to `rect` (pixels). Nested clips: pass the intersection
    /// (Rect::Intersect) yourself.
    void SetClipRect(const Rect& rect);
    /// Following draws are not cut.
    void ClearClipRect();
    bool hasClipRect() const { return m_hasClip; }
    const Rect& clipRect() const { return m_clip; }

    /// A plain coloured rectangle.
    void DrawRect(const Rect& rect, const Color& color);
    /// A textured rectangle tinted by `tint`; `uv` is the part of the texture shown
    /// (0..1, bottom-left origin). A null texture draws the plain colour.
    void DrawTexture(const Rect& rect, const Texture* texture, const Color& tint = Colors::white,
                     const Rect& uv = Rect{0.0f, 0.0f, 1.0f, 1.0f});
    /// Any four-cornered shape (rotated and scaled widgets): corners and uvs in the order
    /// bottom-left, bottom-right, top-right, top-left.
    void DrawQuad(const Vector2 corners[4], const Vector2 uvs[4], const Color& tint, const Texture* texture);
    /// Indexed triangles (text runs, radial fills); indices refer to `vertices`.
    void DrawTriangles(const Vertex2D* vertices, int vertexCount, const std::uint16_t* indices, int indexCount,
                       const Texture* texture);

    // --- Renderer side -------------------------------------------------------------------
    /// A run of triangles sharing a texture and clip rectangle.
    struct Command
    {
        const Texture* texture = nullptr;  ///< null: plain colour
        Rect clip{};
        bool hasClip = false;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };
    /// Empties the batch for a new frame of the given size.
    void Begin(Vector2 screenSize);
    const std::vector<Vertex2D>& vertices() const { return m_vertices; }
    const std::vector<std::uint32_t>& indices() const { return m_indices; }
    const std::vector<Command>& commands() const { return m_commands; }

private:
    Command& CommandFor(const Texture* texture);

    std::vector<Vertex2D> m_vertices;
    std::vector<std::uint32_t> m_indices;
    std::vector<Command> m_commands;
    Vector2 m_screenSize{0.0f};
    Rect m_clip{};
    bool m_hasClip = false;
};

}  // namespace kb
