#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Batch2D.h"
#include "platform/render/Texture.h"

namespace kb {

/// The two faces texts use: DejaVu Sans and DejaVu Sans Bold.
enum class FontStyle : std::uint8_t { Regular, Bold };

/// One rasterised character at one pixel size. Pixel units, y up from the baseline.
struct Glyph
{
    float advance = 0.0f;       ///< pen move to the next character
    Vector2 offset{0.0f};       ///< bitmap's bottom-left from the pen position on the baseline
    Vector2 size{0.0f};         ///< bitmap size (0 for spaces)
    Rect uv{};                  ///< in the atlas texture, bottom-left origin
    std::uint32_t glyphIndex = 0;
};

/// Vertical metrics of a face at one pixel size, in pixels.
struct FontMetrics
{
    float ascender = 0.0f;      ///< baseline to the top of the tallest letters
    float descender = 0.0f;     ///< baseline to the lowest point (negative)
    float lineHeight = 0.0f;    ///< baseline to baseline
};

/// Glyphs of the text faces rasterised with FreeType into one shared white-on-clear texture,
/// each at the exact pixel size it is shown at (texts ask with their size times the canvas
/// scale), so text stays crisp on every window size. A size is filled in one go with every
/// letter of English, Turkish, Spanish, German, Italian and French (and digits, punctuation,
/// currency signs); other characters are added when first met. When the texture is full, new
/// glyphs come without a picture until the next StartFrame, which clears the texture and
/// raises `generation` so texts lay themselves out again (never in the middle of a layout).
/// No CPU copy of the texture is kept once the renderer holds it: each new glyph is sent as
/// its own small rectangle (Texture::KeepOnlyRectanglesNotUploaded).
class FontAtlas
{
public:
    /// The game's atlas, opened on first use. Without the font files every query answers
    /// empty glyphs (one warning) and texts draw nothing.
    static FontAtlas& Shared();

    FontAtlas(const std::string& regularPath, const std::string& boldPath, int textureSize = 2048);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    bool isLoaded() const { return m_isLoaded; }
    /// The glyph for a code point (the face's missing-glyph box when it has none).
    const Glyph& GetGlyph(FontStyle style, int pixelSize, char32_t codepoint);
    /// Extra pen move between two glyphs (pixels; usually negative or 0).
    float Kerning(FontStyle style, int pixelSize, const Glyph& left, const Glyph& right);
    FontMetrics Metrics(FontStyle style, int pixelSize);

    const TexturePtr& texture() const { return m_texture; }
    /// Clears a full texture, or one a new render device got without its glyphs (the UI
    /// renderer calls it before any text of the frame).
    void StartFrame();
    std::uint32_t generation() const { return m_generation; }
    /// Glyphs held now (for tests and the benchmark).
    std::size_t glyphCount() const { return m_glyphs.size(); }

    /// Every character a text table of the six languages uses (UTF-32).
    static const std::u32string& StandardCharacters();

private:
    struct Face;
    Face* FaceFor(FontStyle style, int pixelSize);
    Glyph Rasterise(FontStyle style, int pixelSize, char32_t codepoint, bool& full);
    void Warm(FontStyle style, int pixelSize);
    void Clear();

    std::unique_ptr<Face> m_faces[2];
    void* m_library = nullptr;  // FT_Library
    bool m_isLoaded = false;
    TexturePtr m_texture;
    int m_textureSize;
    std::vector<std::uint8_t> m_scratch;  // one glyph's coverage rows on the way to the texture
    int m_penX = 1, m_penY = 1, m_shelfHeight = 0;
    bool m_isFull = false;
    std::unordered_map<std::uint64_t, Glyph> m_glyphs;
    std::unordered_map<std::uint32_t, bool> m_warmSizes;
    std::uint32_t m_generation = 1;
    Glyph m_empty;
    Glyph m_pending;  // the last glyph that did not fit
};

}  // namespace kb
