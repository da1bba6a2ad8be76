/*
 * Checks the icon atlas from two sides. The SpriteAtlasBuild tests read the shared atlas: the
 * icons it must hold, their sizes and the height of its picture. The AtlasFolder tests write small
 * icons.json and icons.png files into a temporary folder and load that: broken input must come
 * back as a failed Result naming the file, and a size-only load must place sprites as a decoded
 * one does. Steps within those tests build on the files left by earlier steps.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/Texture.h"
#include "platform/ui/SpriteAtlas.h"

namespace kb::test {
namespace {

namespace fs = std::filesystem;

class AtlasFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Seed and test name go into the path so that the tests of this fixture do not share a
        // folder.
        folder = fs::temp_directory_path() / ("kb_atlas_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                              "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    void Write(const std::string& name, const std::string& text)
    {
        // Binary mode keeps the PNG bytes unchanged, an existing file is replaced, and the
        // temporary stream closes at the end of the statement, so a Load right after it sees the
        // whole file.
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    fs::path folder;
};

TEST(SpriteAtlasBuild, HoldsEveryIconTheScreensAskFor)
{
    const SpriteAtlas& atlas = SpriteAtlas::Shared();
    const char* icons[] = {
        "pedal_gas", "pedal_brake", "gear_track", "gear_knob", "hint_arrow", "arrow_left", "arrow_right",
        "steering_wheel", "signal_left", "signal_right", "hazard", "mirror", "camera", "pause", "reset", "lock",
        "coin", "star", "tick", "close", "play", "garage", "settings", "gift", "letter", "flag_en", "flag_tr",
        "flag_es", "flag_de", "flag_it", "flag_fr", "logo", "button_round", "button_pill", "panel", "circle", "spot",
        "help",
    };
    for (const char* name : icons)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(atlas.Contains(name));
        Sprite s = atlas.Get(name);
        EXPECT_TRUE(s.isValid());
        EXPECT_GT(s.size.x, 0.0f);
        EXPECT_GT(s.uv.width, 0.0f);
        EXPECT_LE(s.uv.xMax(), 1.0f);
        EXPECT_LE(s.uv.yMax(), 1.0f);
    }
    // Authored sizes come back in the SVG's own units, not the rasterised pixels.
    EXPECT_FLOAT_EQ(atlas.Get("pedal_gas").size.x, 100.0f);
    EXPECT_FLOAT_EQ(atlas.Get("pedal_gas").size.y, 180.0f);
    EXPECT_FALSE(atlas.Get("no_such_icon").isValid());
}

// The atlas is the biggest picture the game holds: it has only the rows its icons fill,
// rounded up to a multiple of 64 so the first six mip levels halve exactly.
TEST(SpriteAtlasBuild, HoldsNoRowsBeyondItsIconsAndTheRounding)
{
    const Texture& picture = *SpriteAtlas::Shared().texture();
    // Four bytes a pixel. The loop below indexes the array by the picture's width, so it must not
    // run on a picture without its pixels.
    ASSERT_EQ(picture.pixels().size(), std::size_t(picture.width()) * std::size_t(picture.height()) * 4) << "decoded";
    EXPECT_EQ(picture.height() % 64, 0);
    // Rows run bottom-up and the icons are packed from the top: the lowest 64 rows hold some.
    bool isBottomUsed = false;
    // Starts at byte 3, the alpha of the first pixel, and steps by 4 to visit alpha alone; it
    // stops at the first pixel that is not fully clear.
    for (std::size_t i = 3; i < std::size_t(picture.width()) * 64 * 4 && !isBottomUsed; i += 4)
        isBottomUsed = picture.pixels()[i] != 0;
    EXPECT_TRUE(isBottomUsed) << "a " << picture.height() << "-row atlas has 64 empty rows at the bottom";
}

TEST_F(AtlasFolder, MissingOrDamagedFilesNameTheFileAndField)
{
    auto missing = SpriteAtlas::Load(folder.string());
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("icons.json"), std::string::npos);

    Write("icons.json", "{ not json");
    auto damaged = SpriteAtlas::Load(folder.string());
    ASSERT_FALSE(damaged.ok());
    EXPECT_NE(damaged.error().find("icons.json"), std::string::npos);

    Write("icons.json", R"({"scale": 2})");
    auto noSprites = SpriteAtlas::Load(folder.string());
    ASSERT_FALSE(noSprites.ok());
    EXPECT_NE(noSprites.error().find("sprites"), std::string::npos);

    Write("icons.json", R"({"scale": "2", "sprites": {}})");
    // The assignment happens inside EXPECT_NO_THROW, so the variable needs a value first. "not
    // loaded" is a failure too; the text check below tells a real load error from it.
    Result<SpriteAtlas> scaleAsText = Result<SpriteAtlas>::Fail("not loaded");
    EXPECT_NO_THROW(scaleAsText = SpriteAtlas::Load(folder.string()));
    ASSERT_FALSE(scaleAsText.ok());
    EXPECT_NE(scaleAsText.error().find("icons.json: field 'scale' is string, expected a number"), std::string::npos)
        << scaleAsText.error();

    // The JSON is valid now, and an empty sprite list is accepted, so the load gets as far as the
    // picture that is not there.
    Write("icons.json", R"({"scale": 2, "sprites": {}})");
    auto noPicture = SpriteAtlas::Load(folder.string());
    ASSERT_FALSE(noPicture.ok());
    EXPECT_NE(noPicture.error().find("icons.png"), std::string::npos);
}

TEST_F(AtlasFolder, ASizeOnlyLoadPlacesEverySpriteAsTheDecodedOneDoes)
{
    // A 4x2 picture holding a 1x1 and a 3x2 icon, rasterised at twice their authored size.
    static const unsigned char PNG_4X2[] =
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00\x00\x02\x08\x06"
        "\x00\x00\x00\x7f\xa8\x7d\x63\x00\x00\x00\x12\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x19\x33\xa0"
        "\x0b\x00\x00\x0f\x21\x0f\xf1\x04\x37\xc6\x9f\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
    // The length is given because the bytes contain zeros; minus 1 leaves out the terminator that
    // the string literal adds.
    Write("icons.png", std::string(reinterpret_cast<const char*>(PNG_4X2), sizeof(PNG_4X2) - 1));
    Write("icons.json", R"({"scale": 2, "sprites": {"dot": {"x": 0, "y": 0, "w": 1, "h": 1},
                                                      "bar": {"x": 1, "y": 0, "w": 3, "h": 2}}})");
    auto decoded = SpriteAtlas::Load(folder.string(), SpriteAtlas::Pixels::Decoded);
    auto sizeOnly = SpriteAtlas::Load(folder.string(), SpriteAtlas::Pixels::SizeOnly);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    ASSERT_TRUE(sizeOnly.ok()) << sizeOnly.error();
    EXPECT_EQ(decoded.value().texture()->width(), 4);
    // One RGBA pixel at most, where the decoded 4 x 2 picture takes 4 x 2 x 4 = 32 bytes.
    EXPECT_LE(sizeOnly.value().texture()->pixels().size(), 4u) << "no copy of the picture is kept";
    for (const char* name : {"dot", "bar"})
    {
        SCOPED_TRACE(name);
        Sprite a = decoded.value().Get(name);
        Sprite b = sizeOnly.value().Get(name);
        // Two sprites that are both empty would compare equal below, so validity is checked first.
        ASSERT_TRUE(b.isValid());
        EXPECT_FLOAT_EQ(a.uv.x, b.uv.x);
        EXPECT_FLOAT_EQ(a.uv.y, b.uv.y);
        EXPECT_FLOAT_EQ(a.uv.width, b.uv.width);
        EXPECT_FLOAT_EQ(a.uv.height, b.uv.height);
        EXPECT_FLOAT_EQ(a.size.x, b.size.x);
        EXPECT_FLOAT_EQ(a.size.y, b.size.y);
    }

    // icons.json stays good, so the failure has to come from the picture, even though its pixels
    // are not wanted.
    Write("icons.png", "not a picture");
    auto damaged = SpriteAtlas::Load(folder.string(), SpriteAtlas::Pixels::SizeOnly);
    ASSERT_FALSE(damaged.ok());
    EXPECT_NE(damaged.error().find("icons.png"), std::string::npos) << damaged.error();
}

}  // namespace
}  // namespace kb::test
