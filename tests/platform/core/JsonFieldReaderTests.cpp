/*
 * Checks how JSON settings are read into typed variables and how problems are reported as text
 * instead of exceptions. Parse or Load turns text into a Result holding a json value; a
 * JsonFieldReader is then built over that value with a file name and walked with Field,
 * OptionalField and Element. The readers reached this way share the error state of the one they
 * came from, so a test asks only the root reader for ok() and error(). The first problem stays,
 * and it turns later reads into no-ops, so callers can read a whole document and check once at the
 * end.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/JsonFieldReader.h"

namespace kb {
namespace {

using nlohmann::json;

// One read that must fail. The return value of the read is dropped on purpose, since the test
// judges the error that the root reader holds afterwards.
struct BadReadCase
{
    const char* name;
    const char* document;
    std::function<void(const JsonFieldReader&)> read;
    const char* message;  ///< the whole message
};

// Messages are built as file, path, problem. Field adds a name after a dot and Element adds an
// index in brackets, which gives wheels[1].radius; a problem with the document itself has no path
// part, as in "car.json: is array". The row with 18446744073709551615 is there because that value
// fits only an unsigned 64-bit integer: a plain conversion to a signed one would wrap to -1 and
// report the wrong number.
const BadReadCase BAD_READ_CASES[] = {
    {"text for a number", R"({"mass": "heavy"})", [](const JsonFieldReader& r) { float v; r.Field("mass").Number(v); },
     "car.json: mass: is string, expected a number"},
    {"number out of range", R"({"mass": -5})", [](const JsonFieldReader& r) { float v; r.Field("mass").Number(v, 1, 100); },
     "car.json: mass: -5 is outside 1..100"},
    {"number beyond a float", R"({"mass": 1e300})", [](const JsonFieldReader& r) { float v; r.Field("mass").Number(v); },
     "car.json: mass: 1e+300 is too large a number"},
    {"missing field", R"({})", [](const JsonFieldReader& r) { float v; r.Field("mass").Number(v); },
     "car.json: mass: missing"},
    {"field of a number", R"({"body": 3})", [](const JsonFieldReader& r) { float v; r.Field("body").Field("length").Number(v); },
     "car.json: body: is number, expected an object"},
    {"document that is a list", R"([1, 2])", [](const JsonFieldReader& r) { float v; r.Field("mass").Number(v); },
     "car.json: is array, expected an object"},
    {"fraction for a whole number", R"({"gears": 4.5})", [](const JsonFieldReader& r) { int v; r.Field("gears").Int(v, 1, 20); },
     "car.json: gears: 4.5 is not a whole number"},
    {"whole number out of range", R"({"gears": 21})", [](const JsonFieldReader& r) { int v; r.Field("gears").Int(v, 1, 20); },
     "car.json: gears: 21 is outside 1..20"},
    {"whole number beyond 64 bits", R"({"gears": 18446744073709551615})",
     [](const JsonFieldReader& r) { int v; r.Field("gears").Int(v, 1, 20); },
     "car.json: gears: 18446744073709551615 is outside 1..20"},
    {"negative seed", R"({"seed": -4})", [](const JsonFieldReader& r) { std::uint64_t v; r.Field("seed").Unsigned(v); },
     "car.json: seed: -4 is not a whole number >= 0"},
    {"text for a flag", R"({"steer": "yes"})", [](const JsonFieldReader& r) { bool v; r.Field("steer").Bool(v); },
     "car.json: steer: is string, expected true or false"},
    {"empty name", R"({"name": ""})", [](const JsonFieldReader& r) { std::string v; r.Field("name").NonEmptyText(v); },
     "car.json: name: is empty"},
    {"empty list", R"({"wheels": []})", [](const JsonFieldReader& r) { r.Field("wheels").NonEmptyList(); },
     "car.json: wheels: is empty"},
    {"object for a list", R"({"wheels": {}})", [](const JsonFieldReader& r) { r.Field("wheels").List(); },
     "car.json: wheels: is object, expected a list"},
    {"field of a list element", R"({"wheels": [{"radius": 0.3}, {"radius": "big"}]})",
     [](const JsonFieldReader& r) {
         // Element 0 reads 0.3 without trouble and element 1 fails. From then on size() gives 0,
         // so the loop ends by itself and needs no check of its own.
         float v;
         for (std::size_t i = 0; i < r.Field("wheels").size(); ++i)
             r.Field("wheels").Element(i).Field("radius").Number(v);
     },
     "car.json: wheels[1].radius: is string, expected a number"},
    {"two numbers for a position", R"({"pos": [1, 2]})", [](const JsonFieldReader& r) { Vector3 v; r.Field("pos").Vector(v); },
     "car.json: pos: expected three numbers, has 2"},
    {"text inside a position", R"({"pos": [1, "up", 2]})", [](const JsonFieldReader& r) { Vector3 v; r.Field("pos").Vector(v); },
     "car.json: pos: expected three numbers, [1] is string"},
    {"position component out of range", R"({"pos": [1, 20, 2]})",
     [](const JsonFieldReader& r) { Vector3 v; r.Field("pos").Vector(v, -10, 10); },
     "car.json: pos[1]: 20 is outside -10..10"},
    {"unknown choice", R"({"brakeMode": "Hard"})",
     [](const JsonFieldReader& r) { int v; r.Field("brakeMode").Choice(v, {"Slip", "Ratio"}); },
     "car.json: brakeMode: is \"Hard\", expected \"Slip\" or \"Ratio\""},
    {"number for a choice", R"({"mode": 2})",
     [](const JsonFieldReader& r) { int v; r.Field("mode").Choice(v, {"OnUpdate", "OnFixedUpdate", "Disabled"}); },
     "car.json: mode: is 2, expected \"OnUpdate\", \"OnFixedUpdate\" or \"Disabled\""},
    {"caller's own check", R"({"body": {"cabin": 0.9}})",
     [](const JsonFieldReader& r) { r.Field("body").FailField("cabin", "with hood and trunk must not exceed 1"); },
     "car.json: body.cabin: with hood and trunk must not exceed 1"},
};

// Runs each row on a fresh reader, because a reader that has met one problem would keep that
// message for the rows after it.
TEST(JsonFieldReader, BadValuesAreNamedByFileAndFieldPath)
{
    for (const BadReadCase& c : BAD_READ_CASES)
    {
        SCOPED_TRACE(c.name);
        const json document = json::parse(c.document);
        const JsonFieldReader reader(document, "car.json");
        EXPECT_NO_THROW(c.read(reader));
        EXPECT_FALSE(reader.ok());
        // The whole message is compared, not a part of it, so a change of wording or path format
        // in the reader has to be made in the table too.
        EXPECT_EQ(reader.error(), c.message);
        EXPECT_FALSE(reader.status().ok());
    }
}

// A read returns true only when it wrote its target. False can mean either an absent optional
// field or a problem, so code that has to tell the two apart must ask ok().
TEST(JsonFieldReader, AbsentOptionalFieldsKeepTheTargetsDefaults)
{
    // The document holds body.length and an empty flags object; clearance, roundRoof and the whole
    // ratings object are left out, which covers an absent leaf and an absent parent.
    const json document = json::parse(R"({"body": {"length": 4.5}, "flags": {}})");
    const JsonFieldReader reader(document, "car.json");
    float length = 4.2f, clearance = 0.16f, power = 50.0f;
    bool roundRoof = true;
    EXPECT_TRUE(reader.Field("body").Field("length").Number(length));
    EXPECT_FALSE(reader.Field("body").OptionalField("clearance").Number(clearance));
    EXPECT_FALSE(reader.OptionalField("flags").OptionalField("roundRoof").Bool(roundRoof));
    // The fields of an absent optional object are not asked for, required or not.
    EXPECT_FALSE(reader.OptionalField("ratings").Field("power").Number(power));
    // Three of the four reads returned false, yet nothing was wrong: absence of an optional field
    // is not recorded as an error.
    EXPECT_TRUE(reader.ok()) << reader.error();
    EXPECT_FLOAT_EQ(length, 4.5f);
    EXPECT_FLOAT_EQ(clearance, 0.16f);
    EXPECT_FLOAT_EQ(power, 50.0f);
    EXPECT_TRUE(roundRoof);
}

// Both mass and drag hold text where a number is expected. Only mass is reported since it is read
// first, so the order of reads decides which problem a user sees.
TEST(JsonFieldReader, TheFirstProblemIsKeptAndLaterReadsWriteNothing)
{
    const json document = json::parse(R"({"mass": "heavy", "drag": "high", "width": 1.8, "wheels": [1, 2]})");
    const JsonFieldReader reader(document, "car.json");
    float mass = 1200.0f, drag = 0.0f, width = 1.75f;
    EXPECT_FALSE(reader.Field("mass").Number(mass));
    EXPECT_FALSE(reader.Field("drag").Number(drag));
    EXPECT_FALSE(reader.Field("width").Number(width));
    EXPECT_EQ(reader.error(), "car.json: mass: is string, expected a number");
    EXPECT_FLOAT_EQ(width, 1.75f) << "a good value after a problem is not written either";
    // The list really has two elements; the 0 comes from the problem recorded earlier.
    EXPECT_EQ(reader.Field("wheels").size(), 0u) << "loops over elements stop at the first problem";
}

// A part of a document can be stored and read later without its surroundings. The third
// constructor argument is then the path that led to it, and the reader puts it in front of the
// field names: "controller" and "maxSpeedForward" become controller.maxSpeedForward.
TEST(JsonFieldReader, ReadersOfAKeptObjectNameItsPlaceInTheFile)
{
    const json tuning = json::parse(R"({"maxSpeedForward": true})");
    const JsonFieldReader reader(tuning, "assets/cars/car03.json", "controller");
    float speed = 27.78f;
    EXPECT_FALSE(reader.Field("maxSpeedForward").Number(speed));
    EXPECT_EQ(reader.error(), "assets/cars/car03.json: controller.maxSpeedForward: is boolean, expected a number");
}

// A text the parser must refuse, with the piece of the message that shows where it stopped.
struct MalformedTextCase
{
    const char* name;
    const char* text;
    const char* detail;  ///< where or what the parser found
};

const MalformedTextCase MALFORMED_TEXT_CASES[] = {
    {"empty file", "", "line 1, column 1"},
    {"truncated list", R"({"wheels": [)", "line 1, column 13"},
    {"truncated text", R"({"name": "Pip)", "line 1, column 14"},
    {"names without quotes", "{wheels: []}", "line 1, column 2"},
    {"trailing comma", R"({"wheels": [1, 2,]})", "line 1, column 18"},
    {"number beyond a double", R"({"mass": 1e999})", "'1e999' at line 1, column 10"},
    {"number beyond a double on a later line", "{\n  \"wheels\": [\n    -2e500]}", "'-2e500' at line 3, column 5"},
    {"bad escape", R"({"name": "\uZZZZ"})", "line 1, column"},
};

TEST(JsonFieldReader, MalformedTextComesBackAsAMessageNotAnException)
{
    for (const MalformedTextCase& c : MALFORMED_TEXT_CASES)
    {
        SCOPED_TRACE(c.name);
        // Starts out as a success, so the check below that it is not ok also proves that Parse
        // returned and assigned a failure.
        Result<json> parsed = Result<json>::Ok(json());
        EXPECT_NO_THROW(parsed = JsonFieldReader::Parse(c.text, "assets/cars/car03.json"));
        ASSERT_FALSE(parsed.ok());
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix without scanning the rest.
        EXPECT_EQ(parsed.error().rfind("assets/cars/car03.json: not valid JSON: ", 0), 0u) << parsed.error();
        EXPECT_NE(parsed.error().find(c.detail), std::string::npos) << parsed.error();
    }
}

// Apart from their depth or size these texts are well-formed JSON, so a refusal can only come from
// the bounds.
TEST(JsonFieldReader, TextsPastTheNestingAndSizeBoundsAreRefusedBeforeParsing)
{
    const struct
    {
        const char* name;
        std::string text;
        const char* detail;
    } cases[] = {
        {"lists nested 50,000 deep", std::string(50000, '[') + std::string(50000, ']'), "nested more than 64 deep"},
        {"objects nested 65 deep",
         [] {
             // Opens 65 objects, each as the value of "a" in the one around it, puts a 1 in the
             // innermost and closes them all. That is one level more than the 64 allowed.
             std::string text;
             for (int i = 0; i < 65; ++i)
                 text += "{\"a\": ";
             return text + "1" + std::string(65, '}');
         }(),
         "nested more than 64 deep"},
        {"a text of 5 MB", "{\"name\": \"" + std::string(5 << 20, 'x') + "\"}", "bytes"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Result<json> parsed = Result<json>::Ok(json());
        EXPECT_NO_THROW(parsed = JsonFieldReader::Parse(c.text, "assets/cars/car03.json"));
        ASSERT_FALSE(parsed.ok());
        // The output is cut to 200 characters so that a failed check stays readable even if the
        // message were to carry the 5 MB text.
        EXPECT_EQ(parsed.error().rfind("assets/cars/car03.json: ", 0), 0u) << parsed.error().substr(0, 200);
        EXPECT_NE(parsed.error().find(c.detail), std::string::npos) << parsed.error().substr(0, 200);
    }
    // The depth bound is inclusive: 64 levels pass where 65 were refused above.
    EXPECT_TRUE(JsonFieldReader::Parse(std::string(64, '[') + std::string(64, ']'), "a.json").ok()) << "64 deep is ours";
}

TEST(JsonFieldReader, AFilePastTheSizeBoundIsRefusedWithoutReadingIt)
{
    // The file goes in the test's temporary directory, which differs between machines, so the
    // checks below look for the file name and not for the full path.
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "kb-json-reader-huge.json";
    {
        // Writes one byte, moves to offset 5,242,880 and writes another, which makes a file of
        // 5,242,881 bytes without producing its content in memory. The enclosing block closes the
        // stream, so the bytes are on their way to the file before Load opens it.
        std::ofstream out(file, std::ios::binary);
        out << "[";
        out.seekp(std::streamoff(5) << 20);
        out << "]";
    }
    Result<json> loaded = JsonFieldReader::Load(file);
    // Removed before the assertions, because a failing ASSERT leaves the test at once and would
    // leave the large file behind.
    std::filesystem::remove(file);
    ASSERT_FALSE(loaded.ok());
    EXPECT_NE(loaded.error().find("kb-json-reader-huge.json: "), std::string::npos) << loaded.error();
    EXPECT_NE(loaded.error().find("bytes"), std::string::npos) << loaded.error();
}

// Load takes the name in its messages from the path it is given, whereas Parse has to be told one.
TEST(JsonFieldReader, AMissingFileIsNamed)
{
    Result<json> loaded = JsonFieldReader::Load("/nonexistent/kb/car03.json");
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), "/nonexistent/kb/car03.json: cannot open for reading");
}

}  // namespace
}  // namespace kb
