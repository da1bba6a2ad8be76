/*
 * Turns UTF-8 text into placed glyph quads and hands them to a batch as textured triangles.
 * UpdateLayout and Draw both go through EnsureLayout, which calls Build when a cached input has
 * changed; Build decodes the text, settles the size and has Run break the lines and store the
 * glyphs. Run measures in screen pixels and returns interface units, with y growing upwards. It
 * reads m_codepoints, not text, so DecodeUtf8 must come first.
 */
#include "platform/ui/Text.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/ui/Canvas.h"

namespace kb {
namespace {

// The lead byte gives the number of continuation bytes, and each of those adds six bits: C3 A9
// starts as 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9.
void DecodeUtf8(const std::string& text, std::u32string& out)
{
    out.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = s + text.size();
    while (s < end)
    {
        char32_t c = *s++;
        int extra = 0;
        if (c >= 0xF0 && c < 0xF8)
        {
            extra = 3;
            c &= 0x07;
        }
        else if (c >= 0xE0)
        {
            extra = 2;
            c &= 0x0F;
        }
        else if (c >= 0xC0)
        {
            extra = 1;
            c &= 0x1F;
        }
        else if (c >= 0x80)
        {
            out.push_back(U'\uFFFD');  // a stray continuation byte
            continue;
        }
        bool bad = false;
        for (int i = 0; i < extra; ++i)
        {
            // The byte that breaks a sequence is not consumed, so it is decoded next as a start of
            // its own; the cut sequence leaves a single U+FFFD.
            if (s >= end || (*s & 0xC0) != 0x80)
            {
                bad = true;
                break;
            }
            c = (c << 6) | (*s++ & 0x3F);
        }
        out.push_back(bad ? U'\uFFFD' : c);
    }
}

// One line as a range of indices into m_codepoints, not bytes of the text.
struct LineRange
{
    std::size_t begin = 0;
    std::size_t end = 0;   // exclusive, trailing spaces dropped
    float width = 0.0f;    // pixels
};

}  // namespace

// Measures with a throwaway rectangle so wide that wrapping has no effect, and without emitting,
// so m_layout stays as it was. Line feeds still split the text, which makes the result the widest
// line; best fit is ignored.
float Text::preferredWidth()
{
    DecodeUtf8(text, m_codepoints);
    float scale = 1.0f;
    if (const RectTransform* rt = GetComponent<RectTransform>())
        if (const Canvas* cv = rt->canvas())
            scale = cv->scaleFactor();
    int lines = 0;
    return Run(Rect{0.0f, 0.0f, std::numeric_limits<float>::max() / 4.0f, 1e6f}, scale, fontSize, false, lines).x;
}

// Without a RectTransform the rectangle is empty and the scale 1.
const Text::Layout& Text::UpdateLayout()
{
    float scale = 1.0f;
    Rect rect{};
    if (const RectTransform* rt = GetComponent<RectTransform>())
    {
        RectLayout l = rt->ComputeLayout();
        rect = l.rect;
        if (const Canvas* cv = rt->canvas())
            scale = cv->scaleFactor();
    }
    EnsureLayout(rect, scale);
    return m_layout;
}

void Text::EnsureLayout(const Rect& rect, float scale)
{
    FontAtlas& atlas = FontAtlas::Shared();
    // Packs the settings into one number to compare. The nine alignments need four bits, 2 to 5,
    // so wrap starts at bit 6; a new setting that affects layout must be added here or changing it
    // will not trigger a rebuild.
    std::uint64_t settings = std::uint64_t(font) | (std::uint64_t(std::uint8_t(alignment)) << 2) |
                             (std::uint64_t(wrap) << 6) | (std::uint64_t(bestFit) << 7) |
                             (std::uint64_t(std::uint16_t(fontSize)) << 8) |
                             (std::uint64_t(std::uint16_t(minSize)) << 24) |
                             (std::uint64_t(std::uint16_t(maxSize)) << 40);
    std::uint32_t spacingBits = 0;
    // Copies the float's bits, so a change from 1.0 to 1.2 counts where a cast to an integer would
    // lose it.
    std::memcpy(&spacingBits, &lineSpacing, sizeof spacingBits);
    settings ^= std::uint64_t(spacingBits) << 32;
    // m_builtScale starts at 0, so the first call with a positive scale builds. The atlas
    // generation is compared because the stored glyphs hold atlas coordinates.
    if (m_builtScale == scale && m_builtRect == rect && m_builtSettings == settings &&
        m_builtGeneration == atlas.generation() && m_builtText == text)
        return;
    Build(rect, scale);
    m_builtText = text;
    m_builtRect = rect;
    m_builtScale = scale;
    m_builtSettings = settings;
    m_builtGeneration = atlas.generation();
}

void Text::Build(const Rect& rect, float scale)
{
    DecodeUtf8(text, m_codepoints);
    int size = fontSize;
    if (bestFit)
    {
        // Binary search for the largest size that fits, with swapped limits put in order. For 10
        // to 40 it tries 25, then 33 if that fits or 17 if not. When nothing fits, best stays at
        // the lower limit.
        int lo = std::min(minSize, maxSize), hi = std::max(minSize, maxSize);
        int best = lo;
        while (lo <= hi)
        {
            int mid = (lo + hi) / 2;
            int lines = 0;
            // A probe stores no glyphs; it yields the extent and sets m_brokeWord, which the test
            // below reads.
            Vector2 extent = Run(rect, scale, mid, false, lines);
            // A size that splits a word between letters ("Einstellung|en") does not fit: the
            // text shrinks until its longest word has a line of its own.
            bool fits = extent.y <= rect.height + 0.01f && (wrap ? !m_brokeWord : extent.x <= rect.width + 0.01f);
            if (fits)
            {
                best = mid;
                lo = mid + 1;
            }
            else
                hi = mid - 1;
        }
        size = best;
    }
    int lines = 0;
    // Run appends glyphs, so the old ones must go before the emitting pass.
    m_layout.glyphs.clear();
    m_layout.size = Run(rect, scale, size, true, lines);
    m_layout.lineCount = lines;
    m_layout.fontSize = size;
    // Must round as Run does, so that it names the size the glyphs were fetched at: 28 units at
    // scale 1.5 is 42 pixels.
    m_layout.pixelSize = std::max(1, int(std::lround(float(size) * scale)));
}

Vector2 Text::Run(const Rect& rect, float scale, int size, bool emit, int& lineCount)
{
    FontAtlas& atlas = FontAtlas::Shared();
    const int px = std::max(1, int(std::lround(float(size) * scale)));
    const FontMetrics metrics = atlas.Metrics(font, px);
    // A whole-pixel line height keeps the baselines of all lines on whole pixels.
    const float lineHeight = std::round(metrics.lineHeight * lineSpacing);
    const float maxWidth = wrap ? rect.width * scale : std::numeric_limits<float>::max();

    // Greedy line breaking at spaces; a word wider than the line breaks between letters.
    static thread_local std::vector<LineRange> lines;
    // The vector is shared by calls on the same thread to reuse its memory, so it has to be
    // emptied first.
    lines.clear();
    m_brokeWord = false;
    std::size_t n = m_codepoints.size();
    std::size_t lineBegin = 0;
    // The largest size_t means that the current line has no space to break at yet.
    std::size_t lastSpace = std::numeric_limits<std::size_t>::max();
    float pen = 0.0f;
    const Glyph* prev = nullptr;
    auto widthOf = [&](std::size_t begin, std::size_t end) {
        float w = 0.0f;
        const Glyph* p = nullptr;
        for (std::size_t i = begin; i < end; ++i)
        {
            const Glyph& g = atlas.GetGlyph(font, px, m_codepoints[i]);
            if (p != nullptr)
                w += atlas.Kerning(font, px, *p, g);
            w += g.advance;
            p = &g;
        }
        return w;
    };
    // Measures the line afresh after dropping trailing spaces, because the pen has already counted
    // them and they would shift centred and right-aligned lines.
    auto pushLine = [&](std::size_t begin, std::size_t end) {
        while (end > begin && m_codepoints[end - 1] == U' ')
            --end;
        lines.push_back(LineRange{begin, end, widthOf(begin, end)});
    };
    for (std::size_t i = 0; i < n; ++i)
    {
        char32_t c = m_codepoints[i];
        // An empty line is pushed too, so "a\n\nb" makes three lines.
        if (c == U'\n')
        {
            pushLine(lineBegin, i);
            lineBegin = i + 1;
            lastSpace = std::numeric_limits<std::size_t>::max();
            pen = 0.0f;
            prev = nullptr;
            continue;
        }
        const Glyph& g = atlas.GetGlyph(font, px, c);
        float kern = prev != nullptr ? atlas.Kerning(font, px, *prev, g) : 0.0f;
        float next = pen + kern + g.advance;
        // A space never starts a new line; it may hang over the edge and is trimmed later.
        // Requiring i > lineBegin leaves at least one character on a line, so a rectangle narrower
        // than a letter cannot stall the loop.
        if (c != U' ' && next > maxWidth + 0.5f && i > lineBegin)
        {
            // In "ab cdef" overflowing at 'e' (index 5), the break falls on the space at 2: the
            // line is [0, 2) and the next starts at 3. With no space after the line's start, it
            // breaks before the current letter.
            std::size_t breakAt = (lastSpace != std::numeric_limits<std::size_t>::max() && lastSpace > lineBegin)
                                      ? lastSpace
                                      : i;
            pushLine(lineBegin, breakAt);
            m_brokeWord = m_brokeWord || breakAt == i;
            lineBegin = breakAt == i ? i : breakAt + 1;
            while (lineBegin < i && m_codepoints[lineBegin] == U' ')
                ++lineBegin;
            lastSpace = std::numeric_limits<std::size_t>::max();
            // The letters already passed since the break move to the new line, so pen, prev and
            // kern are worked out again from its start: "cd" in that example.
            pen = widthOf(lineBegin, i);
            prev = lineBegin < i ? &atlas.GetGlyph(font, px, m_codepoints[i - 1]) : nullptr;
            kern = prev != nullptr ? atlas.Kerning(font, px, *prev, g) : 0.0f;
            next = pen + kern + g.advance;
        }
        if (c == U' ')
            lastSpace = i;
        pen = next;
        prev = &g;
    }
    // The rest of the text is the last line. Empty text also gets here, so it counts as one line
    // and has a line's height.
    pushLine(lineBegin, n);

    lineCount = int(lines.size());
    float maxLine = 0.0f;
    for (const LineRange& l : lines)
        maxLine = std::max(maxLine, l.width);
    const float blockHeight = lineHeight * float(lines.size());
    if (emit)
    {
        // Work in pixels from the rectangle's bottom-left, on whole pixels, then back to units.
        const float rw = rect.width * scale, rh = rect.height * scale;
        // Relies on TextAnchor listing rows of three from the top: MiddleRight is 5, giving column
        // 2 and row 1.
        int col = int(alignment) % 3, row = int(alignment) / 3;
        // Height of the block's top edge above the rectangle's bottom. For a rectangle of 100 and
        // a block of 60 it is 100, 80 or 60.
        float top = row == 0 ? rh : row == 1 ? (rh + blockHeight) * 0.5f : blockHeight;
        top = std::round(top);
        float ascent = std::round(metrics.ascender);
        for (std::size_t li = 0; li < lines.size(); ++li)
        {
            const LineRange& l = lines[li];
            float x = col == 0 ? 0.0f : col == 1 ? (rw - l.width) * 0.5f : rw - l.width;
            x = std::round(x);
            float baseline = top - ascent - lineHeight * float(li);
            const Glyph* p = nullptr;
            for (std::size_t i = l.begin; i < l.end; ++i)
            {
                const Glyph& g = atlas.GetGlyph(font, px, m_codepoints[i]);
                if (p != nullptr)
                    x += atlas.Kerning(font, px, *p, g);
                // Glyphs without area get no quad but still advance the pen.
                if (g.size.x > 0.0f && g.size.y > 0.0f)
                {
                    // Rounds the quad's position but not x itself, so rounding errors do not add
                    // up along the line.
                    float gx = std::round(x + g.offset.x), gy = baseline + g.offset.y;
                    PlacedGlyph pg;
                    pg.quad = Rect{rect.x + gx / scale, rect.y + gy / scale, g.size.x / scale, g.size.y / scale};
                    pg.uv = g.uv;
                    m_layout.glyphs.push_back(pg);
                }
                x += g.advance;
                p = &g;
            }
        }
    }
    return Vector2(maxLine / scale, blockHeight / scale);
}

void Text::Draw(Batch2D& batch, const RectLayout& layout, float alpha)
{
    Color c = DrawColor(alpha);
    if (c.a <= 0.0f || text.empty())
        return;
    float scale = 1.0f;
    if (const RectTransform* rt = GetComponent<RectTransform>())
        if (const Canvas* cv = rt->canvas())
            scale = cv->scaleFactor();
    // Uses the rectangle the caller passed in, so the glyphs match the transform they are drawn
    // with.
    EnsureLayout(layout.rect, scale);
    FontAtlas& atlas = FontAtlas::Shared();
    if (m_layout.glyphs.empty())
        return;

    // Straight on screen at the canvas scale: put every glyph on whole screen pixels.
    const Matrix4& m = layout.toScreen;
    // True when the transform neither turns nor skews and scales by exactly the canvas scale,
    // within a small tolerance.
    bool straight = std::fabs(m[0].y) < 1e-4f && std::fabs(m[1].x) < 1e-4f && std::fabs(m[0].x - scale) < 1e-3f &&
                    std::fabs(m[1].y - scale) < 1e-3f;
    Vector2 snap(0.0f);
    if (straight)
    {
        Vector2 o = layout.ToScreen(Vector2(layout.rect.x, layout.rect.y));
        // The shift that puts the rectangle's origin on a whole pixel: an origin of (10.3, 5.6)
        // gives (-0.3, 0.4).
        snap = Vector2(std::round(o.x), std::round(o.y)) - o;
    }
    Color32 c32 = Color32::FromColor(c);
    m_vertices.clear();
    m_indices.clear();
    for (const PlacedGlyph& g : m_layout.glyphs)
    {
        // Indices are 16 bits wide, so drawing stops after 16383 glyphs (65532 vertices).
        if (m_vertices.size() + 4 > 65535)
            break;
        auto base = std::uint16_t(m_vertices.size());
        const Rect& q = g.quad;
        const Rect& uv = g.uv;
        Vector2 p0 = layout.ToScreen(Vector2(q.x, q.y)) + snap;
        Vector2 p1 = layout.ToScreen(Vector2(q.xMax(), q.y)) + snap;
        Vector2 p2 = layout.ToScreen(Vector2(q.xMax(), q.yMax())) + snap;
        Vector2 p3 = layout.ToScreen(Vector2(q.x, q.yMax())) + snap;
        if (straight)
        {
            // Removes the float error left by going from pixels to units and back. The other
            // corners are derived from p0 and the rounded size, so neighbouring corners cannot
            // round apart and stretch the glyph.
            p0 = glm::round(p0);
            Vector2 sz = glm::round(Vector2(q.width, q.height) * scale);
            p1 = p0 + Vector2(sz.x, 0.0f);
            p2 = p0 + sz;
            p3 = p0 + Vector2(0.0f, sz.y);
        }
        m_vertices.push_back({p0, {uv.x, uv.y}, c32});
        m_vertices.push_back({p1, {uv.xMax(), uv.y}, c32});
        m_vertices.push_back({p2, {uv.xMax(), uv.yMax()}, c32});
        m_vertices.push_back({p3, {uv.x, uv.yMax()}, c32});
        // Two triangles share the diagonal from p0 to p2; the second glyph's indices are 4, 5, 6,
        // 4, 6, 7.
        const std::uint16_t idx[6] = {base, std::uint16_t(base + 1), std::uint16_t(base + 2),
                                      base, std::uint16_t(base + 2), std::uint16_t(base + 3)};
        m_indices.insert(m_indices.end(), idx, idx + 6);
    }
    batch.DrawTriangles(m_vertices.data(), int(m_vertices.size()), m_indices.data(), int(m_indices.size()),
                        atlas.texture().get());
}

}  // namespace kb
