/*
 * Tests input scripts in two halves. The first feeds text to the parser and checks the actions it
 * yields or the error it reports, down to line number and wording. The second runs a script player
 * inside a test engine: a watcher component writes down the touches seen in each frame, and the
 * tests compare that record frame by frame. Expected times rest on a step of 1/60 s per frame.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/input/InputFrameSystem.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptPlayer.h"
#include "support/EngineFixture.h"

namespace kb {
namespace {

// One malformed script and a fragment its error must contain; the rest of the message is free to
// change.
struct BadLine
{
    const char* name;
    const char* script;
    const char* messagePart;
};

// The 1e39 rows are beyond the largest float, about 3.4e38, yet fit in a double, so they catch a
// parser that reads doubles and narrows them without a check.
const BadLine BAD_LINES[] = {
    {"no time", "press gas", "must start with a time"},
    {"negative time", "-1 press gas", "must start with a time"},
    {"time goes backwards", "2.0 press gas\n1.0 release gas", "time goes backwards"},
    {"missing action", "1.0", "missing action"},
    {"unknown action", "1.0 honk gas", "unknown action 'honk'"},
    {"press without a control", "1.0 press", "exactly one control"},
    {"drag without duration", "1.0 drag gearSelector 0 -120", "takes a control name"},
    {"drag with a word for a number", "1.0 drag gearSelector up -120 0.3", "must be numbers"},
    {"drag farther than a float holds", "1.0 drag gearSelector 0 -1e39 0.3", "must be numbers"},
    {"drag longer than a float holds", "1.0 drag gearSelector 0 -120 1e39", "drag duration"},
    {"press with one offset", "1.0 press steeringWheel 40", "exactly one control"},
    {"press with a word for an offset", "1.0 press steeringWheel left 0", "press offsets must be numbers"},
    {"move without offsets", "1.0 move steeringWheel", "'move' takes a control name, dx and dy"},
    {"move farther than a float holds", "1.0 move steeringWheel 1e39 0", "move offsets must be numbers"},
    {"unknown key", "1.0 key down Hyperspace", "unknown key 'Hyperspace'"},
    {"key without direction", "1.0 key sideways W", "down, up or tap"},
};

TEST(InputScript, MalformedLinesNameTheLineAndTheProblem)
{
    for (const BadLine& c : BAD_LINES)
    {
        SCOPED_TRACE(c.name);
        auto parsed = ParseInputScript(c.script, "route.txt");
        // A fatal check, as error() is read next; the first script wrongly accepted ends the whole
        // test.
        ASSERT_FALSE(parsed.ok());
        EXPECT_NE(parsed.error().find("route.txt:"), std::string::npos) << parsed.error();
        EXPECT_NE(parsed.error().find(c.messagePart), std::string::npos) << parsed.error();
    }
    auto parsed = ParseInputScript("0 press gas\n\n1 release gas\n2 honk", "route.txt");
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().find("route.txt:4:"), std::string::npos) << parsed.error();
}

TEST(InputScript, ParsesEveryActionKind)
{
    // The first action ends in a carriage return and line feed; if the carriage return were kept,
    // its control would not compare equal to "gas" below.
    auto parsed = ParseInputScript("# warm-up\n"
                                   "0.0 press gas\r\n"
                                   "2.5 release gas\n"
                                   "3.0 tap pause\n"
                                   "3.2 drag gearSelector 0 -120 0.3\n"
                                   "4.0 key down Escape\n"
                                   "4.5 key up escape\n"
                                   "5 key tap Space\n"
                                   "6 press steeringWheel 50 -0.5\n"
                                   "6.1 move steeringWheel 35 35\n",
                                   "demo");
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    const auto& a = parsed.value();
    // Ten lines, the first of them a comment, leave nine actions; index 0 is the press at 0.0. The
    // check is fatal because the lines below index up to 8.
    ASSERT_EQ(a.size(), 9u);
    EXPECT_EQ(a[0].offset, Vector2(0.0f)) << "a plain press lands on the centre";
    EXPECT_EQ(a[7].kind, InputAction::Kind::Press);
    EXPECT_EQ(a[7].offset, Vector2(50.0f, -0.5f));
    EXPECT_EQ(a[8].kind, InputAction::Kind::Move);
    EXPECT_EQ(a[8].control, "steeringWheel");
    EXPECT_EQ(a[8].offset, Vector2(35.0f, 35.0f));
    EXPECT_EQ(a[0].kind, InputAction::Kind::Press);
    EXPECT_EQ(a[0].control, "gas");
    EXPECT_EQ(a[3].kind, InputAction::Kind::Drag);
    EXPECT_FLOAT_EQ(a[3].dragDelta.y, -120.0f);
    // 0.3 has no exact binary form, so this comparison allows for rounding; offsets such as 50 and
    // -0.5 are exact and are compared directly.
    EXPECT_FLOAT_EQ(a[3].dragSeconds, 0.3f);
    EXPECT_EQ(a[4].key, Key::Escape);
    EXPECT_EQ(a[5].key, Key::Escape) << "key names are case-insensitive";
    EXPECT_EQ(a[6].kind, InputAction::Kind::KeyTap);
}

// A script that must parse, with the number of actions expected and the control of the first one,
// which shows whether comment text leaked into the name.
struct CommentCase
{
    const char* name;
    const char* script;
    std::size_t actions;
    const char* firstControl;
};

// A # opens a comment only where a word would start, after a space, a tab or at the head of a
// line. In "gas#2" it stands inside a word and stays in the name.
const CommentCase COMMENT_CASES[] = {
    {"comment after an action", "0.0 press gas                 # finger down on \"gas\", held", 1, "gas"},
    {"comment right after the last word", "0.0 press gas #held", 1, "gas"},
    {"comment after a tab", "3.2 drag gearSelector 0 -120 0.3\t# lifted", 1, "gearSelector"},
    {"indented comment line", "   # nothing here\n1 tap pause", 1, "pause"},
    {"a # inside a word is part of the name", "0 press gas#2", 1, "gas#2"},
};

TEST(InputScript, AWordStartingWithHashBeginsAComment)
{
    for (const CommentCase& c : COMMENT_CASES)
    {
        SCOPED_TRACE(c.name);
        auto parsed = ParseInputScript(c.script, "route.txt");
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        ASSERT_EQ(parsed.value().size(), c.actions);
        EXPECT_EQ(parsed.value()[0].control, c.firstControl);
    }
    // The comment removes the action but not the time before it, so this is an error rather than
    // an empty line.
    auto commentedOut = ParseInputScript("1.0 # press gas", "route.txt");
    ASSERT_FALSE(commentedOut.ok()) << "a time with its action commented out";
    EXPECT_NE(commentedOut.error().find("missing action"), std::string::npos) << commentedOut.error();
}

TEST(InputScript, TheReadmeExampleParses)
{
    const char* source = std::getenv("KB_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "tests run with KB_SOURCE_DIR set to the repository";
    // A file that cannot be opened leaves the text empty, and the search for the heading then
    // fails the test.
    std::ifstream readme(std::filesystem::path(source) / "README.md");
    std::stringstream text;
    text << readme.rdbuf();
    const std::string all = text.str();
    // The first fenced block after the input-script heading.
    std::size_t heading = all.find("### Input scripts");
    ASSERT_NE(heading, std::string::npos);
    // The match is four characters long, three backticks and the newline, so the script starts at
    // open + 4 and its length is close - open - 4. An opening fence with a language name after it
    // would not match here.
    std::size_t open = all.find("```\n", heading);
    ASSERT_NE(open, std::string::npos);
    std::size_t close = all.find("```", open + 4);
    ASSERT_NE(close, std::string::npos);
    auto parsed = ParseInputScript(all.substr(open + 4, close - open - 4), "README.md");
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    // The count is tied to the README: adding an action to its example, or removing one, means
    // changing this number too.
    EXPECT_EQ(parsed.value().size(), 7u);
}

TEST(InputScript, AHugeLineIsQuotedCut)
{
    // "1.0 honk " is 9 bytes and the filler 20 × 1024 × 1024 = 20971520, which gives the 20971529
    // bytes expected in the message. The error must state that size while quoting only a short
    // piece of the line.
    std::string script = "1.0 honk " + std::string(20 * 1024 * 1024, 'x');
    auto parsed = ParseInputScript(script, "route.txt");
    ASSERT_FALSE(parsed.ok());
    EXPECT_LT(parsed.error().size(), 400u);
    EXPECT_NE(parsed.error().find("unknown action 'honk'"), std::string::npos) << parsed.error().substr(0, 400);
    EXPECT_NE(parsed.error().find("(20971529 bytes)"), std::string::npos) << parsed.error();
}

TEST(InputScript, AFolderIsNoScript)
{
    auto loaded = LoadInputScript(testing::TempDir());
    ASSERT_FALSE(loaded.ok());
    // This is the system's own text for the error, so the loader has to pass on the reason the
    // read failed.
    EXPECT_NE(loaded.error().find("Is a directory"), std::string::npos) << loaded.error();
}

/// Records what the touches of each frame look like.
class TouchWatcher : public Component
{
public:
    // One entry per Update, empty when nothing touches the screen, so an index in the list is a
    // frame number.
    std::vector<std::string> frames;

protected:
    void Update() override
    {
        std::string frame;
        for (int i = 0; i < Input::touchCount(); ++i)
        {
            const Touch& t = Input::GetTouch(i);
            // Any phase other than these three is written as "held".
            const char* phase = t.phase == TouchPhase::Began ? "began"
                                : t.phase == TouchPhase::Ended ? "ended"
                                : t.phase == TouchPhase::Moved ? "moved"
                                                               : "held";
            // The casts drop fractions, which suits the whole-number positions used here. The
            // space after each touch is part of the strings the tests expect.
            frame += std::string(phase) + "@" + std::to_string(int(t.position.x)) + "," +
                     std::to_string(int(t.position.y)) + " ";
        }
        frames.push_back(frame);
    }
};

class ScriptPlayer : public test::EngineFixture
{
protected:
    // The base SetUp must run first, as the systems are added to its engine. The locator replaces
    // the real lookup of a control's screen position, so no layout or camera is needed.
    void SetUp() override
    {
        EngineFixture::SetUp();
        engine->AddSystem<InputFrameSystem>();
        player = &engine->AddSystem<InputScriptPlayer>();
        // Every control sits at (100, 50) in this test.
        InputScriptPlayer::SetLocator([](const GameObject&) { return std::optional<Vector2>(Vector2(100, 50)); });
        GameObject::Create("gas");
        watcher = &GameObject::Create("watcher").AddComponent<TouchWatcher>();
    }
    void TearDown() override
    {
        // The locator is set through a static call, not on this player, so it is cleared here to
        // keep it from reaching later tests.
        InputScriptPlayer::SetLocator(nullptr);
        EngineFixture::TearDown();
    }
    InputScriptPlayer* player = nullptr;
    TouchWatcher* watcher = nullptr;
};

// Frames 1 to 3 are the hold, 4 the release and 5 is empty. The tap then begins in frame 6 and
// ends in frame 7 without a release call, leaving frame 8 empty.
TEST_F(ScriptPlayer, PressHoldsUntilReleaseAndTapLastsOneFrame)
{
    player->Press("gas");
    RunFrames(3);
    player->Release("gas");
    RunFrames(2);
    player->Tap("gas");
    RunFrames(3);
    EXPECT_EQ(watcher->frames, (std::vector<std::string>{"began@100,50 ", "held@100,50 ", "held@100,50 ",
                                                         "ended@100,50 ", "", "began@100,50 ", "ended@100,50 ", ""}));
}

TEST_F(ScriptPlayer, DragMovesOverItsDurationThenLifts)
{
    // 3/60 s is three frames, so the 60 units are covered in steps of 20: 50, 30, 10, -10. The
    // finger begins one frame before the first step and lifts one frame after the last, where it
    // stopped.
    player->Drag("gas", Vector2(0, -60), 3.0f / 60.0f);
    RunFrames(6);
    EXPECT_EQ(watcher->frames, (std::vector<std::string>{"began@100,50 ", "moved@100,30 ", "moved@100,10 ",
                                                         "moved@100,-10 ", "ended@100,-10 ", ""}));
}

TEST_F(ScriptPlayer, TimedScriptRunsOnTheUnscaledClock)
{
    auto parsed = ParseInputScript("0.5 press gas\n1.0 release gas\n", "t");
    ASSERT_TRUE(parsed.ok());
    player->SetScript(parsed.value());
    // Scale 0 stops scaled time, so the script can only advance on the unscaled clock.
    Time::SetTimeScale(0.0f);
    // 29 frames are 0.483 s, just short of the press at 0.5 s. The 30th frame reaches it, and 30
    // more reach the release at 1.0 s.
    RunFrames(29);
    EXPECT_EQ(watcher->frames.back(), "");
    RunFrames(1);
    EXPECT_EQ(watcher->frames.back(), "began@100,50 ");
    RunFrames(30);
    EXPECT_EQ(watcher->frames.back(), "ended@100,50 ");
    EXPECT_TRUE(player->isScriptFinished());
}

TEST_F(ScriptPlayer, MissingControlsAreCountedNotFatal)
{
    // No object has this name: the press adds to the failure count and makes no touch, and the run
    // goes on.
    player->Press("nowhere");
    RunFrames(1);
    EXPECT_EQ(player->failureCount(), 1);
    EXPECT_EQ(watcher->frames.back(), "");
}

// With the centre at (100, 50), offset (40, 0) presses at (140, 50), (0, -20) moves to (100, 30)
// and (-30, 10) to (70, 60). Were offsets added to the finger's place, the first move would end at
// (140, 30).
TEST_F(ScriptPlayer, AFingerPressedOffTheCentreMovesWhereItIsToldUntilReleased)
{
    player->PressAt("gas", Vector2(40, 0));
    RunFrames(2);
    player->MoveFinger("gas", Vector2(0, -20));
    RunFrames(1);
    player->MoveFinger("gas", Vector2(-30, 10));
    RunFrames(1);
    player->Release("gas");
    RunFrames(1);
    EXPECT_EQ(watcher->frames, (std::vector<std::string>{"began@140,50 ", "held@140,50 ", "moved@100,30 ",
                                                         "moved@70,60 ", "ended@70,60 "}))
        << "offsets are from the control's centre, not from the finger";
    // The finger was lifted above, so this move has nothing to act on and must not start a new
    // touch.
    player->MoveFinger("gas", Vector2(10, 10));
    RunFrames(1);
    EXPECT_EQ(player->failureCount(), 1) << "a move with no finger on the control is counted";
    EXPECT_EQ(watcher->frames.back(), "");
}

TEST_F(ScriptPlayer, KeyTapIsDownForOneFrame)
{
    player->KeyTap(Key::Space);
    RunFrames(1);
    // Input is read after RunFrames returns, so it shows the last frame run: pressed and held in
    // the first, released in the second.
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    RunFrames(1);
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
}

}  // namespace
}  // namespace kb
