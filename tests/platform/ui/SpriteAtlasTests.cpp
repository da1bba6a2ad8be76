#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/SpriteAtlas.h"

namespace kb::test {
namespace {

namespace fs = std::filesystem;

class AtlasFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("kb_atlas_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                              "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    void Write(const std::string& name, const std::string& text)
    {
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
    Result<SpriteAtlas> scaleAsText = Result<SpriteAtlas>::Fail("not loaded");
    EXPECT_NO_THROW(scaleAsText = SpriteAtlas::Load(folder.string()));
    ASSERT_FALSE(scaleAsText.ok());
    EXPECT_NE(scaleAsText.error().find("icons.json: field 'scale' is string, expected a number"), std::string::npos)
        << scaleAsText.error();

    Write("icons.json", R"({"scale": 2, "sprites": {}})");
    auto noPicture = SpriteAtlas::Load(folder.string());
    ASSERT_FALSE(noPicture.ok());
    EXPECT_NE(noPicture.error().find("icons.png"), std::string::npos);
}

}  // namespace
}  // namespace kb::test
