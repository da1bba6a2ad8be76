/*
 * Checks what reaches a log sink after control characters and invalid UTF-8 have been replaced by
 * visible escapes, and how Excerpt shortens long text. The fixture registers a sink that stores
 * each line as category and message, so a test logs a text and compares the stored line. Excerpt
 * returns its result directly and needs no sink.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace kb {
namespace {

/// Lines as a sink receives them, with stderr quiet.
class LogLines : public ::testing::Test
{
protected:
    LogLines()
    {
        Log::SetStderrEnabled(false);
        // Sinks are registered for the whole process and this one captures the fixture, so the
        // destructor has to remove it: a later log call would otherwise write into a fixture that
        // is gone.
        m_sink = Log::AddSink([this](Log::Level, std::string_view category, std::string_view message) {
            lines.push_back("[" + std::string(category) + "] " + std::string(message));
        });
    }
    ~LogLines() override
    {
        Log::RemoveSink(m_sink);
        Log::SetStderrEnabled(true);
    }
    std::vector<std::string> lines;

private:
    int m_sink = 0;
};

struct EscapeCase
{
    const char* name;
    std::string text;
    std::string written;
};

// The C1 row splits its literal because a hex escape swallows every hex digit after it, so the 31
// would become part of it. The NUL row passes a length of 3, since a string built from the bare
// literal would end at the NUL.
const EscapeCase ESCAPE_CASES[] = {
    {"plain text is untouched", "gd is damaged: bad Base64", "gd is damaged: bad Base64"},
    {"letters of every language are untouched", "Türkçe ₺ ğış", "Türkçe ₺ ğış"},
    {"a newline cannot start a forged line", "x\n[save] all is well", "x\\n[save] all is well"},
    {"a carriage return cannot overwrite the line", "x\rok", "x\\rok"},
    {"a terminal escape is shown, not sent", "\x1b[2Jcleared", "\\x1b[2Jcleared"},
    {"a byte that is not UTF-8", "bad \xff byte", "bad \\xff byte"},
    {"a cut multi-byte character", "cut \xc3", "cut \\xc3"},
    {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
    {"a C1 control in UTF-8", "csi \xc2\x9b" "31m", "csi \\xc2\\x9b31m"},
    {"a NUL", std::string("a\0b", 3), "a\\x00b"},
};

TEST_F(LogLines, ControlCharactersAndNonUtf8BytesAreWrittenAsEscapes)
{
    for (const EscapeCase& c : ESCAPE_CASES)
    {
        SCOPED_TRACE(c.name);
        lines.clear();
        Log::Warning("file", c.text);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "[file] " + c.written);
    }
    lines.clear();
    Log::Warning("cat\negory", "m");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[cat\\negory] m") << "the category is escaped too";
}

TEST(LogExcerpt, LongTextIsCutWithItsSize)
{
    std::string huge(20 * 1024 * 1024, 'x');
    std::string excerpt = Log::Excerpt(huge, 100);
    // Leaves under 40 characters for the note on the size after the 100 kept ones. The size is
    // that of the full text, 20 * 1024 * 1024 = 20971520.
    EXPECT_LT(excerpt.size(), 140u);
    EXPECT_EQ(excerpt.substr(0, 100), std::string(100, 'x'));
    EXPECT_NE(excerpt.find("(20971520 bytes)"), std::string::npos) << excerpt;

    EXPECT_EQ(Log::Excerpt("short\n", 100), "short\\n") << "escaped, whole when short";
    // "ü" is two bytes; a cut in its middle backs off to before it.
    std::string cut = Log::Excerpt("aaaü and more", 4);
    EXPECT_EQ(cut.substr(0, 3), "aaa");
    EXPECT_EQ(cut.find('\xc3'), std::string::npos) << cut;
}

}  // namespace
}  // namespace kb
