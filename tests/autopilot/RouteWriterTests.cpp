/*
 * Checks that driving input can be written out as a script and played back to the same effect.
 * RouteWriter logs what an InputScriptPlayer carries out, turns it into text, and ParseInputScript
 * turns that back into actions for another player. The tests take this in stages: the fields
 * survive the text, the rounded times still fall in their own frames, and a whole run in the game
 * ends at the same spot. The last stage depends on both games starting alike and stepping the same
 * number of frames.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "autopilot/RouteWriter.h"
#include "parking/GameManagers.h"
#include "platform/core/Engine.h"
#include "platform/input/InputScriptPlayer.h"
#include "support/FreshIndustrialGame.h"
#include "support/HeadlessGame.h"
#include "vehicle/RaveltController.h"

namespace kb {
namespace {

using Kind = InputAction::Kind;

// The type of the fourth argument picks the overload: a Vector2 is the finger's offset on the
// control, a Key leads to the version below, which sets the offset to zero.
InputAction Action(double time, Kind kind, std::string control, Vector2 offset, Key key = Key::Unknown,
                   Vector2 delta = {}, float seconds = 0.0f)
{
    InputAction action;
    action.time = time;
    action.kind = kind;
    action.control = std::move(control);
    action.key = key;
    action.dragDelta = delta;
    action.dragSeconds = seconds;
    action.offset = offset;
    return action;
}

InputAction Action(double time, Kind kind, std::string control, Key key = Key::Unknown, Vector2 delta = {},
                   float seconds = 0.0f)
{
    return Action(time, kind, std::move(control), Vector2(0.0f), key, delta, seconds);
}

TEST(RouteWriter, EveryKindOfActionReadsBackAsWritten)
{
    // The values are chosen to be awkward: times with more digits than a millisecond, two drags at
    // the same time whose order must hold, key actions with an empty control name, and offsets
    // with no exact binary form.
    const std::vector<InputAction> actions = {
        Action(0.5, Kind::Press, "gas"),
        Action(0.5166666, Kind::Press, "rightArrow"),
        Action(1.25, Kind::Release, "gas"),
        Action(2.0, Kind::Drag, "gearSelector", Key::Unknown, Vector2(0.0f, -160.0f), 0.3f),
        Action(2.0, Kind::Drag, "gearSelector", Key::Unknown, Vector2(12.5f, 0.1f), 0.05f),
        Action(3.0333333, Kind::Tap, "StartChallenge"),
        Action(4.0, Kind::KeyDown, "", Key::Escape),
        Action(4.1, Kind::KeyUp, "", Key::W),
        Action(4.2, Kind::KeyTap, "", Key::Space),
        Action(4.25, Kind::Press, "steeringWheel", Vector2(54.6f, 0.0f)),
        Action(4.2666666, Kind::Move, "steeringWheel", Vector2(0.05f, -54.6f)),
        Action(4.3, Kind::Move, "steeringWheel", Vector2(-1.0e-3f, 54.61234f)),
        Action(100.9999999, Kind::Release, "rightArrow"),
    };
    auto parsed = ParseInputScript(RouteWriter::ScriptOf(actions, "# a header\n# of two lines"), "written");
    ASSERT_TRUE(parsed) << parsed.error();
    // The counts must match before the loop indexes both lists. An extra action would also show
    // that a header line had been read as input.
    ASSERT_EQ(parsed.value().size(), actions.size());
    for (std::size_t i = 0; i < actions.size(); ++i)
    {
        SCOPED_TRACE(RouteWriter::Line(actions[i]));
        const InputAction& read = parsed.value()[i];
        EXPECT_EQ(read.kind, actions[i].kind);
        EXPECT_EQ(read.control, actions[i].control);
        EXPECT_EQ(read.key, actions[i].key);
        EXPECT_EQ(read.dragDelta, actions[i].dragDelta) << "drags read back to the same float";
        EXPECT_EQ(read.dragSeconds, actions[i].dragSeconds);
        EXPECT_EQ(read.offset, actions[i].offset) << "a finger's place reads back to the same float";
        // Writing rounds the time, so it is compared with the rounded value and not with the
        // original.
        EXPECT_DOUBLE_EQ(read.time, RouteWriter::ScriptTime(actions[i].time));
    }
}

TEST(RouteWriter, EachActionIsReplayedInTheFrameItWasCarriedOutIn)
{
    // The clock as the engine keeps it, a float summed frame by frame, at several frame rates:
    // the written time must be reached in that frame and not in the one before.
    for (float dt : {1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 144.0f, 0.02f})
    {
        SCOPED_TRACE(dt);
        // Below zero, so that the first frame, at time 0, has an earlier moment to be later than.
        float clock = 0.0f, previous = -1.0f;
        // Ten minutes of frames at 60 per second. By then neighbouring floats are about 0.00006 s
        // apart, so the summed clock has drifted from exact multiples of `dt`.
        for (int frame = 0; frame < 60 * 600; ++frame)
        {
            char text[32];
            // Goes through text with three decimals and back, so the loss in printing is tested
            // too. At 60 frames per second the second frame is at 0.016667: 0.017 would be too
            // late for it, while 0.016 falls after frame 0 and in time.
            std::snprintf(text, sizeof text, "%.3f", RouteWriter::ScriptTime(double(clock)));
            const double written = std::strtod(text, nullptr);
            // The player carries out an action once its time <= clock + 1e-6.
            ASSERT_LE(written, double(clock) + 1e-6) << "frame " << frame;
            ASSERT_GT(written, double(previous) + 1e-6) << "frame " << frame << ": the frame before would take it";
            previous = clock;
            clock += dt;
        }
    }
}

/// Industrial level 1 from a fresh save, for a run pressed by hand and its replay.
struct PressedRun
{
    // The manager can be looked up only once the game has been built, and it may be null. Tests
    // check it before calling carAt, which uses it unchecked.
    explicit PressedRun(const std::filesystem::path& folder) : game(test::FreshIndustrialOptions(folder, 1, true))
    {
        manager = ParkingLevelManager::InstanceOf(Enums::GameModes::Industrial);
    }
    Vector3 carAt() const { return manager->level.currentCar->transform().position(); }
    InputScriptPlayer& player() { return *game.engine().GetSystem<InputScriptPlayer>(); }

    test::HeadlessGame game;
    ParkingLevelManager* manager = nullptr;
};

TEST(RouteWriter, AWrittenRunReplaysToTheSamePlace)
{
    // The process id keeps test processes running at the same time out of each other's save
    // folders.
    const auto folder = std::filesystem::temp_directory_path() / ("kerbside-route-writer-" + std::to_string(::getpid()));
    std::string script;
    Vector3 drivenTo{0.0f};
    int frames = 0;
    {
        // The inner scope ends this game before the replay opens its own on the same folder. The
        // script, the end position and the frame count are declared outside to outlive it.
        PressedRun run(folder);
        ASSERT_TRUE(run.game.ok() && run.manager != nullptr);
        // Created before the first input, so that nothing pressed goes unlogged.
        RouteWriter writer(run.player());
        // Odd frames and overlapping presses, as a driver's finger makes them.
        run.game.StepFrames(7);
        run.game.Drag("gearSelector", Vector2(0.0f, -160.0f), 0.3f);
        run.game.StepFrames(31);
        run.game.Press("gas");
        run.game.StepFrames(23);
        run.game.Press("leftArrow");
        run.game.StepFrames(11);
        run.game.Release("leftArrow");
        // No frame passes between this press and the release before it, so the script holds two
        // actions at one time and must keep their order.
        run.game.Press("rightArrow");
        run.game.StepFrames(17);
        run.game.Release("gas");
        run.game.Press("brake");
        run.game.StepFrames(40);
        run.game.Release("rightArrow");
        run.game.Release("brake");
        run.game.StepFrames(5);
        // One drag, four presses and four releases.
        ASSERT_EQ(writer.actions().size(), 9u) << "every press, release and drag was logged once";
        script = writer.Script("# pressed by the test");
        drivenTo = run.carAt();
        // 134 frames, the sum of the steps above; change them together. The drag adds nothing
        // here, so the sum relies on that call stepping no frames itself.
        frames = 7 + 31 + 23 + 11 + 17 + 40 + 5;
        // Without this, a car that stood still in both runs would pass the comparison below.
        ASSERT_GT(Vec::Magnitude(drivenTo - run.manager->level.carPos), 1.0f) << "the presses drove the car";
    }
    auto actions = ParseInputScript(script, "written");
    ASSERT_TRUE(actions) << actions.error();
    PressedRun replay(folder);
    ASSERT_TRUE(replay.game.ok() && replay.manager != nullptr);
    // Set before the first step, so the script's times count from the same start as in the pressed
    // run. The actions are moved out, and `actions` is not to be read afterwards.
    replay.player().SetScript(std::move(actions).value());
    replay.game.StepFrames(frames);
    EXPECT_EQ(replay.carAt(), drivenTo) << "pressed in the same frames, the car drives the same to the bit";
    EXPECT_EQ(replay.game.inputFailures(), 0);
    // With an error code, a failed clean-up is ignored instead of throwing.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace kb
