/*
 * Tests how a named record is saved and read back: as JSON, encrypted, turned into Base64 and
 * written after a byte order mark through a temporary file and a rename. A read ends as Ok,
 * Missing, Damaged or Unreadable, and the tests fix what each does to the file, the warnings and
 * later writes. The data folder, random source, log sinks and fault hook are process-wide, so the
 * fixture sets them up and puts them back around each test.
 */
#include <cstring>
#include <memory>
#include <set>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/HexBytes.h"
#include "platform/storage/SaveFileStore.h"
#include "platform/storage/TempFolder.h"

namespace kb {
namespace {

// The end-to-end vector of the save format, cross-checked against an independent implementation.
constexpr const char* VECTOR_PASSWORD = "testpassw";
constexpr const char* VECTOR_SALT = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
constexpr const char* VECTOR_IV = "202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f";
// The text is compared after encryption, so key order and the absence of spaces count: one changed
// byte here changes the expected Base64.
constexpr const char* VECTOR_JSON = R"({"carStrings":"10","playerMoney":4000})";
// Decoded, this is the 32-byte salt, the 32-byte IV and then the ciphertext. The 38 bytes of JSON
// are padded to 64, so there are 128 bytes in all, or 172 characters with one pad.
constexpr const char* VECTOR_BASE64 =
    "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+Px6p0uwXLPaKzQFz4ia4Qrwa1Z2l"
    "4GOPFABsSHb7YP1pVqJR6r1nJ96cxU4eo3vEGp5jL1EwqsMOQ3lV2mUJc7o=";

/// A data folder of its own, the default random source restored, and warnings captured.
class SaveFileStoreTest : public ::testing::Test
{
protected:
    SaveFileStoreTest()
    {
        SaveFileStore::SetDataDirectory(m_folder.path());
        Log::SetStderrEnabled(false);
        // The sink holds `this` and is called for each logged message, so it must be removed
        // before the fixture goes. Only warnings are kept, which lets tests count them without
        // minding other levels.
        m_sink = Log::AddSink([this](Log::Level level, std::string_view, std::string_view message) {
            if (level == Log::Level::Warning)
                warnings.emplace_back(message);
        });
    }
    ~SaveFileStoreTest() override
    {
        Log::RemoveSink(m_sink);
        Log::SetStderrEnabled(true);
        // The destructor body runs before the members are destroyed, so the store stops pointing
        // at the temporary folder while that folder still exists.
        SaveFileStore::SetDataDirectory({});
        SaveFileStore::SetRandomSource(nullptr);
        // Tests clear the hook themselves, but a failed ASSERT leaves a test early. Clearing it
        // here keeps injected faults out of the next test.
        AtomicFile::SetFaultHook(nullptr);
    }

    // Makes the next Write repeatable. The first draw gives the salt and every later one the IV,
    // so this has to be called again before another Write that should match the vector.
    static void UseVectorRandomness()
    {
        // Salt first, then IV: the order the writer draws them.
        auto draws = std::make_shared<int>(0);
        // The counter is shared through a pointer because a std::function may be copied, and
        // copies with counters of their own would each start again at the salt.
        SaveFileStore::SetRandomSource([draws](std::span<std::uint8_t> out) {
            std::vector<std::uint8_t> bytes = test::FromHex((*draws)++ == 0 ? VECTOR_SALT : VECTOR_IV);
            // Copies as many bytes as the caller asks for, so a request may not exceed the 32
            // bytes each constant holds.
            std::memcpy(out.data(), bytes.data(), out.size());
            return true;
        });
    }

    std::filesystem::path GdPath() const { return m_folder.path() / "gd"; }

