// Free drive played as a player plays it: from the spawn the car is driven into a challenge
// area by the recorded route (tests/e2e/routes/free_*.txt, pedals and arrows pressed on
// screen), the offer's start button is tapped and the challenge is driven to its end. The
// seed in each route's header places the area and picks the layout the route was recorded on.
// After each run the coins on screen and in the save file are checked: a win pays the offer,
// a loss pays nothing.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "data/SaveManager.h"
#include "platform/core/Engine.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptPlayer.h"
#include "support/HeadlessGame.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

class FreeDriveRoute : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = fs::path(testing::TempDir()) / ("kerbside-free-e2e-" + std::to_string(::getpid()));
        fs::remove_all(base);
    }
    void TearDown() override
    {
        game.reset();
        fs::remove_all(base);
    }
    void Boot(std::string scene, std::uint64_t seed)
    {
        game.reset();
        test::HeadlessGame::Options options;
        options.scene = std::move(scene);
        options.seed = seed;
        options.dataDir = (base / "data").string();
        options.configDir = (base / "config").string();
        game = std::make_unique<test::HeadlessGame>(options);
        ASSERT_TRUE(game->ok()) << game->bootError();
    }
    nlohmann::json free() { return game->State()["free"]; }

    struct Outcome
    {
        std::string result;
        int reward = 0;
        int coinsBefore = 0;
        int coinsAfter = 0;
        std::string layout;
        std::string earnedText;
    };
    /// Plays `route` from a fresh save until the challenge it starts has ended.
    Outcome Play(const char* route, std::uint64_t seed, float seconds)
    {
        Outcome out;
        const char* source = std::getenv("KB_SOURCE_DIR");
        EXPECT_NE(source, nullptr) << "tests run with KB_SOURCE_DIR set to the repository";
        if (source == nullptr)
            return out;
        auto script = LoadInputScript((fs::path(source) / "tests/e2e/routes" / route).string());
        EXPECT_TRUE(script) << script.error();
        if (!script)
            return out;
        Boot("Free", seed);
        if (!game)
            return out;
        out.coinsBefore = game->State()["progress"]["coins"].get<int>();
        game->engine().GetSystem<InputScriptPlayer>()->SetScript(std::move(script).value());
        const bool ended = game->StepUntil([&] { return free()["lastResult"] != "none"; }, seconds);
        EXPECT_TRUE(ended) << "the route ran out with the challenge still live";
        const nlohmann::json state = free();
        out.result = state["lastResult"].get<std::string>();
        out.reward = state["challenge"]["reward"].get<int>();
        out.layout = state["challenge"]["layout"].get<std::string>();
        out.earnedText = state["earned"].get<std::string>();
        EXPECT_EQ(state["panels"]["success"].get<bool>(), out.result == "success");
        EXPECT_EQ(state["panels"]["failed"].get<bool>(), out.result == "failed");
        EXPECT_TRUE(state["areas"][state["played"][0].get<int>()]["played"].get<bool>());
        EXPECT_EQ(game->inputFailures(), 0) << "every control of the route was on screen";
        game->StepSeconds(1.0f);
        out.coinsAfter = game->State()["progress"]["coins"].get<int>();
        return out;
    }
    /// The coins a new start of the game reads from the save file.
    int SavedCoins()
    {
        Boot("Start", 1);
        return game ? SaveManager::instance()->PlayerMoney() : -1;
    }

    fs::path base;
    std::unique_ptr<test::HeadlessGame> game;
};

TEST_F(FreeDriveRoute, EachKindIsWonFromTheSpawnAndPaysTheOfferIntoTheSave)
{
    const struct
    {
        const char* route;
        std::uint64_t seed;
        const char* layout;
    } cases[] = {
        {"free_blast.txt", 17, "BlastLayout yard"},
        {"free_checkpoints.txt", 3, "CheckpointCourse east avenue"},
        {"free_stunt.txt", 5, "StuntTrack platform run"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.route);
        fs::remove_all(base);
        const Outcome run = Play(c.route, c.seed, 40.0f);
        EXPECT_EQ(run.layout, c.layout) << "the seed picks the layout the route was recorded on";
        EXPECT_EQ(run.result, "success");
        EXPECT_GE(run.reward, 1000);
        EXPECT_EQ(run.coinsAfter, run.coinsBefore + run.reward);
        EXPECT_EQ(run.earnedText, std::to_string(run.reward)) << "the win card writes the coins in plain decimals";
        EXPECT_EQ(SavedCoins(), run.coinsBefore + run.reward) << "saved at the win";
    }
}

TEST_F(FreeDriveRoute, ATimeOutAndAFallPayNothing)
{
    const struct
    {
        const char* route;
        std::uint64_t seed;
        float seconds;
    } cases[] = {
        {"free_timeout.txt", 17, 95.0f},
        {"free_stunt_fall.txt", 5, 40.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.route);
        fs::remove_all(base);
        const Outcome run = Play(c.route, c.seed, c.seconds);
        EXPECT_EQ(run.result, "failed");
        EXPECT_EQ(run.coinsAfter, run.coinsBefore);
        EXPECT_EQ(SavedCoins(), run.coinsBefore);
    }
}

}  // namespace
}  // namespace kb
