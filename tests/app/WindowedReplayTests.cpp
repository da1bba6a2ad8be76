// A recorded route replayed in a window (the offscreen driver gives a real GL context) drives
// the car exactly as the headless run does: the replay steps fixed frames of the headless
// length whatever the window's own pace, so the controls' ramps, the fixed physics steps and
// the script's actions line up frame for frame.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/GameProcess.h"

namespace kb {
namespace {

struct Replay
{
    const char* name;
    const char* map;
    int level;
    const char* route;
    /// Long enough to pass the stretch where a drifting replay first touched a parked car.
    double seconds;
};

nlohmann::json FinalState(const Replay& replay, const std::string& mode, const std::string& folders)
{
    const char* source = std::getenv("KB_SOURCE_DIR");
    // A fresh install that has seen the tutorial, so Industrial's level is built and not its tour.
    const std::filesystem::path base = testing::TempDir() + folders;
    std::filesystem::remove_all(base.string() + "-data");
    std::filesystem::remove_all(base.string() + "-config");
    std::filesystem::create_directories(base.string() + "-config");
    std::ofstream(base.string() + "-config/settings.json") << R"({"tutorial_game": 1})";
    const std::string arguments = mode + " --scene " + replay.map + " --level " + std::to_string(replay.level) +
                                  " --seconds " + std::to_string(replay.seconds) + " --input " + source +
                                  "/tests/e2e/routes/" + replay.route + " --state-json - --log-level error";
    test::GameProcessResult run = test::RunGameProcess(arguments, "SDL_VIDEODRIVER=offscreen", false, folders);
    EXPECT_EQ(run.status, 0) << arguments;
    if (run.status != 0)
        return {};
    return nlohmann::json::parse(run.out);
}

TEST(WindowedReplay, ARouteEndsOnTheSamePoseInAWindowAsHeadless)
{
    ASSERT_NE(std::getenv("KB_SOURCE_DIR"), nullptr) << "tests run with KB_SOURCE_DIR set to the repository";
    const Replay replays[] = {
        {"NightCity's gated reverse between parked cars", "NightCity", 10, "nightcity_level10.txt", 32.0},
        {"Industrial's first bay", "Industrial", 1, "industrial_level01.txt", 12.0},
    };
    for (const Replay& replay : replays)
    {
        SCOPED_TRACE(replay.name);
        const std::string folders = "kerbside-replay-" + std::to_string(replay.level) + "-" + replay.map;
        nlohmann::json headless = FinalState(replay, "--headless", folders + "-headless");
        nlohmann::json windowed = FinalState(replay, "--width 427 --height 240 --quality low", folders + "-windowed");
        ASSERT_TRUE(headless.contains("car") && windowed.contains("car"));
        EXPECT_EQ(windowed["time"]["frameCount"], headless["time"]["frameCount"]);
        EXPECT_EQ(windowed["level"]["isCarHit"], headless["level"]["isCarHit"]);
        EXPECT_EQ(windowed["level"]["currentFinishIndex"], headless["level"]["currentFinishIndex"]);
        EXPECT_EQ(windowed["input"]["failures"], 0) << "every control of the script was on screen in the window";
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(windowed["car"]["position"][axis].get<double>(), headless["car"]["position"][axis].get<double>(),
                        0.01)
                << "axis " << axis;
        EXPECT_NEAR(windowed["car"]["rotation"][1].get<double>(), headless["car"]["rotation"][1].get<double>(), 0.2);
    }
}

}  // namespace
}  // namespace kb
