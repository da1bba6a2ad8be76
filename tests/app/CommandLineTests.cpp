/*
 * Checks the game's command line from outside: most tests start the real binary, then compare its
 * exit status and, where a run should succeed, the JSON state it prints. Bad requests must end
 * with status 2, which tells a refusal from a crash. The last test steps a scene through the
 * headless harness instead.
 */
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/GameProcess.h"
#include "support/HeadlessGame.h"

namespace kb {
namespace {

using RunResult = test::GameProcessResult;

// The defaults apply: standard error is dropped, and these runs share one data and one config
// folder under the temp directory.
RunResult RunKerbside(const std::string& arguments) { return test::RunGameProcess(arguments); }

TEST(CommandLine, HeadlessCoreTestRunsTwoSecondsOfFrames)
{
    // The dash sends the state to standard output, which is parsed whole, so any other text
    // printed there would break the parse.
    RunResult r = RunKerbside("--headless --scene CoreTest --seconds 2 --state-json - --log-level error");
    ASSERT_EQ(r.status, 0);
    nlohmann::json state = nlohmann::json::parse(r.out);
    // Two seconds at 60 frames per second.
    EXPECT_EQ(state["time"]["frameCount"], 120);
    EXPECT_EQ(state["scene"]["name"], "CoreTest");
    EXPECT_NEAR(state["time"]["gameTime"].get<double>(), 2.0, 1e-4);
    EXPECT_EQ(state["progress"]["coins"], 4000) << "a new player, as the services exist in every scene";
}

struct FailingRun
{
    const char* name;
    std::string arguments;
};

TEST(CommandLine, BadRequestsExitWithStatusTwo)
{
    std::string missingScript = "--headless --scene CoreTest --frames 1 --input /nonexistent/route.txt";
    // Level 26 is one past the last. 4294967306 is 2^32 + 10: cut to 32 bits it would become 10, a
    // level that exists, so it shows the range is checked before any narrowing.
    const FailingRun cases[] = {
        {"unknown scene", "--headless --scene Atlantis --frames 1"},
        {"unknown flag", "--headless --turbo"},
        {"bad number", "--headless --frames many"},
        {"frame delta out of range", "--headless --frame-dt 5"},
        {"missing input script", missingScript},
        {"input script that is a folder", "--headless --scene CoreTest --frames 1 --input " + testing::TempDir()},
        {"level past the map's last", "--headless --scene Industrial --level 26 --frames 1"},
        {"level 0", "--headless --scene Industrial --level 0 --frames 1"},
        {"level past the start scene's map", "--headless --level 26 --frames 1"},
        {"level far past int", "--headless --scene Industrial --level 4294967306 --frames 1"},
        {"level that is no number", "--headless --scene Industrial --level 3x --frames 1"},
        {"level for a scene that is no parking map", "--headless --scene CoreTest --level 2 --frames 1"},
    };
    for (const FailingRun& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunKerbside(c.arguments).status, 2);
    }
}

// The accepted side of the limit whose refused side, 26, is among the bad requests above.
TEST(CommandLine, TheMapsLastLevelIsAccepted)
{
    RunResult r = RunKerbside("--headless --scene Industrial --level 25 --frames 2 --state-json - --log-level error");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(nlohmann::json::parse(r.out)["level"]["level"], 25);
}

TEST(CommandLine, MalformedInputScriptExitsWithStatusTwo)
{
    std::string path = testing::TempDir() + "kerbside-bad-route.txt";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The bad line is timed at 0.5 s but the run lasts one frame, so status 2 shows that the
    // script is checked before it is played.
    std::fputs("0.0 press gas\n0.5 wiggle gas\n", f);
    std::fclose(f);
    EXPECT_EQ(RunKerbside("--headless --scene CoreTest --frames 1 --input " + path).status, 2);
}

TEST(CommandLine, NoDisplayPrintsHowToRunAndExitsTwo)
{
    // The variables are removed for the child only, so the test also holds on a desktop. Standard
    // error is merged in because the advice is searched for in all the output.
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(KB_KERBSIDE_BIN) +
                          " --scene CoreTest --frames 1 --data-dir " + testing::TempDir() + "kerbside-cli-data 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[1024];
    std::size_t n;
    // Reading to the end before pclose keeps the child from blocking on a full pipe.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    int raw = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    EXPECT_NE(out.find("xvfb-run ./play"), std::string::npos) << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
}

TEST(HeadlessHarness, BootsTheNamedSceneAndSteps)
{
    test::HeadlessGame game({.scene = "CoreTest"});
    ASSERT_TRUE(game.ok()) << game.bootError();
    game.StepSeconds(1.5f);
    nlohmann::json state = game.State();
    // 1.5 s × 60 frames per second.
    EXPECT_EQ(state["time"]["frameCount"], 90);
    EXPECT_NE(game.Find("Spinner"), nullptr);
}

}  // namespace
}  // namespace kb
