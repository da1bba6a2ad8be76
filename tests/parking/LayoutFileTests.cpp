/*
 * Feeds JSON text to LayoutFile::Parse and the parsed layouts to CheckLayout, and checks the
 * values and messages that come back. The first half pins parse errors, which carry the file name
 * and the path of the field, and then names and defaults. The second half passes well-formed
 * levels through MustParse into CheckLayout. A broken level rule there is an entry in the report's
 * error list and not a failed parse. The report also carries the narrowest gap, which is compared
 * at the end.
 */
#include <gtest/gtest.h>

#include "parking/LayoutCheck.h"
#include "parking/LayoutFile.h"

namespace kb {
namespace {

// `messagePart` may stand anywhere in the error, so a row can give just the part that matters to
// it.
struct BadLayout
{
    const char* name;
    const char* json;
    const char* messagePart;
};

// Several numbers sit just past a type's range. 4294967306 is 2^32 + 10 and would become 10 if cut
// to 32 bits. 18446744073709551626 is 2^64 + 10, too large for a 64-bit integer, so it is read as
// a floating-point number and reported as not whole. 1e400 does not even fit a double, so that
// message gives a line and column instead of a field. 3.5e38 fits a double but is above the
// largest float, about 3.4e38.
const BadLayout BAD_LAYOUTS[] = {
    {"not JSON", "{objects: ", "not valid JSON"},
    {"no object list", R"({"things": []})", "objects: missing"},
    {"unknown type", R"({"objects": [{"type": "tree"}]})", "objects[0].type: unknown type 'tree'"},
    {"position of two numbers", R"({"objects": [{"type": "start", "pos": [1, 2]}]})", "objects[0].pos: expected three numbers"},
    {"unknown prop", R"({"objects": [{"type": "prop", "prop": "piano"}]})", "objects[0].prop: unknown prop kind 'piano'"},
    {"size on a fixed-size prop", R"({"objects": [{"type": "prop", "prop": "cone", "size": [1, 1, 1]}]})",
     "a cone has a fixed size"},
    {"negative parked car", R"({"objects": [{"type": "parkedCar", "car": -1}]})", "objects[0].car"},
    {"nested error", R"({"objects": [{"type": "group", "children": [{"type": "bay", "rot": "north"}]}]})",
     "objects[0].children[0].rot: expected three numbers"},
    {"gate too narrow", R"({"objects": [{"type": "gate", "width": 1}]})", "objects[0].width: 1 is outside 2.5..12"},
    {"truncated file", R"({"objects": [{"type": "start", "pos": [0, 0)", "not valid JSON: "},
    {"document not an object", R"([{"type": "start"}])", "level07.json: is array, expected an object"},
    {"objects not a list", R"({"objects": {"type": "start"}})", "objects: is object, expected a list"},
    {"object not an object", R"({"objects": [3]})", "objects[0]: is number, expected an object"},
    {"missing type", R"({"objects": [{"pos": [0, 0, 0]}]})", "objects[0].type: missing"},
    {"active as text", R"({"objects": [{"type": "bay", "active": "no"}]})", "objects[0].active: is string, expected true or false"},
    {"name as a number", R"({"objects": [{"type": "bay", "name": 4}]})", "objects[0].name: is number, expected text"},
    {"position beyond a float", R"({"objects": [{"type": "bay", "pos": [0, 1e300, 0]}]})", "objects[0].pos[1]: 1e+300 is too large"},
    {"parked car index past the int range", R"({"objects": [{"type": "parkedCar", "car": 4294967306}]})",
     "objects[0].car: 4294967306 is outside 0..2147483647"},
    {"parked car index past any integer", R"({"objects": [{"type": "parkedCar", "car": 18446744073709551626}]})",
     "objects[0].car: 1.8446744073709552e+19 is not a whole number"},
    {"parked car named by a number past the int range", R"({"objects": [{"type": "parkedCar", "name": "4294967306"}]})",
     "objects[0].name: '4294967306' is outside the template indices"},
    {"position past a double", R"({"objects": [{"type": "bay", "pos": [1e400, 0, 0]}]})",
     "number overflow parsing '1e400' at line 1, column 38"},
    {"position just past a float", R"({"objects": [{"type": "bay", "pos": [0, 0, 3.5e38]}]})", "objects[0].pos[2]: 3.5e+38 is too large"},
    {"gate width past a float", R"({"objects": [{"type": "gate", "width": -1e39}]})", "objects[0].width: "},
    {"parked car index as a fraction", R"({"objects": [{"type": "parkedCar", "car": 1.5}]})", "objects[0].car: 1.5 is not a whole number"},
    {"parked car without index or name", R"({"objects": [{"type": "parkedCar"}]})", "objects[0].car: missing"},
    {"prop without kind", R"({"objects": [{"type": "prop"}]})", "objects[0].prop: missing"},
    {"negative wall size", R"({"objects": [{"type": "prop", "prop": "wall", "size": [-1, 2, 0.3]}]})", "objects[0].size: sizes must be positive"},
    {"variant as text", R"({"objects": [{"type": "prop", "prop": "wall", "variant": "b"}]})", "objects[0].variant: is string, expected a whole number"},
    {"children not a list", R"({"objects": [{"type": "group", "children": {}}]})", "objects[0].children: is object, expected a list"},
};

TEST(LayoutFile, ErrorsNameTheFileAndTheField)
{
    for (const BadLayout& c : BAD_LAYOUTS)
    {
        SCOPED_TRACE(c.name);
        // Starts as a failure with a text of its own. If Parse threw, this value would remain, and
        // the search for the file name below would fail too.
        Result<Layout> parsed = Result<Layout>::Fail("not parsed");
        // Bad input has to come back as a failed Result, and an exception must not reach the
        // caller.
        EXPECT_NO_THROW(parsed = LayoutFile::Parse(c.json, "level07.json"));
        // Ends the whole test at the first row that parses, since the lines below read an error
        // that would not be there.
        ASSERT_FALSE(parsed.ok());
        EXPECT_NE(parsed.error().find("level07.json"), std::string::npos) << parsed.error();
        EXPECT_NE(parsed.error().find(c.messagePart), std::string::npos) << parsed.error();
    }
}

// A parked car given by index takes the index as its name, so 2 becomes "2". One given by a name
// that is not a number is accepted without an index and keeps the name.
TEST(LayoutFile, ParkedCarNamesFollowTheIndexOrStayAsWritten)
{
    auto parsed = LayoutFile::Parse(R"({"objects": [{"type": "parkedCar", "car": 2}, {"type": "parkedCar", "name": "car"}]})",
                                    "t.json");
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(parsed.value().objects[0].name, "2");
    EXPECT_EQ(parsed.value().objects[1].name, "car");
}

TEST(LayoutFile, AbsentFieldsKeepTheirDefaults)
{
    auto parsed = LayoutFile::Parse(R"({"objects": [{"type": "gate"}, {"type": "prop", "prop": "wall"},
        {"type": "prop", "prop": "wall", "pos": [1, 2, 3], "rot": [0, 90, 0], "size": [6, 2, 0.3], "variant": 2,
         "active": false, "name": "back"}]})", "t.json");
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    // Compared with a freshly made node instead of written-out numbers, so the test follows when
    // the defaults change.
    const LayoutNode defaults;
    const LayoutNode& gate = parsed.value().objects[0];
    EXPECT_EQ(gate.type, LayoutNode::Type::Gate);
    EXPECT_FLOAT_EQ(gate.gateWidth, defaults.gateWidth);
    EXPECT_TRUE(gate.active);
    EXPECT_EQ(gate.position, defaults.position);
    EXPECT_EQ(gate.rotation, defaults.rotation);
    EXPECT_TRUE(gate.name.empty());
    const LayoutNode& plain = parsed.value().objects[1];
    // A wall without a size takes the default of its prop kind from LevelProps, not the default of
    // LayoutNode.
    EXPECT_EQ(plain.size, LevelProps::DefaultSize(LevelProps::Kind::Wall));
    EXPECT_EQ(plain.variant, 0);
    const LayoutNode& named = parsed.value().objects[2];
    EXPECT_EQ(named.position, Vector3(1, 2, 3));
    EXPECT_EQ(named.rotation, Vector3(0, 90, 0));
    EXPECT_EQ(named.size, Vector3(6, 2, 0.3f));
    EXPECT_EQ(named.variant, 2);
    EXPECT_FALSE(named.active);
    EXPECT_EQ(named.name, "back");
}