    test::TempFolder m_folder;
    // Encrypted, with this password. The damaged-file table repeats the password as a literal, so
    // the two must be changed together.
    SaveFileOptions options{true, "pinecones"};
    std::vector<std::string> warnings;

private:
    int m_sink = 0;
};

TEST_F(SaveFileStoreTest, EncodeMatchesTheEndToEndVector)
{
    auto salt = test::ArrayFromHex<SaveFileStore::Salt>(VECTOR_SALT);
    auto iv = test::ArrayFromHex<SaveFileStore::Iv>(VECTOR_IV);
    EXPECT_EQ(SaveFileStore::EncodeText(VECTOR_JSON, VECTOR_PASSWORD, salt, iv), VECTOR_BASE64);
    // Decoding is given no salt or IV, because it reads both from the front of the text.
    Result<std::string> json = SaveFileStore::DecodeText(VECTOR_BASE64, VECTOR_PASSWORD);
    ASSERT_TRUE(json.ok()) << json.error();
    EXPECT_EQ(json.value(), VECTOR_JSON);
}

TEST_F(SaveFileStoreTest, WriterProducesTheVectorFileWithBom)
{
    UseVectorRandomness();
    // An ordered_json keeps its keys in the order given, and that order must match VECTOR_JSON for
    // the encrypted bytes to agree.
    nlohmann::ordered_json record = {{"carStrings", "10"}, {"playerMoney", 4000}};
    ASSERT_TRUE(SaveFileStore::Write("gd", record, {true, VECTOR_PASSWORD}).ok());
    EXPECT_EQ(test::ReadBytes(GdPath()), std::string("\xEF\xBB\xBF") + VECTOR_BASE64);

    SaveFileStore::ReadResult read = SaveFileStore::Read("gd", {true, VECTOR_PASSWORD});
    ASSERT_EQ(read.status, SaveFileStore::ReadStatus::Ok);
    EXPECT_EQ(read.record, record);
}

TEST_F(SaveFileStoreTest, ReadsAFileWithoutTheBom)
{
    test::WriteBytes(GdPath(), VECTOR_BASE64);
    SaveFileStore::ReadResult read = SaveFileStore::Read("gd", {true, VECTOR_PASSWORD});
    ASSERT_EQ(read.status, SaveFileStore::ReadStatus::Ok);
    EXPECT_EQ(read.record["playerMoney"], 4000);
}

TEST_F(SaveFileStoreTest, EachWriteOfTheSameRecordDiffersAndReadsBackEqual)
{
    nlohmann::ordered_json record = {{"carStrings", "0011"}, {"playerMoney", 12345}, {"isUnlockedNightCity", true}};
    std::vector<std::string> texts;
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(SaveFileStore::Write("gd", record, options).ok());
        texts.push_back(test::ReadBytes(GdPath()));
        SaveFileStore::ReadResult read = SaveFileStore::Read("gd", options);
        ASSERT_EQ(read.status, SaveFileStore::ReadStatus::Ok);
        EXPECT_EQ(read.record, record);
    }
    // The record and password stay the same, so only a fresh salt and IV for each write can make
    // these texts differ.
    EXPECT_NE(texts[0], texts[1]);
    EXPECT_NE(texts[1], texts[2]);
    EXPECT_NE(texts[0], texts[2]);
}

TEST_F(SaveFileStoreTest, MissingFileIsANewPlayerAndCreatesNothing)
{
    SaveFileStore::ReadResult read = SaveFileStore::Read("gd", options);
    EXPECT_EQ(read.status, SaveFileStore::ReadStatus::Missing);
    EXPECT_TRUE(m_folder.FilesStartingWith("gd").empty());
    // A first start is a normal state, so it must not log a warning as a damaged file does.
    EXPECT_TRUE(warnings.empty());
}

TEST_F(SaveFileStoreTest, WriteCreatesTheDataFolder)
{
    SaveFileStore::SetDataDirectory(m_folder.path() / "deeper" / "kerbside");
    ASSERT_TRUE(SaveFileStore::Write("gd", {{"playerMoney", 1}}, options).ok());
    EXPECT_TRUE(std::filesystem::exists(m_folder.path() / "deeper" / "kerbside" / "gd"));
}

// `damage` receives the whole good file, byte order mark included, and returns the bytes to store
// in its place.
struct DamagedCase
{
    const char* name;
    std::function<std::string(const std::string& good)> damage;
    const char* problemPart;
};

// Builds a complete file as the writer would, but under any password and with any text, even text
// that is not JSON. The fixed salt and IV give the same bytes on every run.
std::string EncodeWithPassword(std::string_view json, std::string_view password)
{
    SaveFileStore::Salt salt{};
    SaveFileStore::Iv iv{};
    salt[0] = 9;
    return std::string(SaveFileStore::BOM) + SaveFileStore::EncodeText(json, password, salt, iv);
}

// The good file is 3 bytes of byte order mark and 172 Base64 characters. Cutting 5 leaves 167, not
// a multiple of 4. Keeping 20 groups leaves 60 bytes, fewer than the 64 that salt and IV need.
const DamagedCase DAMAGED_CASES[] = {
    {"last characters cut off", [](const std::string& good) { return good.substr(0, good.size() - 5); },
     "multiple of 4"},
    {"truncated to whole Base64 groups",
     [](const std::string& good) { return good.substr(0, 3 + 4 * 20); }, "too short"},
    {"not Base64 at all", [](const std::string&) { return std::string("{\"playerMoney\":999999}"); },
     "bad Base64 at offset 0"},
    {"empty file", [](const std::string&) { return std::string(); }, "too short"},
    {"flipped ciphertext byte",
     [](const std::string& good) {
         std::string bad = good;
         // Ten characters from the end lies inside the last ciphertext block, so decryption
         // garbles the block that holds the padding. Choosing between 'A' and 'B' makes sure the
         // character really changes.
         bad[bad.size() - 10] = bad[bad.size() - 10] == 'A' ? 'B' : 'A';
         return bad;
     },
     "decrypt"},
    {"wrong password", [](const std::string&) { return EncodeWithPassword(R"({"playerMoney":5})", "othername"); },
     ""},
    {"right password, JSON not an object",
     [](const std::string&) { return EncodeWithPassword("[1,2,3]", "pinecones"); }, "not an object"},
    {"right password, not JSON", [](const std::string&) { return EncodeWithPassword("playerMoney=5", "pinecones"); },
     "not valid JSON"},
};

TEST_F(SaveFileStoreTest, DamagedFilesAreMovedAsideAndReadAsMissing)
{
    // A fixed salt and IV: a flipped ciphertext byte fails the padding check for most of them,
    // but not for all, so random ones would make the case fail now and then.
    UseVectorRandomness();
    ASSERT_TRUE(SaveFileStore::Write("gd", {{"carStrings", "1111"}, {"playerMoney", 4000}}, options).ok());
    const std::string good = test::ReadBytes(GdPath());
    for (const DamagedCase& c : DAMAGED_CASES)
    {
        SCOPED_TRACE(c.name);
        const std::string bad = c.damage(good);
        test::WriteBytes(GdPath(), bad);
        warnings.clear();
        // Copies set aside by earlier rows stay in the folder, so the check below compares with
        // this count instead of expecting exactly one.
        std::size_t asideBefore = m_folder.FilesStartingWith("gd.damaged-").size();

        SaveFileStore::ReadResult read = SaveFileStore::Read("gd", options);

        EXPECT_EQ(read.status, SaveFileStore::ReadStatus::Damaged);
        EXPECT_NE(read.problem.find(c.problemPart), std::string::npos) << read.problem;
        EXPECT_FALSE(std::filesystem::exists(GdPath()));
        ASSERT_FALSE(read.movedAsideTo.empty());
        EXPECT_EQ(test::ReadBytes(read.movedAsideTo), bad) << "the damaged file is kept as it was";
        EXPECT_EQ(m_folder.FilesStartingWith("gd.damaged-").size(), asideBefore + 1) << "never overwritten";
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(read.movedAsideTo.filename().string()), std::string::npos) << warnings[0];
        EXPECT_EQ(warnings[0].find("pinecones"), std::string::npos) << "the password is never logged";
        // With the damaged file out of the way, the next read finds none. The damage is reported
        // once and not at each start.
        EXPECT_EQ(SaveFileStore::Read("gd", options).status, SaveFileStore::ReadStatus::Missing);
    }
}

