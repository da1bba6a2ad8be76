/*
 * Checks which pixels a texture hands to the renderer, and when it may drop its own copy of them.
 * The first tests need no device: they call PixelsForUpload and MarkUploaded as a renderer would,
 * then look at the dirty rectangle, the kept pixels or the queue of rectangles. The GL tests go
 * through the whole path instead: an overlay draws the texture, Shoot takes a picture, and single
 * pixels of it are read back. Between uploads, SetPixels decides what must be sent next and
 * whether the CPU copy may still be dropped.
 */
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/OverlayRenderer.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Texture.h"
#include "RenderFixture.h"

namespace kb {
namespace {

// --- What an upload has to send --------------------------------------------------------

struct DirtyStep
{
    const char* what;
    void (*apply)(Texture& t);
    bool whole;
    // The far corner is exclusive, so writing 2 by 2 pixels at (1, 2) gives {1, 2, 3, 4}.
    Texture::DirtyRect rect;   // meaningful when not whole
};

const std::uint8_t FOUR_PIXELS[16] = {};

// The steps run in this order on one texture, and each starts from the state the last one left.
// The union, for example, joins {1, 2, 3, 4} with {5, 0, 6, 1} to {1, 0, 6, 4}, which also takes
// in pixels neither write touched.
const DirtyStep DIRTY_STEPS[] = {
    {"after upload, nothing", [](Texture& t) { t.MarkUploaded(); }, false, {0, 0, 0, 0}},
    {"one sub-rectangle", [](Texture& t) { t.SetPixels(1, 2, 2, 2, FOUR_PIXELS); }, false, {1, 2, 3, 4}},
    {"a second one grows it to the union",
     [](Texture& t) { t.SetPixels(5, 0, 1, 1, FOUR_PIXELS); }, false, {1, 0, 6, 4}},
    {"uploaded again, nothing", [](Texture& t) { t.MarkUploaded(); }, false, {0, 0, 0, 0}},
    {"all pixels replaced, the whole",
     [](Texture& t) { t.SetPixels(std::vector<std::uint8_t>(8 * 8 * 4, 7)); }, true, {0, 0, 8, 8}},
    {"a sub-rectangle after that, still the whole",
     [](Texture& t) { t.SetPixels(0, 0, 1, 1, FOUR_PIXELS); }, true, {0, 0, 8, 8}},
    {"uploaded, then resized, the whole of the new size",
     [](Texture& t) {
         // Clears the whole-texture state left by the steps before, so that only the resize can
         // bring it back.
         t.MarkUploaded();
         t.Resize(4, 2);
     },
     true, {0, 0, 4, 2}},
};

TEST(TextureUpload, SendsOnlyWhatChangedSinceTheLastUpload)
{
    auto texture = Texture::Create(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 0)).value();
    EXPECT_TRUE(texture->isWhollyDirty()) << "a new texture is sent whole";
    for (const DirtyStep& step : DIRTY_STEPS)
    {
        SCOPED_TRACE(step.what);
        step.apply(*texture);
        EXPECT_EQ(texture->isWhollyDirty(), step.whole);
        Texture::DirtyRect r = texture->dirtyRect();
        // A rectangle with pixels in it ends at x1 of 1 or more, so 0 marks the steps that expect
        // nothing; for those only emptiness counts, not the coordinates.
        if (step.rect.x1 == 0)
            EXPECT_TRUE(r.isEmpty());
        else
        {
            EXPECT_EQ(r.x0, step.rect.x0);
            EXPECT_EQ(r.y0, step.rect.y0);
            EXPECT_EQ(r.x1, step.rect.x1);
            EXPECT_EQ(r.y1, step.rect.y1);
        }
    }
}

// --- Coverage textures (one byte a pixel) ------------------------------------------------

TEST(TextureUpload, CoverageTexturesHoldOneBytePerPixel)
{
    struct Case
    {
        const char* what;
        std::size_t bytes;
        bool ok;
    };
    const Case cases[] = {{"one byte a pixel", 12, true}, {"RGBA length", 48, false}, {"short", 11, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Texture::CreateCoverage(4, 3, std::vector<std::uint8_t>(c.bytes, 0)).ok(), c.ok);
    }
    auto coverage = Texture::CreateCoverage(4, 3, std::vector<std::uint8_t>(12, 0)).value();
    EXPECT_TRUE(coverage->isCoverage());
    const std::uint8_t glyph[4] = {10, 20, 30, 40};
    ASSERT_TRUE(coverage->SetPixels(1, 1, 2, 2, glyph));
    const std::vector<std::uint8_t>& p = coverage->pixels();
    // Rows are 4 bytes long, so the 2 by 2 block at (1, 1) lands at 1 * 4 + 1 = 5 and 6, and a row
    // later at 9 and 10. Byte 4, just left of it, must stay 0.
    EXPECT_EQ((std::vector<std::uint8_t>{p[5], p[6], p[9], p[10]}), (std::vector<std::uint8_t>{10, 20, 30, 40}));
    EXPECT_EQ(p[4], 0);
    EXPECT_FALSE(coverage->SetPixels(std::vector<std::uint8_t>(48, 0))) << "RGBA rows do not fit a coverage texture";
    EXPECT_FALSE(Texture::Solid(1, 2, 3)->isCoverage());
}

// --- Letting the CPU copy of a file's texture go -----------------------------------------

class FileTexture : public ::testing::Test
{
protected:
    // Runs before each test, so a test that removes the file does not affect the next. The last
    // argument of stbi_write_png is the row length in bytes, 2 pixels of 4.
    void SetUp() override
    {
        path = (std::filesystem::temp_directory_path() / "kb_texture_upload_test.png").string();
        // 2x1: a red pixel and a half-transparent blue one (file rows top-down; one row).
        const std::uint8_t rgba[8] = {255, 0, 0, 255, 0, 0, 255, 128};
        ASSERT_NE(stbi_write_png(path.c_str(), 2, 1, 4, rgba, 8), 0);
    }
    void TearDown() override { std::filesystem::remove(path); }
    std::string path;
};

TEST_F(FileTexture, FreesItsPixelsAfterUploadAndReadsTheFileWhenNeededAgain)
{
    auto texture = Texture::LoadPng(path).value();
    const std::vector<std::uint8_t> loaded = texture->pixels();
    texture->KeepPixelsOnlyUntilUploaded();
    EXPECT_EQ(texture->PixelsForUpload(), loaded);
    texture->MarkUploaded();
    EXPECT_TRUE(texture->pixels().empty()) << "the renderer holds the only copy";
    EXPECT_EQ(texture->PixelsForUpload(), loaded) << "a new context gets the file's pixels";

    // Changed pixels are no longer the file's: they stay.
    const std::uint8_t green[4] = {0, 255, 0, 255};
    // Drops the copy that PixelsForUpload had just read back, so the next write starts with no
    // pixels on the CPU.
    texture->MarkUploaded();
    // Only one of the two pixels is written, so the texture has to get the other back from the
    // file first. From here on the file no longer matches, and the next MarkUploaded must keep all
    // 8 bytes.
    ASSERT_TRUE(texture->SetPixels(0, 0, 1, 1, green));
    texture->MarkUploaded();
    ASSERT_EQ(texture->pixels().size(), 8u);
    EXPECT_EQ(texture->pixels()[1], 255);
    EXPECT_EQ(texture->pixels()[6], 255) << "the untouched pixel came back from the file";
}

TEST_F(FileTexture, KeepsPixelsThatNoFileCanGiveBack)
{
    // Made from bytes in memory with neither file nor maker, so the request to drop the pixels has
    // no effect: they could not be made again.
    auto memory = Texture::Create(1, 1, {1, 2, 3, 4}).value();
    memory->KeepPixelsOnlyUntilUploaded();
    memory->MarkUploaded();
    EXPECT_EQ(memory->pixels().size(), 4u);

    auto file = Texture::LoadPng(path).value();
    file->KeepPixelsOnlyUntilUploaded();
    file->MarkUploaded();
    // Removed after the copy was dropped, so the pixels are now nowhere to be had and the answer
    // is an empty vector, which callers must be ready for.
    std::filesystem::remove(path);
    EXPECT_TRUE(file->PixelsForUpload().empty()) << "a vanished file leaves a blank picture, not a crash";
}

// --- Letting the CPU copy of a picture made in code go --------------------------------------

TEST(MadeTexture, FreesItsPixelsAfterUploadAndMakesThemAgainWhenNeeded)
{
    int made = 0;
    auto make = [&made] {
        ++made;
        return std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8};
    };
    auto texture = Texture::Create(2, 1, make()).value();
    // The maker takes the part the file has for loaded textures: it is called again when pixels
    // are wanted after an upload. It must return the same width * height * 4 bytes, 8 here.
    texture->KeepPixelsOnlyUntilUploaded(make);
    texture->MarkUploaded();
    EXPECT_TRUE(texture->pixels().empty()) << "the renderer holds the only copy";
    EXPECT_EQ(texture->PixelsForUpload(), make()) << "a new context gets the same pixels";