// Parses a layout that is expected to be valid. It uses EXPECT because ASSERT cannot be used in a
// function that returns a value. After a failure the caller goes on with an empty layout.
Layout MustParse(const char* json)
{
    auto parsed = LayoutFile::Parse(json, "check.json");
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    return parsed.ok() ? parsed.value() : Layout{};
}

TEST(LayoutCheck, ReportsTheRulesAPlayerWouldHitAndTheNarrowestGap)
{
    // Two templates make 0 and 1 the valid car indices, with one size for each. Both are 1.8 m
    // wide, which gives the half width of 0.9 m used at the end. The other limits keep their
    // defaults.
    LayoutCheckLimits limits;
    limits.parkedCarTemplates = 2;
    limits.parkedCarSizes = {Vector2(1.8f, 4.4f), Vector2(1.8f, 4.4f)};

    struct Case
    {
        const char* name;
        const char* json;
        const char* errorPart;  // null: no error expected
    };
    // The first row must stay the clean level, because the end of the test measures the gap in
    // cases[0]. The start faces +z unless turned, so a wall at negative z is behind it. Turned by
    // 90 degrees it faces +x, which is why that row puts its wall at x = -6 and turns it as well.
    const Case cases[] = {
        {"a clean level", R"({"objects": [{"type": "start", "pos": [0,0,-20]}, {"type": "bay", "pos": [0,0,10]},
                               {"type": "parkedCar", "car": 0, "pos": [3.2,0,10]}]})", nullptr},
        {"two starts", R"({"objects": [{"type": "start"}, {"type": "start", "pos": [10,0,0]}, {"type": "bay", "pos": [0,0,20]}]})",
         "exactly one active start pose, has 2"},
        {"an inactive start does not count", R"({"objects": [{"type": "start", "active": false}, {"type": "bay"}]})",
         "exactly one active start pose, has 0"},
        {"no place", R"({"objects": [{"type": "start"}]})", "at least one active parking place"},
        {"arrows but not one per place", R"({"objects": [{"type": "start"}, {"type": "bay", "pos": [0,0,20]},
                               {"type": "bay", "pos": [10,0,20]}, {"type": "arrow"}]})", "1 guidance arrows for 2 places"},
        {"parked car template out of range", R"({"objects": [{"type": "start"}, {"type": "bay", "pos": [0,0,20]},
                               {"type": "parkedCar", "car": 5, "pos": [20,0,0]}]})", "names template 5 of 2"},
        {"a car in the bay", R"({"objects": [{"type": "start"}, {"type": "bay", "pos": [0,0,20]},
                               {"type": "parkedCar", "car": 1, "pos": [0.5,0,20]}]})", "is blocked by parked car"},
        {"a wall too close to the start", R"({"objects": [{"type": "start"}, {"type": "bay", "pos": [0,0,20]},
                               {"type": "prop", "prop": "wall", "pos": [0,0,-2.95], "size": [6,2,0.3]}]})", "too close to wall"},
        // The chase camera sits 9.8 m behind the start, its sight line rising from 0.2 to 2.4 m.
        {"a wall 4 m behind the start", R"({"objects": [{"type": "start"}, {"type": "bay", "pos": [0,0,20]},
                               {"type": "prop", "prop": "wall", "pos": [0,0,-4], "size": [20,2.2,0.3]}]})",
         "has 3.75 m free behind it for the chase camera before wall"},
        {"a wall behind a turned start", R"({"objects": [{"type": "start", "rot": [0,90,0]}, {"type": "bay", "pos": [0,0,20]},
                               {"type": "prop", "prop": "wall", "pos": [-6,0,0], "rot": [0,90,0], "size": [20,2.2,0.3]}]})",
         "for the chase camera before wall"},
        {"a parked car close behind the start", R"({"objects": [{"type": "start"}, {"type": "bay", "pos": [0,0,20]},
                               {"type": "parkedCar", "car": 0, "pos": [0,0,-6]}]})", "for the chase camera before parked car"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LayoutCheckReport report = CheckLayout(MustParse(c.json), limits);
        if (c.errorPart == nullptr)
        {
            // A clean level must give no errors at all. The first one is printed to show what was
            // wrong.
            EXPECT_TRUE(report.ok()) << (report.errors.empty() ? "" : report.errors[0]);
            continue;
        }
        // One matching error is enough, so a row may break further rules without failing here.
        bool found = false;
        for (const std::string& e : report.errors)
            found |= e.find(c.errorPart) != std::string::npos;
        EXPECT_TRUE(found) << (report.errors.empty() ? "no errors" : report.errors[0]);
    }

    // Clear of the sight line: a wall just beyond the camera, one beside the car's path back, and
    // a kerb-high barrier the line passes over.
    const char* roomy[] = {
        R"({"objects": [{"type": "start"}, {"type": "bay", "pos": [0,0,20]},
                        {"type": "prop", "prop": "wall", "pos": [0,0,-10.2], "size": [20,2.2,0.3]}]})",
        R"({"objects": [{"type": "start"}, {"type": "bay", "pos": [0,0,20]},
                        {"type": "prop", "prop": "wall", "pos": [2,0,-6], "rot": [0,90,0], "size": [8,2.2,0.3]}]})",
        R"({"objects": [{"type": "start"}, {"type": "bay", "pos": [0,0,20]},
                        {"type": "prop", "prop": "wall", "pos": [0,0,-6], "size": [8,0.5,0.3]}]})",
    };
    // The first wall's near face is at 10.05 m, behind the camera at 9.8 m. The second is turned
    // to run along the way back, with its near side 1.85 m off the centre line. The third is 0.5 m
    // high at 6 m, where the sight line has risen to about 0.2 + 2.2 * 6 / 9.8 = 1.55 m.
    for (const char* json : roomy)
    {
        SCOPED_TRACE(json);
        LayoutCheckReport report = CheckLayout(MustParse(json), limits);
        EXPECT_TRUE(report.ok()) << (report.errors.empty() ? "" : report.errors[0]);
    }

    // Bay centre to parked car centre 3.2 m: 3.2 - 1.0 (largest car) - 0.9 = 1.3 m.
    LayoutCheckReport clean = CheckLayout(MustParse(cases[0].json), limits);
    // Bay and parked car share z = 10, so the gap is purely sideways. The car's width is read from
    // the limits, so the expected gap follows a change there.
    EXPECT_NEAR(clean.narrowestClearance, 3.2f - limits.carWidth * 0.5f - 0.9f, 0.01f);
}

}  // namespace
}  // namespace kb
