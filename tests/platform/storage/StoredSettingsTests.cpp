/*
 * Runs StoredSettings against real files in a temporary folder. A test plants bytes or calls
 * setters, calls Reload so that the values in memory are dropped and the file is read again, then
 * checks the getters, the bytes on disk and the warnings logged on the way. The settings store,
 * the log and the write fault hook are shared by the whole process, so the fixture sets them up
 * before a case and puts them back after it. Failing reads and renames are simulated through the
 * fault hook, which names the stage that is to fail.
 */
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>

#include <unistd.h>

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
    // The sink's lambda captures `this` and appends to `warnings`, so it must not stay registered
    // longer than the fixture lives. It keeps warnings only; messages of other levels are dropped.
    StoredSettingsTest()
    {
        StoredSettings::SetDirectory(m_folder.path());
        Log::SetStderrEnabled(false);
        m_sink = Log::AddSink([this](Log::Level level, std::string_view, std::string_view message) {
            if (level == Log::Level::Warning)
                warnings.emplace_back(message);
        });
    }
    // The body runs before the members are destroyed, so the sink is gone before `warnings` is,
    // and the store has left the folder before `m_folder` deletes it. Clearing the hook here
    // covers a test that ends before its own reset.
    ~StoredSettingsTest() override
    {
        Log::RemoveSink(m_sink);
        Log::SetStderrEnabled(true);
        AtomicFile::SetFaultHook(nullptr);
        StoredSettings::SetDirectory({});
    }

    std::filesystem::path File() const { return m_folder.path() / "settings.json"; }

    test::TempFolder m_folder;
    // Texts of the warnings since the test began or last called clear(), in the order they were
    // logged.
    std::vector<std::string> warnings;

private:
    // The id from AddSink, kept because RemoveSink needs it.
    int m_sink = 0;
};

TEST_F(StoredSettingsTest, EverySetReachesTheDiskAtOnce)
{
    StoredSettings::SetInt("control", 2);
    StoredSettings::SetFloat("music", 0.25f);
    StoredSettings::SetString("localization", "Türkçe");
    // Set and then deleted, so that the HasKey check after the Reload shows that a deletion
    // reaches the file too.
    StoredSettings::SetInt("tutorial_menu", 1);
    StoredSettings::DeleteKey("tutorial_menu");

    // A fresh read of the file, as at the next start of the game.
    StoredSettings::Reload();
    // The defaults passed here differ from the stored values, so a lost key cannot pass for a
    // saved one.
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
    // Replaces the whole file the setters wrote. 99999999999 is above the int maximum of
    // 2147483647, and 1e39 is above the largest float, about 3.4e38, though a double can hold it.
    test::WriteBytes(File(), R"({"text":"7","number":1.5,"big":99999999999,"negative":-3,"flag":true,"nothing":null,"huge":1e39})");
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
    // The default 2 is not the value of any key in the file, so getting 2 means the stored value
    // was turned down. Only "negative" has to be read.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StoredSettings::GetInt(c.key, 2), c.expected);
    }
    EXPECT_FLOAT_EQ(StoredSettings::GetFloat("negative", 0.5f), -3.0f) << "an int reads as a float";
    EXPECT_FLOAT_EQ(StoredSettings::GetFloat("text", 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(StoredSettings::GetFloat("huge", 0.5f), 0.5f) << "beyond float range";
    EXPECT_EQ(StoredSettings::GetString("number", "none"), "none");
    EXPECT_TRUE(StoredSettings::HasKey("nothing")) << "a key counts as present whatever its value";
}

// Wraps the number 1 in `depth` objects, each the only member of the one around it: depth 2 gives
// two opening braces, the 1 and two closing braces. A loop builds it, so a depth of 50,000 costs
// no stack here.
std::string NestedObject(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "{\"\":";
    text += "1";
    return text + std::string(std::size_t(depth), '}');
}

// One unusable file: the bytes to plant and a piece of the warning that must say what is wrong
// with them.
struct DamagedSettings
{
    const char* name;
    std::string bytes;
    const char* problemPart;
};

TEST_F(StoredSettingsTest, DamagedFileIsMovedAsideAndDefaultsApply)
{
    // The last three are well-formed JSON, refused for depth or size alone. The long string holds
    // 300 * 1024 = 307,200 characters.
    const DamagedSettings damaged[] = {
        {"cut off", "{\"control\": 2,", "not valid JSON"},
        {"an array", "[1, 2]", "not an object"},
        {"no text", "\xff\xfe garbage", "not valid JSON"},
        // Written back, these overflowed the stack at every start.
        {"an object nested 50,000 deep", "{\"control\":2,\"x\":" + NestedObject(50000) + "}", "nested more than"},
        {"5,000 nested arrays", "{\"x\":" + std::string(5000, '[') + std::string(5000, ']') + "}", "nested more than"},
        {"far larger than settings", "{\"x\":\"" + std::string(300 * 1024, 'x') + "\"}", "bytes, more than"},
    };
    for (const DamagedSettings& c : damaged)
    {
        SCOPED_TRACE(c.name);
        test::WriteBytes(File(), c.bytes);
        StoredSettings::Reload();
        // Cleared after Reload, yet one warning is expected below: the file is read by the first
        // getter after a Reload, not by Reload itself.
        warnings.clear();

        // The cut-off file does contain "control": 2, but nothing is salvaged from a damaged file,
        // so the default 0 comes back.
        EXPECT_EQ(StoredSettings::GetInt("control", 0), 0);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("moved aside as settings.json.damaged-"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.problemPart), std::string::npos) << warnings[0];

        // The game keeps going: the next change writes a fresh, valid file.
        StoredSettings::SetInt("control", 1);
        StoredSettings::Reload();
        EXPECT_EQ(StoredSettings::GetInt("control", 0), 1);
        // A small size shows that none of the damaged content was carried into the new file.
        EXPECT_LT(std::filesystem::file_size(File()), 64u);
    }
    // One file for each case: the names must differ, or a later damaged file would replace an
    // earlier one.
    EXPECT_EQ(m_folder.FilesStartingWith("settings.json.damaged-").size(), std::size(damaged));
}

