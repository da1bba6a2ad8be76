/*
 * Rasterises glyphs on demand and packs them into one texture, row by row. GetGlyph answers from
 * the cache, or first warms the whole size, or rasterises a single character. FaceFor sets the
 * size on the shared FreeType face, so glyph loading, kerning and metrics all go through it first.
 * A glyph that finds no room marks the atlas full, and StartFrame then clears texture, cache and
 * pen together and raises the generation.
 */
#include "platform/ui/FontAtlas.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/core/Log.h"
#include "platform/render/RenderDevice.h"

namespace kb {

struct FontAtlas::Face
{
    FT_Face face = nullptr;
    int pixelSize = 0;
    std::string path;
};

namespace {

// Clear pixels kept between glyphs, so linear filtering does not pull in a neighbour's edge.
constexpr int PADDING = 1;
// Bigger sizes (titles) are rasterised letter by letter as they appear.
constexpr int WARM_LIMIT = 64;

// Packs style, size and code point into separate bit ranges, so size must stay below 65536. Bold
// 'A' at 24 pixels gives 0x0001001800000041.
std::uint64_t Key(FontStyle style, int pixelSize, char32_t codepoint)
{
    return (std::uint64_t(style) << 48) | (std::uint64_t(std::uint32_t(pixelSize)) << 32) | std::uint64_t(codepoint);
}

// Decodes well-formed UTF-8: the lead byte tells how many continuation bytes follow, and each adds
// six bits. C3 87 becomes (3 << 6) | 7 = 0xC7. A terminator inside a sequence ends the loop.
std::u32string FromUtf8(const char* text)
{
    std::u32string out;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s != 0)
    {
        char32_t c = *s;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        c = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
        ++s;
        for (int i = 0; i < extra && *s != 0; ++i, ++s)
            c = (c << 6) | (*s & 0x3F);
        out.push_back(c);
    }
    return out;
}

std::vector<std::uint8_t> ClearPixels(int size) { return std::vector<std::uint8_t>(std::size_t(size) * std::size_t(size), 0); }

}  // namespace

const std::u32string& FontAtlas::StandardCharacters()
{
    static const std::u32string chars = [] {
        std::u32string s;
        for (char32_t c = 32; c < 127; ++c)
            s.push_back(c);
        // Turkish, Spanish, German, Italian and French letters, then signs the texts use.
        s += FromUtf8("ÇçĞğİıÖöŞşÜüÂâÎîÛû" "ÁáÉéÍíÑñÓóÚú¿¡" "ÄäßẞÀàÈèÌìÒòÙù" "ÆæÊêËëÏïÔôŒœŸÿ"
                      "€₺£$«»“”„‘’‚…–—°·×✓");
        // std::unique drops only adjacent duplicates, hence the sort before it.
        std::sort(s.begin(), s.end());
        s.erase(std::unique(s.begin(), s.end()), s.end());
        return s;
    }();
    return chars;
}

FontAtlas& FontAtlas::Shared()
{
    static FontAtlas atlas(std::string(KB_UI_FONT_DIR) + "/DejaVuSans.ttf", std::string(KB_UI_FONT_DIR) + "/DejaVuSans-Bold.ttf");
    return atlas;
}

FontAtlas::FontAtlas(const std::string& regularPath, const std::string& boldPath, int textureSize)
    : m_textureSize(std::clamp(textureSize, 64, 8192))
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        Log::Warning("ui", "FreeType did not start; texts are not drawn");
        return;
    }
    m_library = library;
    const std::string* paths[2] = {&regularPath, &boldPath};
    // Holds until a face fails to open. One missing file turns off glyphs for both styles, because
    // GetGlyph tests this flag first.
    m_isLoaded = true;
    for (int i = 0; i < 2; ++i)
    {
        m_faces[i] = std::make_unique<Face>();
        m_faces[i]->path = *paths[i];
        if (FT_New_Face(library, paths[i]->c_str(), 0, &m_faces[i]->face) != 0)
        {
            Log::Warning("ui", "cannot open the font " + *paths[i] + " (package fonts-dejavu-core); texts are not drawn");
            m_faces[i]->face = nullptr;
            m_isLoaded = false;
        }
    }
    // White everywhere, coverage in alpha (one byte a pixel): filtering at glyph edges then
    // never pulls in a dark colour from the clear surroundings.
    auto texture = Texture::CreateCoverage(m_textureSize, m_textureSize, ClearPixels(m_textureSize), Texture::Filter::Linear);
    if (texture)
    {
        m_texture = std::move(texture).value();
        // The renderer's copy is the picture; new glyphs go to it as small rectangles.
        m_texture->KeepOnlyRectanglesNotUploaded();
    }
}

