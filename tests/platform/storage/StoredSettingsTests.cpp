#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/StoredSettings.h"
#include "platform/storage/TempFolder.h"

namespace kb {
namespace {

class StoredSettingsTest : public ::testing::Test
{
protected:
    StoredSettingsTest()
    {
        StoredSettings::SetDirectory(m_folder.path());
        Log::SetStderrEnabled(false);
        m_sink = Log::AddSink([this](Log::Level level, std::string_view, std::string_view message) {
            if (level == Log::Level::Warning)
                warnings.emplace_back(message);
        });
    }
    ~StoredSettingsTest() override
    {
        Log::RemoveSink(m_sink);
        Log::SetStderrEnabled(true);
        AtomicFile::SetFaultHook(nullptr);
        StoredSettings::SetDirectory({});
    }

    std::filesystem::path File() const { return m_folder.path() / "settings.json"; }

    test::TempFolder m_folder;
    std::vector<std::string> warnings;

private:
    int m_sink = 0;
};

TEST_F(StoredSettingsTest, EverySetReachesTheDiskAtOnce)
{
    StoredSettings::SetInt("control", 2);
    StoredSettings::SetFloat("music", 0.25f);
    StoredSettings::SetString("localization", "Türkçe");
    StoredSettings::SetInt("tutorial_menu", 1);
    StoredSettings::DeleteKey("tutorial_menu");

    // A fresh read of the file, as at the next start of the game.
    StoredSettings::Reload();
    EXPECT_EQ(StoredSettings::GetInt("control", 0), 2);
    EXPECT_FLOAT_EQ(StoredSettings::GetFloat("music", 0.5f), 0.25f);
    EXPECT_EQ(StoredSettings::GetString("localization", "English"), "Türkçe");
    EXPECT_FALSE(StoredSettings::HasKey("tutorial_menu"));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(StoredSettingsTest, AbsentKeysAndOtherTypesGiveTheDefault)
{
    StoredSettings::SetString("text", "7");
    StoredSettings::SetFloat("number", 1.5f);
    test::WriteBytes(File(), R"({"text":"7","number":1.5,"big":99999999999,"negative":-3,"flag":true,"nothing":null})");
    StoredSettings::Reload();

    struct Case { const char* name; const char* key; int expected; };
    const Case cases[] = {
        {"absent", "graphic", 2},
        {"text is not an int", "text", 2},
        {"a fraction is not an int", "number", 2},
        {"out of int range", "big", 2},
        {"negative int", "negative", -3},
        {"bool is not an int", "flag", 2},
        {"null is not an int", "nothing", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StoredSettings::GetInt(c.key, 2), c.expected);
    }
    EXPECT_FLOAT_EQ(StoredSettings::GetFloat("negative", 0.5f), -3.0f) << "an int reads as a float";
    EXPECT_FLOAT_EQ(StoredSettings::GetFloat("text", 0.5f), 0.5f);
    EXPECT_EQ(StoredSettings::GetString("number", "none"), "none");
    EXPECT_TRUE(StoredSettings::HasKey("nothing")) << "a key counts as present whatever its value";
}

TEST_F(StoredSettingsTest, DamagedFileIsMovedAsideAndDefaultsApply)
{
    const char* damaged[] = {"{\"control\": 2,", "[1, 2]", "\xff\xfe garbage"};
    for (const char* bytes : damaged)
    {
        SCOPED_TRACE(bytes);
        test::WriteBytes(File(), bytes);
        StoredSettings::Reload();
        warnings.clear();

        EXPECT_EQ(StoredSettings::GetInt("control", 0), 0);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("moved aside as settings.json.damaged-"), std::string::npos) << warnings[0];

        // The game keeps going: the next change writes a fresh, valid file.
        StoredSettings::SetInt("control", 1);
        StoredSettings::Reload();
        EXPECT_EQ(StoredSettings::GetInt("control", 0), 1);
    }
    EXPECT_EQ(m_folder.FilesStartingWith("settings.json.damaged-").size(), 3u);
}

TEST_F(StoredSettingsTest, AFailedWriteKeepsTheOldFileAndTheValueForThisRun)
{
    StoredSettings::SetInt("fx", 1);
    AtomicFile::SetFaultHook([](std::string_view stage) { return stage == "rename"; });
    StoredSettings::SetInt("fx", 4);
    StoredSettings::SetInt("fx", 5);
    AtomicFile::SetFaultHook(nullptr);

    EXPECT_EQ(StoredSettings::GetInt("fx", 0), 5);
    EXPECT_EQ(warnings.size(), 1u) << "one warning for a run of failed writes";
    StoredSettings::Reload();
    EXPECT_EQ(StoredSettings::GetInt("fx", 0), 1);
}

TEST_F(StoredSettingsTest, NonFiniteFloatsAreRefused)
{
    StoredSettings::SetFloat("music", 0.75f);
    StoredSettings::SetFloat("music", std::numeric_limits<float>::quiet_NaN());
    StoredSettings::SetFloat("music", std::numeric_limits<float>::infinity());
    EXPECT_EQ(warnings.size(), 2u);
    StoredSettings::Reload();
    EXPECT_FLOAT_EQ(StoredSettings::GetFloat("music", 0.5f), 0.75f);
}

TEST_F(StoredSettingsTest, InvalidUtf8TextDoesNotStopTheWrite)
{
    StoredSettings::SetString("localization", "bad \xC3 byte");
    StoredSettings::SetInt("control", 1);
    StoredSettings::Reload();
    EXPECT_EQ(StoredSettings::GetInt("control", 0), 1);
    EXPECT_TRUE(StoredSettings::HasKey("localization"));
}

TEST_F(StoredSettingsTest, SetDirectoryCreatesTheFolderOnFirstWrite)
{
    StoredSettings::SetDirectory(m_folder.path() / "cfg" / "kerbside");
    EXPECT_FALSE(StoredSettings::HasKey("control"));
    StoredSettings::SetInt("control", 1);
    EXPECT_TRUE(std::filesystem::exists(m_folder.path() / "cfg" / "kerbside" / "settings.json"));
}

TEST_F(StoredSettingsTest, DeleteAllEmptiesTheFile)
{
    StoredSettings::SetInt("rate", 1);
    StoredSettings::DeleteAll();
    StoredSettings::Reload();
    EXPECT_FALSE(StoredSettings::HasKey("rate"));
}

}  // namespace
}  // namespace kb