TEST_F(SaveFileStoreTest, AnOversizedFileIsDamagedWithoutBeingDecoded)
{
    // 'A' is in the Base64 alphabet, so no bad character can be the reason for refusal, and the
    // problem text has to speak of the size.
    test::WriteBytes(GdPath(), std::string(SaveFileStore::MAX_FILE_BYTES + 4, 'A'));
    SaveFileStore::ReadResult read = SaveFileStore::Read("gd", options);
    EXPECT_EQ(read.status, SaveFileStore::ReadStatus::Damaged);
    EXPECT_NE(read.problem.find("larger"), std::string::npos);
}

TEST_F(SaveFileStoreTest, AWriteInterruptedBeforeTheRenameLeavesTheOldFileReadable)
{
    nlohmann::ordered_json oldRecord = {{"playerMoney", 100}};
    ASSERT_TRUE(SaveFileStore::Write("gd", oldRecord, options).ok());
    const std::string oldBytes = test::ReadBytes(GdPath());

    for (const char* stage : {"write", "sync", "rename"})
    {
        SCOPED_TRACE(stage);
        // Returning true makes the named stage fail. The comparison is by content, since a
        // string_view is compared with the text and not with its address.
        AtomicFile::SetFaultHook([stage](std::string_view at) { return at == stage; });
        EXPECT_FALSE(SaveFileStore::Write("gd", {{"playerMoney", 999}}, options).ok());
        // Reading passes through the same hook, under the stage "read", so it is cleared before
        // the old file is checked.
        AtomicFile::SetFaultHook(nullptr);
        EXPECT_EQ(test::ReadBytes(GdPath()), oldBytes);
        EXPECT_EQ(SaveFileStore::Read("gd", options).record, oldRecord);
        EXPECT_TRUE(m_folder.FilesStartingWith("gd.tmp-").empty()) << "no temporary file left behind";
    }
}

