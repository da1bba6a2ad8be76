/*
 * Checks that a text's size and bracket depth are bounded without needing the text to be valid
 * JSON: even a run of spaces passes when it is short enough. A table feeds CheckJsonBounds texts
 * on both sides of small bounds, and a last test uses the default bounds. A refusal comes back as
 * a Status whose message gives the place or size that broke the bound.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/core/JsonBounds.h"

namespace kb {
namespace {

std::string Nested(int depth, char open = '[', char close = ']')
{
    return std::string(std::size_t(depth), open) + std::string(std::size_t(depth), close);
}

struct BoundsCase
{
    const char* name;
    std::string text;
    bool isAccepted;
    const char* problemPart;
};

TEST(JsonBounds, DepthAndSizeAreBoundedBeforeParsing)
{
    const JsonBounds bounds{1000, 4};
    // Square and curly brackets outside strings share one depth. In the sibling row the depth goes
    // from 1 to 4, back to 1 and up to 4 again, so what counts is how many are open at once, not
    // the 7 opened in all.
    const BoundsCase cases[] = {
        {"flat object", R"({"control":2,"music":0.5})", true, ""},
        {"exactly at the depth bound", Nested(4), true, ""},
        {"one past the depth bound", Nested(5), false, "nested more than 4 deep at byte 4"},
        {"objects count like arrays", "{\"a\":{\"b\":{\"c\":{\"d\":{}}}}}", false, "more than 4 deep"},
        {"brackets inside a string do not count", R"({"name":"[[[[[[[[{{{{{"})", true, ""},
        {"an escaped quote does not end the string", R"({"name":"\"[[[[[[[[[["})", true, ""},
        {"an escaped backslash ends before the quote", "{\"a\":\"\\\\\",\"b\":[[[[[]]]]]}", false, "more than 4"},
        {"exactly at the size bound", std::string(1000, ' '), true, ""},
        {"one past the size bound", std::string(1001, ' '), false, "1001 bytes, more than the 1000"},
        {"deep siblings stay shallow", "[" + Nested(3) + "," + Nested(3) + "]", true, ""},
    };
    for (const BoundsCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Status checked = CheckJsonBounds(c.text, bounds);
        EXPECT_EQ(checked.ok(), c.isAccepted) << checked.error();
        EXPECT_NE(checked.error().find(c.problemPart), std::string::npos) << checked.error();
    }
}

TEST(JsonBounds, FiftyThousandDeepIsRefusedAtTheFirstBytePastTheBound)
{
    // Offsets start at 0, so with a default depth of 64 it is the 65th brace, at byte 64, that is
    // refused.
    Status checked = CheckJsonBounds(Nested(50000, '{', '}'));
    ASSERT_FALSE(checked.ok());
    EXPECT_NE(checked.error().find("at byte 64"), std::string::npos) << checked.error();
}

}  // namespace
}  // namespace kb