TEST_F(StoredSettingsTest, AValueWithinTheBoundsIsWrittenBackCompactly)
{
    // Nested as deep as the bound allows: pretty-printing would grow it with every level.
    const std::string deep = std::string(15, '[') + "1" + std::string(15, ']');
    // The outer object and the 15 arrays make 16 levels together.
    const std::string original = "{\"control\":2,\"deep\":" + deep + "}";
    test::WriteBytes(File(), original);
    StoredSettings::Reload();
    StoredSettings::SetInt("control", 1);

    const std::string written = test::ReadBytes(File());
    // Two keys, each on its own line with a two-space indent and a space after the colon, add 8
    // bytes, and the newline before the closing brace adds one. Indenting all 15 arrays would go
    // far past the 16 allowed.
    EXPECT_LT(written.size(), original.size() + 16) << written;
    EXPECT_NE(written.find(deep), std::string::npos) << "kept as it was";
    EXPECT_NE(written.find("\n  \"control\": 1"), std::string::npos) << "one key per line: " << written;
    EXPECT_TRUE(warnings.empty());
}

TEST_F(StoredSettingsTest, AFileThatCannotBeReadIsLeftAloneAndNotWrittenOver)
{
    const std::string original = R"({"control":2,"savePassword":"hers"})";
    test::WriteBytes(File(), original);
    // Left in place until after the GetInt below, because that call is what reads the file.
    AtomicFile::SetFaultHook([](std::string_view stage) { return stage == "read"; });
    StoredSettings::Reload();
    EXPECT_EQ(StoredSettings::GetInt("control", 7), 7);
    AtomicFile::SetFaultHook(nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Permission denied"), std::string::npos) << "what the system said: " << warnings[0];
    // A file that could not be read may still be intact, so it must not be reported or treated as
    // damaged.
    EXPECT_EQ(warnings[0].find("damaged"), std::string::npos) << warnings[0];

    // The hook is already cleared, so a write could succeed now. It must still not happen: the
    // stored values were never loaded, and a new file would hold "control" alone and lose
    // "savePassword".
    StoredSettings::SetInt("control", 1);
    EXPECT_EQ(StoredSettings::GetInt("control", 0), 1) << "the change holds for this run";
    EXPECT_EQ(test::ReadBytes(File()), original) << "not written over";
    EXPECT_TRUE(m_folder.FilesStartingWith("settings.json.damaged-").empty()) << "not moved aside";
}

TEST_F(StoredSettingsTest, TemporariesOfWritesCutOffByAKillAreRemovedAtTheNextStart)
{
    const int child = test::PidOfAnEndedProcess();
    // A failed fork gives -1, which would put a number in the file name that is no process id.
    ASSERT_GT(child, 0);
    const std::string gone = "settings.json.tmp-" + std::to_string(child);
    // The parent process started this test and stands in for another copy that is still running.
    const std::string running = "settings.json.tmp-" + std::to_string(getppid());
    const std::string other = "settings.json.tmp-backup";
    for (const std::string& name : {gone, running, other})
        test::WriteBytes(m_folder.path() / name, "{\"control\":");
    test::WriteBytes(File(), "{\"control\":2}");

    StoredSettings::Reload();
    EXPECT_EQ(StoredSettings::GetInt("control", 0), 2);
    EXPECT_FALSE(std::filesystem::exists(m_folder.path() / gone)) << "its process is gone";
    EXPECT_TRUE(std::filesystem::exists(m_folder.path() / running)) << "another running copy may still write it";
    EXPECT_TRUE(std::filesystem::exists(m_folder.path() / other)) << "not one of ours";
}

TEST_F(StoredSettingsTest, AFailedWriteKeepsTheOldFileAndTheValueForThisRun)
{
    StoredSettings::SetInt("fx", 1);
    // Fails the step that would put the new file in place of the old one, so the disk keeps 1
    // while 4 and then 5 exist in memory only.
    AtomicFile::SetFaultHook([](std::string_view stage) { return stage == "rename"; });
    StoredSettings::SetInt("fx", 4);
    StoredSettings::SetInt("fx", 5);
    AtomicFile::SetFaultHook(nullptr);

    EXPECT_EQ(StoredSettings::GetInt("fx", 0), 5);
    EXPECT_EQ(warnings.size(), 1u) << "one warning for a run of failed writes";
    // Drops the 5 held in memory; what comes back is the last value written successfully.
    StoredSettings::Reload();
    EXPECT_EQ(StoredSettings::GetInt("fx", 0), 1);
}

TEST_F(StoredSettingsTest, AValueOfTheWrongTypeIsReportedOnceNamingTheFileAndTheKey)
{
    test::WriteBytes(File(), R"({"fx":"loud","graphic":1.5,"savePassword":3,"music":1e39,"big":99999999999})");
    StoredSettings::Reload();
    // Each row makes its own call and checks the default it gets, because the rows use getters of
    // different types.
    const struct
    {
        const char* name;
        std::function<void()> read;
        const char* warningPart;
    } cases[] = {
        {"text for a number", [] { EXPECT_FLOAT_EQ(StoredSettings::GetFloat("fx", 1.0f), 1.0f); }, "fx: is string, expected a number"},
        {"a fraction for a whole number", [] { EXPECT_EQ(StoredSettings::GetInt("graphic", 2), 2); }, "graphic: 1.5 is not a whole number"},
        {"a number for text", [] { EXPECT_EQ(StoredSettings::GetString("savePassword", "pw"), "pw"); }, "savePassword: is number, expected text"},
        {"beyond a float", [] { EXPECT_FLOAT_EQ(StoredSettings::GetFloat("music", 0.5f), 0.5f); }, "music: 1e+39 is beyond float range"},
        {"beyond an int", [] { EXPECT_EQ(StoredSettings::GetInt("big", 0), 0); }, "big: 99999999999 is outside"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        warnings.clear();
        c.read();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("settings.json: "), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.warningPart), std::string::npos) << warnings[0];
        // The same key read again adds no warning. Since the later rows still warn, the limit
        // counts per key and not per file.
        c.read();
        EXPECT_EQ(warnings.size(), 1u) << "a getter called every frame says it once";
    }
}