FontAtlas::~FontAtlas()
{
    // Faces go before the library, which owns their memory and would release them itself.
    for (auto& f : m_faces)
        if (f && f->face != nullptr)
            FT_Done_Face(f->face);
    if (m_library != nullptr)
        FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

FontAtlas::Face* FontAtlas::FaceFor(FontStyle style, int pixelSize)
{
    Face* f = m_faces[style == FontStyle::Bold ? 1 : 0].get();
    if (f == nullptr || f->face == nullptr)
        return nullptr;
    // The size is state of the face, so it is set again only when a caller asks for another one.
    // Width 0 means the same as the height.
    if (f->pixelSize != pixelSize)
    {
        FT_Set_Pixel_Sizes(f->face, 0, FT_UInt(pixelSize));
        f->pixelSize = pixelSize;
    }
    return f;
}

// Cached uv rectangles describe the old picture, so they must go together with the pixels.
// Forgetting the warm sizes lets them be filled again, and references returned by GetGlyph end
// here.
void FontAtlas::Clear()
{
    if (m_texture != nullptr)
        m_texture->SetPixels(ClearPixels(m_textureSize));
    m_glyphs.clear();
    m_warmSizes.clear();
    m_penX = PADDING;
    m_penY = PADDING;
    m_shelfHeight = 0;
    ++m_generation;
    m_isFull = false;
}

void FontAtlas::StartFrame()
{
    // A device that has not seen the glyphs (a new one) gets a clear picture: find that out
    // before any text of the frame is laid out, and rasterise them again.
    RenderDevice* device = RenderDevice::Current();
    if (m_texture != nullptr && device != nullptr && m_texture->pixels().empty())
        device->Prepare(*m_texture);
    if (m_isFull || (m_texture != nullptr && m_texture->hasLostPixels()))
        Clear();
}

Glyph FontAtlas::Rasterise(FontStyle style, int pixelSize, char32_t codepoint, bool& full)
{
    full = false;
    Glyph g;
    Face* f = FaceFor(style, pixelSize);
    if (f == nullptr)
        return g;
    // Index 0, for a character the face lacks, still loads the missing-glyph box.
    FT_UInt index = FT_Get_Char_Index(f->face, FT_ULong(codepoint));
    if (FT_Load_Glyph(f->face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
        return g;
    FT_GlyphSlot slot = f->face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.glyphIndex = index;
    // FreeType advances are in 1/64 pixel: 640 means 10 pixels.
    g.advance = float(slot->advance.x) / 64.0f;
    g.size = Vector2(float(bm.width), float(bm.rows));
    // bitmap_top is measured up from the baseline to the top edge: top 9 with 12 rows puts the
    // bottom at -3.
    g.offset = Vector2(float(slot->bitmap_left), float(slot->bitmap_top) - float(bm.rows));
    int w = int(bm.width), h = int(bm.rows);
    if (w == 0 || h == 0)
        return g;
    // Larger than an empty atlas could hold: it keeps its advance but no picture, and does not
    // report full, since clearing would not help.
    if (w + 2 * PADDING > m_textureSize || h + 2 * PADDING > m_textureSize)
    {
        g.size = Vector2(0.0f);
        return g;
    }
    // Starts a new shelf above the tallest glyph of this one. In a 2048 texture, pen 2040 and
    // width 10 need 2051, so the pen returns to the left edge.
    if (m_penX + w + PADDING > m_textureSize)
    {
        m_penX = PADDING;
        m_penY += m_shelfHeight + PADDING;
        m_shelfHeight = 0;
    }
    if (m_penY + h + PADDING > m_textureSize)
    {
        full = true;
        g.size = Vector2(0.0f);
        return g;
    }
    // Texture rows are bottom-up; FreeType rows are top-down.
    m_scratch.resize(std::size_t(w) * std::size_t(h));
    for (int r = 0; r < h; ++r)
    {
        // Source rows are pitch bytes apart, which may exceed the width; the scratch rows are
        // packed tightly.
        const unsigned char* src = bm.buffer + std::ptrdiff_t(r) * bm.pitch;
        std::size_t row = std::size_t(h - 1 - r);
        std::copy(src, src + w, m_scratch.begin() + std::ptrdiff_t(row * std::size_t(w)));
    }
    if (m_texture != nullptr)
        m_texture->SetPixels(m_penX, m_penY, w, h, m_scratch.data());
    float inv = 1.0f / float(m_textureSize);
    g.uv = Rect{float(m_penX) * inv, float(m_penY) * inv, float(w) * inv, float(h) * inv};
    m_penX += w + PADDING;
    m_shelfHeight = std::max(m_shelfHeight, h);
    return g;
}

void FontAtlas::Warm(FontStyle style, int pixelSize)
{
    std::uint32_t key = (std::uint32_t(style) << 16) | std::uint32_t(pixelSize);
    if (pixelSize > WARM_LIMIT || m_warmSizes.count(key) != 0 || m_isFull)
        return;
    // Marked before the loop, because GetGlyph calls Warm for an unmarked size and would recurse
    // without end.
    m_warmSizes[key] = true;
    for (char32_t c : StandardCharacters())
        GetGlyph(style, pixelSize, c);
}

const Glyph& FontAtlas::GetGlyph(FontStyle style, int pixelSize, char32_t codepoint)
{
    if (!m_isLoaded || pixelSize <= 0)
        return m_empty;
    std::uint64_t key = Key(style, pixelSize, codepoint);
    if (auto it = m_glyphs.find(key); it != m_glyphs.end())
        return it->second;
    // Must be built exactly as in Warm, or the size never counts as warmed.
    std::uint32_t warmKey = (std::uint32_t(style) << 16) | std::uint32_t(pixelSize);
    if (pixelSize <= WARM_LIMIT && m_warmSizes.count(warmKey) == 0)
    {
        Warm(style, pixelSize);
        if (auto it = m_glyphs.find(key); it != m_glyphs.end())
            return it->second;
    }
    bool full = false;
    Glyph g = Rasterise(style, pixelSize, codepoint, full);
    if (full)
    {
        // Out of room: keep the metrics so layouts stay right; the picture comes after the
        // texture is started over at the next frame. Not cached, so it is asked for again.
        if (!m_isFull)
            Log::Info("ui", "glyph atlas full; it is cleared at the next frame");
        m_isFull = true;
        // One shared slot: the next glyph that does not fit overwrites it, so the returned
        // reference is short-lived.
        m_pending = g;
        return m_pending;
    }
    // Empty results of a failed load are cached too, so they are not retried until Clear.
    return m_glyphs.emplace(key, g).first->second;
}

float FontAtlas::Kerning(FontStyle style, int pixelSize, const Glyph& left, const Glyph& right)
{
    Face* f = FaceFor(style, pixelSize);
    // Index 0 marks a missing or empty glyph, which has no kerning pair.
    if (f == nullptr || !FT_HAS_KERNING(f->face) || left.glyphIndex == 0 || right.glyphIndex == 0)
        return 0.0f;
    FT_Vector delta{};
    if (FT_Get_Kerning(f->face, left.glyphIndex, right.glyphIndex, FT_KERNING_DEFAULT, &delta) != 0)
        return 0.0f;
    return float(delta.x) / 64.0f;
}

FontMetrics FontAtlas::Metrics(FontStyle style, int pixelSize)
{
    FontMetrics m;
    Face* f = FaceFor(style, pixelSize);
    if (f == nullptr)
        return m;
    // These belong to the size FaceFor has just set, also in 1/64 pixel. Without a face, the
    // result stays all zero.
    const FT_Size_Metrics& sm = f->face->size->metrics;
    m.ascender = float(sm.ascender) / 64.0f;
    m.descender = float(sm.descender) / 64.0f;
    m.lineHeight = float(sm.height) / 64.0f;
    return m;
}

}  // namespace kb