TEST_F(SaveFileStoreTest, AStaleTemporaryFromACrashDoesNotDisturbReading)
{
    ASSERT_TRUE(SaveFileStore::Write("gd", {{"playerMoney", 7}}, options).ok());
    // A crash between creating the temporary and the rename leaves a partial temporary file.
    test::WriteBytes(m_folder.path() / "gd.tmp-1", "\xEF\xBB\xBF" "AAAA");
    EXPECT_EQ(SaveFileStore::Read("gd", options).record["playerMoney"], 7);
    // A leftover temporary must not block a later save either, so a new write has to succeed with
    // it still there.
    ASSERT_TRUE(SaveFileStore::Write("gd", {{"playerMoney", 8}}, options).ok());
    EXPECT_EQ(SaveFileStore::Read("gd", options).record["playerMoney"], 8);
}

TEST_F(SaveFileStoreTest, TemporariesOfASaveCutOffByAKillAreRemovedAtTheNextRead)
{
    ASSERT_TRUE(SaveFileStore::Write("gd", {{"playerMoney", 7}}, options).ok());
    const int child = test::PidOfAnEndedProcess();
    ASSERT_GT(child, 0);
    const std::string gone = "gd.tmp-" + std::to_string(child);
    // The number in a temporary's name is the id of the process writing it. The parent of this
    // test serves as a process that is surely still running.
    const std::string running = "gd.tmp-" + std::to_string(getppid());
    // The literal is in two parts because a hex escape takes in all hex digits that follow, and
    // 'A' is one of them.
    test::WriteBytes(m_folder.path() / gone, "\xEF\xBB\xBF" "AAAA");
    test::WriteBytes(m_folder.path() / running, "\xEF\xBB\xBF" "AAAA");

    // The clean-up is part of Read, so this call has to come before the two checks on the
    // temporaries.
    EXPECT_EQ(SaveFileStore::Read("gd", options).record["playerMoney"], 7);
    EXPECT_FALSE(std::filesystem::exists(m_folder.path() / gone)) << "its process is gone";
    EXPECT_TRUE(std::filesystem::exists(m_folder.path() / running)) << "another running copy may still write it";
}