TEST_F(StoredSettingsTest, NonFiniteFloatsAreRefused)
{
    StoredSettings::SetFloat("music", 0.75f);
    // JSON has no way to write NaN or infinity. Each refused call logs a warning and leaves the
    // earlier 0.75 in the file.
    StoredSettings::SetFloat("music", std::numeric_limits<float>::quiet_NaN());
    StoredSettings::SetFloat("music", std::numeric_limits<float>::infinity());
    EXPECT_EQ(warnings.size(), 2u);
    StoredSettings::Reload();
    EXPECT_FLOAT_EQ(StoredSettings::GetFloat("music", 0.5f), 0.75f);
}

TEST_F(StoredSettingsTest, InvalidUtf8TextDoesNotStopTheWrite)
{
    // 0xC3 opens a two-byte UTF-8 sequence, but a space follows it. The key has to survive along
    // with the others; its exact text is not checked.
    StoredSettings::SetString("localization", "bad \xC3 byte");
    StoredSettings::SetInt("control", 1);
    StoredSettings::Reload();
    EXPECT_EQ(StoredSettings::GetInt("control", 0), 1);
    EXPECT_TRUE(StoredSettings::HasKey("localization"));
}

TEST_F(StoredSettingsTest, SetDirectoryCreatesTheFolderOnFirstWrite)
{
    // Neither "cfg" nor the folder below it exists yet. Reading must cope with that and report no
    // keys, and the first write must create both levels.
    StoredSettings::SetDirectory(m_folder.path() / "cfg" / "kerbside");
    EXPECT_FALSE(StoredSettings::HasKey("control"));
    StoredSettings::SetInt("control", 1);
    EXPECT_TRUE(std::filesystem::exists(m_folder.path() / "cfg" / "kerbside" / "settings.json"));
}

TEST_F(StoredSettingsTest, DeleteAllEmptiesTheFile)
{
    StoredSettings::SetInt("rate", 1);
    StoredSettings::DeleteAll();
    // Without this the check would only show that the values in memory were cleared.
    StoredSettings::Reload();
    EXPECT_FALSE(StoredSettings::HasKey("rate"));
}

}  // namespace
}  // namespace kb
