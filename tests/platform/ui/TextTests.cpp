/*
 * Checks how text is laid out and how the glyph texture behind it behaves. The TextLayout tests
 * mostly make a label in a rectangle of known size, call UpdateLayout and read line count, font
 * size and glyph quads; changed fields take effect at the next UpdateLayout. The GlyphAtlas tests
 * use atlases of their own, one small enough to fill up and one handed over as uploaded. There,
 * StartFrame is the point where the atlas may start over, and a higher generation marks that it
 * did.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/ui/Text.h"
#include "platform/ui/UiFixture.h"

namespace kb::test {
namespace {

class TextLayout : public UiFixture
{
protected:
    Text& MakeText(const std::string& s, Vector2 size, TextAnchor alignment = TextAnchor::UpperLeft)
    {
        // Anchors and pivot in the middle put x = 0 at the centre of the label, so a width of 400
        // runs from -200 to 200; the alignment test relies on that.
        RectTransform& rt = MakeRect("Label", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
        Text& text = rt.gameObject().AddComponent<Text>();
        text.text = s;
        text.alignment = alignment;
        return text;
    }
};

TEST_F(TextLayout, EveryLetterOfTheSixLanguagesHasAGlyphInBothFaces)
{
    FontAtlas& atlas = FontAtlas::Shared();
    ASSERT_TRUE(atlas.isLoaded());
    for (FontStyle style : {FontStyle::Regular, FontStyle::Bold})
        for (char32_t c : FontAtlas::StandardCharacters())
        {
            SCOPED_TRACE(std::to_string(std::uint32_t(c)));
            // Glyph index 0 is what a font gives for a character it lacks.
            EXPECT_NE(atlas.GetGlyph(style, 24, c).glyphIndex, 0u);
        }
}

TEST_F(TextLayout, KerningPullsPairsTogether)
{
    FontAtlas& atlas = FontAtlas::Shared();
    const Glyph& a = atlas.GetGlyph(FontStyle::Regular, 40, U'A');
    // a is still used after this lookup, so a glyph reference has to survive later lookups.
    const Glyph& v = atlas.GetGlyph(FontStyle::Regular, 40, U'V');
    EXPECT_LT(atlas.Kerning(FontStyle::Regular, 40, a, v), 0.0f);
    Text& kerned = MakeText("AVAVAV", {1000, 100});
    kerned.wrap = false;
    Text& plain = MakeText("AHAHAH", {1000, 100});
    plain.wrap = false;
    EXPECT_LT(kerned.preferredWidth(), plain.preferredWidth());
}

TEST_F(TextLayout, WrapsAtWordsInsideTheRectangle)
{
    Text& text = MakeText("Park the car between the lines and put the gear in P", {260, 300});
    const Text::Layout& layout = text.UpdateLayout();
    EXPECT_GE(layout.lineCount, 3);
    Rect rect = text.rectTransform().rect();
    for (const Text::PlacedGlyph& g : layout.glyphs)
    {
        EXPECT_GE(g.quad.x, rect.x - 2.0f);
        EXPECT_LE(g.quad.xMax(), rect.xMax() + 2.0f);
    }
    text.wrap = false;
    EXPECT_EQ(text.UpdateLayout().lineCount, 1);
    // Wrapping is still off, so the second line can only come from the line break in the string.
    text.text = "Garaj\nAyarlar";   // explicit breaks
    EXPECT_EQ(text.UpdateLayout().lineCount, 2);
}

TEST_F(TextLayout, BestFitShrinksToTheLargestSizeThatFits)
{
    Text& text = MakeText("Watch a video to double your coins!", {300, 60});
    text.bestFit = true;
    text.minSize = 10;
    text.maxSize = 60;
    const Text::Layout& layout = text.UpdateLayout();
    EXPECT_LT(layout.fontSize, 60);
    EXPECT_GE(layout.fontSize, 10);
    EXPECT_LE(layout.size.y, 60.0f + 0.01f);
    // With best fit off, fontSize is used as it stands. The fitted size was below 60, so one size
    // up was still allowed, and overflowing the height shows that best fit stopped at the largest
    // size.
    text.fontSize = layout.fontSize + 1;   // one size up no longer fits
    text.bestFit = false;
    EXPECT_GT(text.UpdateLayout().size.y, 60.0f);
}

TEST_F(TextLayout, BestFitShrinksALongWordRatherThanSplitItBetweenLetters)
{
    struct Case
    {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"one long German word", "Einstellungen"},
        {"a long word after a short one", "Die Einstellungen"},
        {"a long Turkish word", "Ayarlarınızı"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Text& text = MakeText(c.text, {130, 72});
        text.bestFit = true;
        text.minSize = 10;
        text.maxSize = 24;
        const Text::Layout& layout = text.UpdateLayout();
        // One line per word is the most that breaking at spaces can give: 2 for "Die
        // Einstellungen". Counting bytes works for the Turkish word too, as no byte of a
        // multi-byte UTF-8 letter equals a space.
        const int words = 1 + int(std::count(c.text, c.text + std::strlen(c.text), ' '));
        EXPECT_LE(layout.lineCount, words) << "no word breaks inside";
        EXPECT_LT(layout.fontSize, 24) << "it shrank instead";
        text.gameObject().SetActive(false);
    }
}

TEST_F(TextLayout, GlyphsSitOnWholePixelsAtAnyCanvasScale)
{
    for (Vector2 screen : {Vector2(1280, 720), Vector2(1920, 1080), Vector2(2400, 1080)})
    {
        SCOPED_TRACE(std::to_string(int(screen.x)));
        SetScreen(int(screen.x), int(screen.y));
        Text& text = MakeText("Çağrı İyi Öğün Şık ñ ß é", {800, 100}, TextAnchor::MiddleCenter);
        float scale = canvas->scaleFactor();
        const Text::Layout& layout = text.UpdateLayout();
        // 28 is the font size of a label that sets none. The size in pixels is rounded to a whole
        // number: a scale of 1.5 gives 42.
        EXPECT_EQ(layout.pixelSize, int(std::lround(28.0f * scale)));
        ASSERT_FALSE(layout.glyphs.empty());
        for (const Text::PlacedGlyph& g : layout.glyphs)
        {
            // Quads are in canvas units; times the scale they are screen pixels.
            float w = g.quad.width * scale;
            EXPECT_NEAR(w, std::round(w), 1e-3f);
        }
        text.gameObject().SetActive(false);
    }
}

TEST_F(TextLayout, AlignmentPlacesTheBlock)
{
    Text& text = MakeText("Level 7", {400, 200}, TextAnchor::MiddleCenter);
    const Text::Layout& layout = text.UpdateLayout();
    float lo = 1e9f, hi = -1e9f;
    for (const Text::PlacedGlyph& g : layout.glyphs)
    {
        lo = std::min(lo, g.quad.x);
        hi = std::max(hi, g.quad.xMax());
    }
    EXPECT_NEAR((lo + hi) * 0.5f, 0.0f, 2.0f);   // within a pixel or two of the middle
    text.alignment = TextAnchor::LowerRight;
    const Text::Layout& right = text.UpdateLayout();
    float maxX = -1e9f;
    for (const Text::PlacedGlyph& g : right.glyphs)
        maxX = std::max(maxX, g.quad.xMax());
    // The rectangle's right edge is at 400 / 2 = 200.
    EXPECT_NEAR(maxX, 200.0f, 3.0f);
}

}  // namespace
}  // namespace kb::test

namespace kb::test {
namespace {

TEST(GlyphAtlas, AFullTextureKeepsMetricsAndStartsOverAtTheNextFrame)
{
    // The fonts are read from this folder, so the test needs DejaVu installed there.
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    FontAtlas atlas(dir + "DejaVuSans.ttf", dir + "DejaVuSans-Bold.ttf", 128);
    ASSERT_TRUE(atlas.isLoaded());
    // 70-pixel letters (above the pre-filled sizes): only a few fit in 128 x 128.
    const char32_t letters[] = U"ABCDEFGHKMNW";
    int withoutPicture = 0;
    for (const char32_t* c = letters; *c != 0; ++c)
    {
        const Glyph& g = atlas.GetGlyph(FontStyle::Regular, 70, *c);
        EXPECT_GT(g.advance, 0.0f);   // layout still gets the width
        // A letter that found no room has an advance but a picture of width 0.
        withoutPicture += g.size.x == 0.0f ? 1 : 0;
    }
    EXPECT_GT(withoutPicture, 0);
    const std::uint32_t generation = atlas.generation();
    atlas.StartFrame();
    EXPECT_EQ(atlas.generation(), generation + 1);
    // W was the last letter asked for; with the texture started over it must get a picture.
    EXPECT_GT(atlas.GetGlyph(FontStyle::Regular, 70, U'W').size.x, 0.0f);
    atlas.StartFrame();               // not full any more: nothing changes
    EXPECT_EQ(atlas.generation(), generation + 1);
}

// Once the renderer holds the atlas, new glyphs travel as rectangles of their own; a device
// that never saw the glyphs gets a clear picture, and the atlas starts over before the next
// frame's texts are laid out.
TEST(GlyphAtlas, KeepsNoCopyOnceUploadedAndStartsOverForADeviceWithoutItsGlyphs)
{
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    FontAtlas atlas(dir + "DejaVuSans.ttf", dir + "DejaVuSans-Bold.ttf", 512);
    ASSERT_TRUE(atlas.isLoaded());
    Texture& texture = *atlas.texture();
    atlas.GetGlyph(FontStyle::Regular, 20, U'A');
    texture.MarkUploaded();
    EXPECT_TRUE(texture.pixels().empty()) << "no CPU copy beside the renderer's";

    // A size not seen yet: its letters go out as rectangles only.
    EXPECT_GT(atlas.GetGlyph(FontStyle::Bold, 30, U'W').size.x, 0.0f);
    EXPECT_FALSE(texture.pendingRects().empty());
    EXPECT_TRUE(texture.pixels().empty());
    // Marks the new rectangles as sent, so the next StartFrame finds nothing outstanding.
    texture.MarkUploaded();

    const std::uint32_t generation = atlas.generation();
    atlas.StartFrame();
    EXPECT_EQ(atlas.generation(), generation) << "the device has every glyph: nothing to redo";
    (void)texture.PixelsForUpload();   // what a new device asks for
    // PixelsForUpload had only a clear picture to give, since the copy is gone, so this StartFrame
    // empties the atlas and raises the generation.
    atlas.StartFrame();
    EXPECT_EQ(atlas.generation(), generation + 1) << "texts lay themselves out again";
    EXPECT_EQ(atlas.glyphCount(), 0u);
    EXPECT_FALSE(texture.hasLostPixels());
}

}  // namespace
}  // namespace kb::test
