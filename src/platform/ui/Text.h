#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/FontAtlas.h"
#include "platform/ui/Graphic.h"

namespace kb {

/// Where text sits in its rectangle.
enum class TextAnchor : std::uint8_t
{
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

/// A label: UTF-8 text in DejaVu Sans (or Bold) at `fontSize` interface units, aligned in its
/// rectangle, wrapped at word boundaries when `wrap` is on (else lines run past the edges),
/// kerned, and optionally shrunk (best fit) to the largest size in [minSize, maxSize] that
/// fits. Glyphs are rasterised at the size in screen pixels and placed on whole pixels, so the
/// text is crisp at every canvas scale. Layout runs headless; it is redone only when the text,
/// its settings, its rectangle or the canvas scale change.
class Text : public Graphic
{
public:
    std::string text;                          ///< UTF-8; '\n' breaks a line
    FontStyle font = FontStyle::Regular;
    int fontSize = 28;                         ///< interface units (before the canvas scale)
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;                          ///< break lines at the rectangle's width
    float lineSpacing = 1.0f;                  ///< multiple of the face's line height
    bool bestFit = false;                      ///< shrink to fit the rectangle
    int minSize = 10;                          ///< best fit's smallest size, units
    int maxSize = 40;                          ///< best fit's largest size, units

    Text() { raycastTarget = false; }

    /// One placed glyph in the rectangle's own units.
    struct PlacedGlyph
    {
        Rect quad{};
        Rect uv{};
    };
    /// The result of the last layout.
    struct Layout
    {
        std::vector<PlacedGlyph> glyphs;
        int lineCount = 0;
        int fontSize = 0;          ///< size used (best fit's pick), units
        int pixelSize = 0;         ///< size rasterised at, pixels
        Vector2 size{0.0f};        ///< extent of the laid-out text, units
    };

    /// Lays out for the current rectangle and canvas (if anything changed) and returns it.
    const Layout& UpdateLayout();
    /// Width (units) the text needs on one line at fontSize, without wrapping.
    float preferredWidth();

    void Draw(Batch2D& batch, const RectLayout& layout, float alpha) override;

private:
    void Build(const Rect& rect, float scale);
    /// Lays out at one size; returns the extent. With `emit` the glyphs are stored. Sets
    /// m_brokeWord when a word wider than the line had to break between letters.
    Vector2 Run(const Rect& rect, float scale, int size, bool emit, int& lines);
    void EnsureLayout(const Rect& rect, float scale);

    Layout m_layout;
    std::u32string m_codepoints;
    std::string m_builtText;
    Rect m_builtRect{};
    float m_builtScale = 0.0f;
    std::uint32_t m_builtGeneration = 0;
    std::uint64_t m_builtSettings = 0;
    bool m_brokeWord = false;
    std::vector<Vertex2D> m_vertices;
    std::vector<std::uint16_t> m_indices;
};

}  // namespace kb