    // Changed pixels are no longer the maker's: they stay.
    const std::uint8_t red[4] = {255, 0, 0, 255};
    // Once one pixel differs, making the picture again would lose the change, so the texture keeps
    // its copy; byte 4, the first of the untouched pixel, still has the maker's 5.
    ASSERT_TRUE(texture->SetPixels(0, 0, 1, 1, red));
    texture->MarkUploaded();
    ASSERT_EQ(texture->pixels().size(), 8u);
    EXPECT_EQ(texture->pixels()[0], 255);
    EXPECT_EQ(texture->pixels()[4], 5);

    auto wrongSize = Texture::Create(2, 1, make()).value();
    wrongSize->KeepPixelsOnlyUntilUploaded([] { return std::vector<std::uint8_t>(4, 0); });
    wrongSize->MarkUploaded();
    EXPECT_TRUE(wrongSize->PixelsForUpload().empty()) << "a maker that changed its mind leaves a blank, not a crash";
}

TEST(MadeTexture, APictureMadeWhenDrawnIsMadeOnlyWhenARendererAsksAndOnlyOnceAnUploadLetItGo)
{
    int made = 0;
    auto texture = Texture::CreateMadeWhenDrawn(2, 1, [&made] {
                       ++made;
                       return std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8};
                   }).value();
    EXPECT_EQ(made, 0) << "a texture nobody draws (a headless run) never makes its pixels";
    EXPECT_TRUE(texture->isWhollyDirty());
    // The first request runs the maker and keeps the result; the second reads the kept pixels.
    // MarkUploaded then drops them, which is why the request after it brings the count to 2.
    ASSERT_EQ(texture->PixelsForUpload().size(), 8u);
    EXPECT_EQ(texture->PixelsForUpload()[4], 5);
    EXPECT_EQ(made, 1) << "asked twice before the upload, made once";
    texture->MarkUploaded();
    EXPECT_TRUE(texture->pixels().empty()) << "the renderer holds the only copy";
    EXPECT_EQ(texture->PixelsForUpload()[7], 8) << "a new renderer gets them made again";
    EXPECT_EQ(made, 2);

    EXPECT_FALSE(Texture::CreateMadeWhenDrawn(2, 1, nullptr)) << "no maker";
    EXPECT_FALSE(Texture::CreateMadeWhenDrawn(0, 1, [] { return std::vector<std::uint8_t>(); })) << "no size";
    // A null maker or a zero size is refused at creation, but a wrong length can't be known until
    // the maker runs, so creation succeeds and the pixels come out empty.
    auto wrongSize = Texture::CreateMadeWhenDrawn(2, 1, [] { return std::vector<std::uint8_t>(4, 0); }).value();
    EXPECT_TRUE(wrongSize->PixelsForUpload().empty()) << "a maker of the wrong size leaves a blank, not a crash";
}

