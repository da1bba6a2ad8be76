// The free-drive layout file: what the reader refuses, naming the field, and what the layout
// checker rejects in a file that reads.
#include <gtest/gtest.h>

#include "freedrive/FreeLayoutCheck.h"
#include "freedrive/FreeLayouts.h"

namespace kb {
namespace {

// Valid baseline that the case tables below alter by one text replacement at a time, so the
// wording and spacing of a fragment matter as much as its values. The numbers fit together: the
// second piece is 2 high around y = 1, so its top is at 2, and the finish is 3 high around y =
// 3.5, so its underside is also at 2.
const char* const GOOD = R"({
  "markers": [[14,0,-6],[-45,0,45],[50,0,50],[-50,0,-50],[50,0,-45],[0,0,60],[-60,0,-6],[90,0,40],[-90,0,-40]],
  "areas": [{"kind": 0, "title": "t", "description": "d"}, {"kind": 1, "title": "t", "description": "d"},
            {"kind": 2, "title": "t", "description": "d"}],
  "blast": [{"car": {"pos": [0, 0.1, 0]}, "spots": [{"pos": [5, 0, 5]}, {"pos": [6, 0, 5]}]}],
  "checkpoints": [{"car": {"pos": [0, 0.1, 0]}, "spots": [{"pos": [5, 0, 5], "yaw": 90}]}],
  "stunts": [{"car": {"pos": [0, 0.1, 0], "yaw": 90},
              "pieces": [{"pos": [10, 1, 0], "size": [8, 0.4, 10], "yaw": 90, "pitch": 12},
                         {"pos": [25, 1, 0], "size": [20, 2, 8]}],
              "finish": {"pos": [30, 3.5, 0], "size": [10, 3, 8]},
              "falls": [{"pos": [25, 0.6, 7], "size": [20, 1.2, 4]}]}]
})";

// Changes only the first match, so a fragment that occurs twice in the text must be extended until
// it is unique. A missing fragment is reported as a failure but the text still comes back
// unchanged; ASSERT is not possible here because the function returns a value.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // Calling replace with npos as the position would throw and hide the message above.
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Control for the two tests below: since the unaltered text parses and checks without errors, a
// rejection there comes from the replaced fragment.
TEST(FreeLayoutFile, TheGoodFileReadsAndPassesTheCheck)
{
    Result<FreeLayouts> layouts = FreeLayoutFile::Parse(GOOD, "good.json");
    ASSERT_TRUE(layouts) << layouts.error();
    EXPECT_EQ(layouts.value().markers.size(), 9u);
    EXPECT_EQ(layouts.value().stunts[0].pieces[0].pitch, 12.0f);
    EXPECT_EQ(layouts.value().checkpoints[0].spots[0].yaw, 90.0f);
    EXPECT_TRUE(FreeLayoutCheck::Check(layouts.value()).empty());
}

TEST(FreeLayoutFile, ReadingProblemsNameTheFileAndTheField)
{
    const struct
    {
        // Indices in the messages count from 0. The size [20, 2, 8] belongs to the second stunt
        // piece, so the path must read pieces[1].
        std::string from, to, message;
    } cases[] = {
        {R"("markers": [[14,0,-6],)", R"("markers": [[14,0],)", "free.json: markers[0]:"},
        {R"({"kind": 1, "title": "t",)", R"({"kind": "one", "title": "t",)", "free.json: areas[1].kind:"},
        {R"("size": [20, 2, 8])", R"("size": [20, 0, 8])", "free.json: stunts[0].pieces[1].size: sizes must be positive"},
        {R"("finish": {"pos": [30, 3.5, 0], )", R"("finish": {)", "free.json: stunts[0].finish.pos: missing"},
        {R"("checkpoints": [{"car": {"pos": [0, 0.1, 0]}, )", R"("checkpoints": [{)", "free.json: checkpoints[0].car: missing"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        Result<FreeLayouts> layouts = FreeLayoutFile::Parse(Replace(GOOD, c.from, c.to), "free.json");
        ASSERT_FALSE(layouts);
        EXPECT_NE(layouts.error().find(c.message), std::string::npos) << layouts.error();
    }
}

// These edits keep the file readable, so Parse must succeed and the fault must come from Check.
TEST(FreeLayoutCheck, BrokenLayoutsAreRejectedWithTheReason)
{
    const struct
    {
        // The values are chosen to break one limit clearly. Marker 1 moved to (16, 0) is about 6.3
        // m from marker 0 at (14, -6), under the 12 m limit. Raising the finish to y = 6.5 puts
        // its underside at 5, well above the piece's top at 2.
        std::string from, to, message;
    } cases[] = {
        {R"(,[90,0,40],[-90,0,-40]])", "]", "only 7 challenge markers"},
        {"[-45,0,45]", "[16,0,0]", "markers 0 and 1 are closer than 12 m"},
        {"[-45,0,45]", "[34,0,-4]", "marker 1 is within 8 m of the spawn"},
        {R"("spots": [{"pos": [5, 0, 5]}, {"pos": [6, 0, 5]}])", R"("spots": [{"pos": [5, 0, 5]}])",
         "blast layout 0 has 1 barrel spot(s)"},
        {R"("spots": [{"pos": [5, 0, 5], "yaw": 90}])", R"("spots": [])", "checkpoint course 0 has no spots"},
        {R"({"kind": 2, "title")", R"({"kind": 4, "title")", "area template 2 has kind 4"},
        {R"("finish": {"pos": [30, 3.5, 0])", R"("finish": {"pos": [30, 6.5, 0])", "does not stand on a track piece"},
        {R"("pitch": 12)", R"("pitch": 0)", "no ramp leads up"},
        {R"("falls": [{"pos": [25, 0.6, 7])", R"("falls": [{"pos": [0, 0.6, 0])", "fall volume 0 covers the car's start"},
        {R"("falls": [{"pos": [25, 0.6, 7], "size": [20, 1.2, 4]})", R"("falls": [{"pos": [30, 3.5, 0], "size": [4, 1.2, 4]})",
         "fall volume 0 overlaps the finish zone"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        Result<FreeLayouts> layouts = FreeLayoutFile::Parse(Replace(GOOD, c.from, c.to), "free.json");
        ASSERT_TRUE(layouts) << layouts.error();
        const std::vector<std::string> errors = FreeLayoutCheck::Check(layouts.value());
        bool found = false;
        // The whole list is searched, because one edit may break several rules and the expected
        // message need not come first.
        for (const std::string& error : errors)
            found = found || error.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << (errors.empty() ? "no error" : errors.front());
    }
}

}  // namespace
}  // namespace kb