TEST_F(SaveFileStoreTest, ARecordOpensWithThePasswordItWasLastWrittenWith)
{
    ASSERT_TRUE(SaveFileStore::Write("gd", {{"playerMoney", 321}}, {true, "first"}).ok());
    // The password given here is the wrong one. The file opens because the one it was written with
    // is kept in a file beside it, and reading leaves that file unchanged.
    SaveFileStore::ReadResult read = SaveFileStore::Read("gd", {true, "second"});
    ASSERT_EQ(read.status, SaveFileStore::ReadStatus::Ok) << read.problem;
    EXPECT_EQ(read.record["playerMoney"], 321);
    EXPECT_EQ(test::ReadBytes(SaveFileStore::PasswordPathOf("gd")), "first");

    // The next write uses the given password, and is remembered with it.
    ASSERT_TRUE(SaveFileStore::Write("gd", {{"playerMoney", 322}}, {true, "second"}).ok());
    EXPECT_EQ(test::ReadBytes(SaveFileStore::PasswordPathOf("gd")), "second");
    // With the remembered password deleted, only the given one is left to try. This proves that
    // the record itself was encrypted with "second", not just noted so.
    std::filesystem::remove(SaveFileStore::PasswordPathOf("gd"));
    EXPECT_EQ(SaveFileStore::Read("gd", {true, "second"}).record["playerMoney"], 322);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(SaveFileStoreTest, TheFallbackPasswordsAreTriedBeforeTheFileIsDamaged)
{
    // A file from before a password was set: written with the default one, nothing kept beside it.
    test::WriteBytes(GdPath(), EncodeWithPassword(R"({"playerMoney":55})", "default"));
    SaveFileStore::ReadResult read = SaveFileStore::Read("gd", {true, "custom", {"default"}});
    ASSERT_EQ(read.status, SaveFileStore::ReadStatus::Ok) << read.problem;
    EXPECT_EQ(read.record["playerMoney"], 55);

    // The read that succeeded through "default" did not rewrite the file or remember that
    // password, so a list without it fails on the same bytes.
    read = SaveFileStore::Read("gd", {true, "custom", {"another"}});
    EXPECT_EQ(read.status, SaveFileStore::ReadStatus::Damaged) << "no known password opens it";
}

TEST_F(SaveFileStoreTest, AFileTheSystemWillNotLetUsReadIsLeftAloneAndNotSavedOver)
{
    ASSERT_TRUE(SaveFileStore::Write("gd", {{"playerMoney", 9000}}, options).ok());
    const std::string before = test::ReadBytes(GdPath());
    // Failing the "read" stage stands in for a file that exists but cannot be opened, without
    // changing real permissions.
    AtomicFile::SetFaultHook([](std::string_view stage) { return stage == "read"; });
    SaveFileStore::ReadResult read = SaveFileStore::Read("gd", options);
    AtomicFile::SetFaultHook(nullptr);

    EXPECT_EQ(read.status, SaveFileStore::ReadStatus::Unreadable);
    EXPECT_NE(read.problem.find("Permission denied"), std::string::npos) << "what the system said: " << read.problem;
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].find("damaged"), std::string::npos) << warnings[0];
    EXPECT_TRUE(m_folder.FilesStartingWith("gd.damaged-").empty()) << "not moved aside";

    // The hook is already cleared, so the write itself could succeed. It is refused because the
    // last read ended as Unreadable, and a game that started without its record would otherwise
    // replace it with a new one.
    EXPECT_FALSE(SaveFileStore::Write("gd", {{"playerMoney", 4000}}, options).ok()) << "a new player's record";
    EXPECT_EQ(test::ReadBytes(GdPath()), before) << "not saved over";

    // Once the file reads again, it is the player's record and saves go on.
    EXPECT_EQ(SaveFileStore::Read("gd", options).record["playerMoney"], 9000);
    // Allowed again because the read just above opened the file, which lifts the refusal.
    EXPECT_TRUE(SaveFileStore::Write("gd", {{"playerMoney", 9001}}, options).ok());
}

TEST_F(SaveFileStoreTest, NoRandomnessMeansNoWrite)
{
    ASSERT_TRUE(SaveFileStore::Write("gd", {{"playerMoney", 7}}, options).ok());
    const std::string before = test::ReadBytes(GdPath());
    // Returning false reports that no random bytes could be had. The write must then fail before
    // it touches the file, instead of encrypting with a salt or IV that was never filled.
    SaveFileStore::SetRandomSource([](std::span<std::uint8_t>) { return false; });
    EXPECT_FALSE(SaveFileStore::Write("gd", {{"playerMoney", 8}}, options).ok());
    EXPECT_EQ(test::ReadBytes(GdPath()), before);
}

TEST_F(SaveFileStoreTest, PlainModeKeepsReadableJson)
{
    SaveFileOptions plain{false, ""};
    ASSERT_TRUE(SaveFileStore::Write("gd", {{"playerMoney", 5}}, plain).ok());
    // Plain mode drops encryption and Base64 but keeps the byte order mark, and the JSON is
    // written without spaces.
    EXPECT_EQ(test::ReadBytes(GdPath()), "\xEF\xBB\xBF{\"playerMoney\":5}");
    EXPECT_EQ(SaveFileStore::Read("gd", plain).record["playerMoney"], 5);
}

TEST_F(SaveFileStoreTest, RepeatedDamageKeepsEveryDamagedCopy)
{
    for (int i = 0; i < 3; ++i)
    {
        // Each round writes different text, so the set below holds three entries only if no copy
        // set aside has replaced another.
        test::WriteBytes(GdPath(), "garbage " + std::to_string(i));
        EXPECT_EQ(SaveFileStore::Read("gd", options).status, SaveFileStore::ReadStatus::Damaged);
    }
    std::vector<std::string> aside = m_folder.FilesStartingWith("gd.damaged-");
    ASSERT_EQ(aside.size(), 3u);
    std::set<std::string> contents;
    for (const std::string& name : aside)
        contents.insert(test::ReadBytes(m_folder.path() / name));
    EXPECT_EQ(contents.size(), 3u);
}

}  // namespace
}  // namespace kb