TEST(MadeTexture, SurfacePicturesComeBackTheSameAfterTheirCopyWasLetGo)
{
    struct Case
    {
        const char* name;
        TexturePtr texture;
    };
    // Each of these must give the same bytes whenever it is called with the same arguments; a
    // generator drawing on changing state would alter the surface after a new upload.
    const Case cases[] = {
        {"asphalt", ProceduralTextures::Asphalt(64, 7)},       {"concrete", ProceduralTextures::Concrete(64, 2, 11)},
        {"bricks", ProceduralTextures::Bricks(64, 13)},        {"cladding", ProceduralTextures::Cladding(64, 19)},
        {"shadow blob", ProceduralTextures::ShadowBlob(32)},   {"grass", ProceduralTextures::Grass(64, 17)},
        {"shadow blob below the smallest size", ProceduralTextures::ShadowBlob(1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.texture->pixels().empty()) << "nothing is made before a renderer asks";
        const std::vector<std::uint8_t> first = c.texture->PixelsForUpload();
        ASSERT_EQ(first.size(), std::size_t(c.texture->width()) * std::size_t(c.texture->height()) * 4);
        c.texture->MarkUploaded();
        EXPECT_TRUE(c.texture->pixels().empty());
        EXPECT_EQ(c.texture->PixelsForUpload(), first);
    }
}

// --- A texture that keeps only the rectangles not yet uploaded (the font atlas) --------------

TEST(RectangleTexture, LetsItsCopyGoAndQueuesOnlyLaterRectangles)
{
    auto texture = Texture::CreateCoverage(8, 8, std::vector<std::uint8_t>(64, 0)).value();
    // Unlike a texture with a file or a maker, this one has nothing to restore its picture from.
    // After the first upload only later rectangles are held, each until it is sent.
    texture->KeepOnlyRectanglesNotUploaded();
    const std::uint8_t first[4] = {1, 2, 3, 4};
    ASSERT_TRUE(texture->SetPixels(0, 0, 2, 2, first));
    EXPECT_TRUE(texture->pendingRects().empty()) << "before the first upload the whole picture is on the CPU";
    EXPECT_EQ(texture->pixels()[9], 4);

    texture->MarkUploaded();
    EXPECT_TRUE(texture->pixels().empty()) << "the renderer's copy is the picture";

    const std::uint8_t glyph[6] = {10, 11, 12, 13, 14, 15};
    const std::uint8_t dot = 99;
    ASSERT_TRUE(texture->SetPixels(5, 1, 3, 2, glyph));
    ASSERT_TRUE(texture->SetPixels(0, 7, 1, 1, &dot));
    // Column 7 plus 2 is 9, past the width of 8. Nothing of it may reach the queue, whose size is
    // checked to be 2 below; the first rectangle, ending at 5 + 3 = 8, just fits.
    EXPECT_FALSE(texture->SetPixels(7, 7, 2, 1, glyph)) << "a rectangle outside is refused";
    EXPECT_TRUE(texture->pixels().empty());
    ASSERT_EQ(texture->pendingRects().size(), 2u);
    const Texture::PendingRect& a = texture->pendingRects()[0];
    const Texture::PendingRect& b = texture->pendingRects()[1];
    EXPECT_EQ((std::vector<int>{a.x, a.y, a.width, a.height}), (std::vector<int>{5, 1, 3, 2}));
    EXPECT_EQ((std::vector<int>{b.x, b.y, b.width, b.height}), (std::vector<int>{0, 7, 1, 1}));
    // The queued rectangles share one byte buffer, and offset is where each begins. Rows are
    // packed at the rectangle's own width, so byte 5 is row 1, column 2 of the 3 by 2 glyph: the
    // last, 15.
    EXPECT_EQ(texture->pendingPixels()[a.offset + 5], 15);
    EXPECT_EQ(texture->pendingPixels()[b.offset], 99);

    texture->MarkUploaded();
    EXPECT_TRUE(texture->pendingRects().empty()) << "sent: the queue starts over";

    // A new device needs the whole picture: it gets a clear one, and the owner is told.
    EXPECT_FALSE(texture->hasLostPixels());
    // The earlier writes can't be given back, so the request yields 64 clear bytes and sets
    // hasLostPixels. The owner has to write the whole picture again, which clears the flag.
    EXPECT_EQ(texture->PixelsForUpload(), std::vector<std::uint8_t>(64, 0));
    EXPECT_TRUE(texture->hasLostPixels());
    ASSERT_TRUE(texture->SetPixels(std::vector<std::uint8_t>(64, 0)));
    EXPECT_FALSE(texture->hasLostPixels()) << "written again by its owner";
}

// --- On the GL device ----------------------------------------------------------------------

/// Draws one texture over the whole screen.
struct FullScreenTexture : OverlayRenderer
{
    TexturePtr texture;
    Color tint = Colors::white;
    void DrawOverlay(Batch2D& batch) override
    {
        batch.DrawTexture(Rect{0.0f, 0.0f, batch.screenSize().x, batch.screenSize().y}, texture.get(), tint);
    }
};

using TextureUploadOnGl = test::RenderSceneFixture;

TEST_F(TextureUploadOnGl, DrawsCoverageAsWhiteAndShowsLaterSubRectangleChanges)
{
    // 2x1 coverage: left opaque, right clear, over whatever the scene drew.
    FullScreenTexture overlay;
    overlay.texture = Texture::CreateCoverage(2, 1, {255, 0}, Texture::Filter::Nearest).value();
    overlay.tint = Color(0.0f, 1.0f, 0.0f, 1.0f);
    DesktopRenderSystem()->AddOverlay(overlay, 1000);
    test::Picture first = Shoot(QualitySettings::MID, "coverage_first");
    const Vector4 left = first.At(first.width / 4, first.height / 2);
    EXPECT_LT(left.x, 0.05f);
    EXPECT_GT(left.y, 0.95f) << "opaque coverage shows the tint";

    // The right half changes after the first upload: only that byte is sent.
    const std::uint8_t opaque = 255;
    ASSERT_TRUE(overlay.texture->SetPixels(1, 0, 1, 1, &opaque));
    test::Picture second = Shoot(QualitySettings::MID, "coverage_second");
    const Vector4 right = second.At(second.width * 3 / 4, second.height / 2);
    EXPECT_LT(right.x, 0.05f);
    EXPECT_GT(right.y, 0.95f) << "the changed texel reached the GPU";
    DesktopRenderSystem()->RemoveOverlay(overlay);
}

// Glyphs added to the font atlas after its first upload reach the GPU as rectangles of their
// own, with no CPU copy of the whole picture kept.
TEST_F(TextureUploadOnGl, RectanglesWrittenAfterTheCopyWentAreDrawn)
{
    // 4x1 coverage, all clear at first.
    FullScreenTexture overlay;
    overlay.texture = Texture::CreateCoverage(4, 1, {0, 0, 0, 0}, Texture::Filter::Nearest).value();
    overlay.texture->KeepOnlyRectanglesNotUploaded();
    overlay.tint = Color(0.0f, 1.0f, 0.0f, 1.0f);
    DesktopRenderSystem()->AddOverlay(overlay, 1000);
    test::Picture clear = Shoot(QualitySettings::MID, "rectangles_clear");
    EXPECT_TRUE(overlay.texture->pixels().empty()) << "no CPU copy after the upload";

    const std::uint8_t opaque[2] = {255, 255};
    // Texel 3 is written first and 0 and 1 after it, which leaves a gap at 2 that must stay clear:
    // two separate rectangles have to arrive, not one that spans them.
    ASSERT_TRUE(overlay.texture->SetPixels(3, 0, 1, 1, opaque));
    ASSERT_TRUE(overlay.texture->SetPixels(0, 0, 2, 1, opaque));
    test::Picture drawn = Shoot(QualitySettings::MID, "rectangles_drawn");
    DesktopRenderSystem()->RemoveOverlay(overlay);
    EXPECT_TRUE(overlay.texture->pixels().empty());
    struct Column
    {
        const char* what;
        int texel;
        bool isTinted;
    };
    const Column columns[] = {{"first rectangle", 0, true},
                              {"first rectangle, second texel", 1, true},
                              {"never written", 2, false},
                              {"second rectangle", 3, true}};
    for (const Column& c : columns)
    {
        SCOPED_TRACE(c.what);
        // The middle of a texel's column: with four texels they lie at 1/8, 3/8, 5/8 and 7/8 of
        // the width, so a picture 800 wide is read at 100, 300, 500 and 700.
        const int x = drawn.width * (2 * c.texel + 1) / 8;
        EXPECT_EQ(drawn.At(x, drawn.height / 2).y > 0.95f, c.isTinted);
        EXPECT_EQ(clear.At(x, clear.height / 2).y > 0.95f && clear.At(x, clear.height / 2).x < 0.05f, false)
            << "nothing was tinted before";
    }
}

// A texture sent ahead of its first draw (the icon atlas, while its scene loads) lets its CPU
// copy go there and then, and draws from the GPU copy it left.
TEST_F(TextureUploadOnGl, APreparedTextureFreesItsPixelsAtOnceAndStillDraws)
{
    const std::string path = (std::filesystem::temp_directory_path() / "kb_prepared_green.png").string();
    std::vector<std::uint8_t> rgba(4 * 4 * 4, 0);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        rgba[i + 1] = rgba[i + 3] = 255;
    ASSERT_NE(stbi_write_png(path.c_str(), 4, 4, 4, rgba.data(), 16), 0);
    FullScreenTexture overlay;
    overlay.texture = Texture::LoadPng(path).value();
    // Loading has already read the pixels, so the file can go; from the moment Prepare drops the
    // CPU copy, only the GPU copy can supply the green.
    std::filesystem::remove(path);
    overlay.texture->KeepPixelsOnlyUntilUploaded();
    ASSERT_NE(RenderDevice::Current(), nullptr);
    RenderDevice::Current()->Prepare(*overlay.texture);
    EXPECT_TRUE(overlay.texture->pixels().empty()) << "freed before any frame";

    DesktopRenderSystem()->AddOverlay(overlay, 1000);
    test::Picture picture = Shoot(QualitySettings::MID, "prepared_green");
    DesktopRenderSystem()->RemoveOverlay(overlay);
    const Vector4 middle = picture.At(picture.width / 2, picture.height / 2);
    EXPECT_LT(middle.x, 0.05f);
    EXPECT_GT(middle.y, 0.95f) << "drawn from the copy made ahead, though the file is gone";
}

// A texture drawn far smaller than it is: a mipmapped one shows the average of its pixels (its
// chain was made from the real picture, even when the CPU copy went at upload), a plain one
// samples its only level (complete without a chain) — never the black of a texture
// the driver finds incomplete.
TEST_F(TextureUploadOnGl, MinifiedTexturesShowTheirPixelsWhetherMipmappedOrNot)
{
    // 64x64 one-texel checker of red and blue.
    const int size = 64;
    std::vector<std::uint8_t> checker(std::size_t(size * size * 4), 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            std::uint8_t* texel = &checker[std::size_t((y * size + x) * 4)];
            // Each texel has either red or blue at full and the other at 0, so any weighted mix of
            // them has red + blue = 1. That is what lets one check serve all the filters.
            texel[(x + y) % 2 == 0 ? 0 : 2] = 255;
            texel[3] = 255;
        }
    const std::string path = (std::filesystem::temp_directory_path() / "kb_minified_checker.png").string();
    ASSERT_NE(stbi_write_png(path.c_str(), size, size, 4, checker.data(), size * 4), 0);

    struct SmallTexture : OverlayRenderer
    {
        TexturePtr texture;
        // 64 texels over 8 pixels is a step of 8 texels a pixel, so the third mip level, 8 by 8,
        // fits the square; each of its texels averages 32 red and 32 blue ones.
        void DrawOverlay(Batch2D& batch) override { batch.DrawTexture(Rect{0.0f, 0.0f, 8.0f, 8.0f}, texture.get()); }
    };
    // Blended has no check of its own below, as the mix a single linear sample gives depends on
    // where it falls between the texels.
    enum class Look { Averaged, OneTexel, Blended };
    struct Case
    {
        const char* what;
        Texture::Filter filter;
        bool freesItsPixels;
        Look look;
    };
    const Case cases[] = {
        {"mipmapped, CPU copy kept", Texture::Filter::Mipmapped, false, Look::Averaged},
        {"mipmapped, CPU copy let go at upload", Texture::Filter::Mipmapped, true, Look::Averaged},
        {"linear, one level", Texture::Filter::Linear, false, Look::Blended},
        {"nearest, one level, CPU copy let go", Texture::Filter::Nearest, true, Look::OneTexel},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SmallTexture small;
        small.texture = Texture::LoadPng(path, c.filter).value();
        if (c.freesItsPixels)
            small.texture->KeepPixelsOnlyUntilUploaded();
        DesktopRenderSystem()->AddOverlay(small, 1000);
        test::Picture picture = Shoot(QualitySettings::MID, "minified_checker");
        DesktopRenderSystem()->RemoveOverlay(small);
        EXPECT_EQ(small.texture->pixels().empty(), c.freesItsPixels);
        const Vector4 texel = picture.At(4, 4);
        EXPECT_GT(texel.x + texel.z, 0.9f) << "red and blue, not the black of an incomplete texture";
        EXPECT_LT(texel.y, 0.05f);
        if (c.look == Look::Averaged)
        {
            // Half red, half blue: 0.5 each within 8-bit rounding and the filter's weights.
            EXPECT_NEAR(texel.x, 0.5f, 0.08f);
            EXPECT_NEAR(texel.z, 0.5f, 0.08f);
        }
        else if (c.look == Look::OneTexel)
        {
            EXPECT_GT(std::max(texel.x, texel.z), 0.95f) << "a single texel of the only level";
        }
    }
    // Every case loads the file anew, so it is removed only after the last one.
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace kb
