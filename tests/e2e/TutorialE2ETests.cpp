// The driving tutorial played from a fresh install by pressing the on-screen controls, as a
// new player would: gas, brake into the first place, P, R, an arrow, a reverse turn into the
// second place, P, and back to the start scene.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/HeadlessGame.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

class TutorialE2E : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = fs::path(testing::TempDir()) / ("kerbside-tutorial-e2e-" + std::to_string(::getpid()));
        fs::remove_all(base);
        fs::create_directories(base / "config");
    }
    void TearDown() override
    {
        game.reset();
        fs::remove_all(base);
    }
    void Boot(int level)
    {
        game.reset();
        test::HeadlessGame::Options options;
        options.scene = "Industrial";
        options.level = level;
        options.configDir = (base / "config").string();
        options.dataDir = (base / "data").string();
        game = std::make_unique<test::HeadlessGame>(options);
        ASSERT_TRUE(game->ok()) << game->bootError();
    }
    nlohmann::json StoredSettingsFile()
    {
        std::ifstream in(base / "config" / "settings.json");
        return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    }
    nlohmann::json tutorial() { return game->State()["tutorial"]; }
    int step()
    {
        nlohmann::json t = tutorial();
        return t.is_object() ? t.value("index", 0) : 0;
    }
    bool frozen() { return game->State()["time"]["timeScale"].get<float>() == 0.0f; }
    bool StepFrozen(int index) { return game->StepUntil([&] { return step() == index && frozen(); }, 30.0f); }
    std::string text() { return tutorial()["text"].get<std::string>(); }
    nlohmann::json car() { return game->State()["car"]; }
    float speed() { return car()["bodySpeed"].get<float>(); }
    float yaw()
    {
        float y = car()["rotation"][1].get<float>();
        return y > 180.0f ? y - 360.0f : y;
    }
    bool inPlace()
    {
        nlohmann::json l = game->State()["level"];
        return l["triggerFront"].get<bool>() && l["triggerBack"].get<bool>();
    }
    /// Waits until the car has stood still for a quarter of a second.
    bool WaitAtRest()
    {
        int still = 0;
        return game->StepUntil([&] { still = speed() < 0.01f ? still + 1 : 0; return still >= 15; }, 10.0f);
    }
    /// Brakes to a stop, then lifts off the brake.
    void BrakeToRest()
    {
        game->Release("gas");
        game->Press("brake");
        ASSERT_TRUE(WaitAtRest());
        game->Release("brake");
        game->StepSeconds(0.3f);
    }

    /// Reverses into the place centred at (x, z) whose axis is turned `placeYaw` degrees, at
    /// walking pace, steering with the arrows toward the place's axis line as a driver looking
    /// over the shoulder would; ends when the car's middle reaches the place's middle.
    void ReverseInto(Vector2 centre, float placeYaw)
    {
        const float a = placeYaw * 3.14159265f / 180.0f;
        const Vector2 along(std::sin(a), std::cos(a)), right(std::cos(a), -std::sin(a));
        const char* held = nullptr;
        bool gas = false;
        auto hold = [&](const char* arrow) {
            if (held == arrow)
                return;
            if (held != nullptr)
                game->Release(held);
            if (arrow != nullptr)
                game->Press(arrow);
            held = arrow;
        };
        const bool arrived = game->StepUntil(
            [&] {
                nlohmann::json c = car();
                const Vector2 p(c["position"][0].get<float>(), c["position"][2].get<float>());
                if (glm::dot(p - centre, along) < 0.2f)
                    return true;
                const bool wantGas = c["bodySpeed"].get<float>() < 2.0f;
                if (wantGas != gas)
                    wantGas ? game->Press("gas") : game->Release("gas");
                gas = wantGas;
                // Right of the axis line: turn the tail further left (a larger yaw), and back.
                const float wanted = std::clamp(placeYaw + 12.0f * glm::dot(p - centre, right), 0.0f, 60.0f);
                hold(yaw() < wanted - 3.0f ? "leftArrow" : yaw() > wanted + 3.0f ? "rightArrow" : nullptr);
                return false;
            },
            20.0f);
        hold(nullptr);
        ASSERT_TRUE(arrived) << car().dump();
    }

    fs::path base;
    std::unique_ptr<test::HeadlessGame> game;
};

TEST_F(TutorialE2E, AFreshInstallPlaysTheWholeTutorialThenTheSelectedLevelNextTime)
{
    Boot(3);
    game->StepSeconds(0.1f);
    // The key is on disk before the first step opens: leaving now would not bring it back.
    EXPECT_EQ(StoredSettingsFile().value("tutorial_game", 0), 1);
    EXPECT_EQ(game->State()["level"]["levelIndex"], 0) << "the tutorial layout, whatever was selected";
    const int coins = game->State()["progress"]["coins"].get<int>();

    // Step 1: frozen on "gas"; the HUD buttons are off.
    ASSERT_TRUE(StepFrozen(1));
    EXPECT_EQ(text(), "Hold the gas pedal to drive forward.");
    EXPECT_TRUE(tutorial()["arrowShown"].get<bool>());
    game->Tap("pause");
    game->StepSeconds(0.2f);
    EXPECT_FALSE(game->State()["level"]["panels"]["pause"].get<bool>()) << "pause is switched off";
    EXPECT_TRUE(frozen()) << "only the gas pedal opens the way";

    // Holding the gas lets time run; the brake point on the straight freezes it again.
    game->Press("gas");
    ASSERT_TRUE(StepFrozen(2));
    EXPECT_EQ(text(), "Press the brake pedal to slow down and stop.");
    EXPECT_GT(speed(), 3.0f) << "the car was driving when the brake step opened";

    // Step 2 -> 3: brake to a stop in the first place, creeping on if it stopped short.
    game->Press("brake");
    game->StepSeconds(0.1f);
    EXPECT_FALSE(frozen());
    BrakeToRest();
    for (int tries = 0; tries < 4 && !inPlace(); ++tries)
    {
        game->Press("gas");
        game->StepSeconds(0.4f);
        BrakeToRest();
    }
    ASSERT_TRUE(inPlace());
    game->StepSeconds(0.3f);
    EXPECT_EQ(step(), 3);
    EXPECT_EQ(text(), "Stop inside the parking spot and shift to P to park.");
    EXPECT_TRUE(game->State()["level"]["panels"]["gearHint"].get<bool>());

    // P -> step 4 and the marker moves on; then R.
    game->Drag("gearSelector", Vector2(0.0f, 160.0f), 0.2f);
    ASSERT_TRUE(game->StepUntil([&] { return step() == 4; }, 2.0f));
    EXPECT_EQ(text(), "Now shift to R to drive in reverse.");
    EXPECT_EQ(game->State()["level"]["currentFinishIndex"], 1);
    game->StepSeconds(0.5f);
    game->Tap("gearSelector");  // the middle of the lever is R
    ASSERT_TRUE(StepFrozen(5));
    EXPECT_EQ(text(), "Use the arrow buttons to steer left and right.");
    EXPECT_EQ(game->State()["controls"]["gear"], "R");

    // Step 5 -> 6: an arrow lets time run; reverse in a left turn into the second place, which
    // lies behind and to the left, turned 35 degrees.
    game->Press("leftArrow");
    game->StepSeconds(0.1f);
    EXPECT_FALSE(frozen());
    ReverseInto(Vector2(-6.5f, -6.0f), 35.0f);
    BrakeToRest();
    EXPECT_EQ(step(), 6);
    ASSERT_TRUE(inPlace()) << car().dump();
    EXPECT_EQ(text(), "Stop inside the parking spot and shift to P to park.");

    // P: the end, and the start scene 3 s later. The level's own success panel never shows.
    game->Drag("gearSelector", Vector2(0.0f, 160.0f), 0.2f);
    ASSERT_TRUE(game->StepUntil([&] { return text() == "Well done! You're ready to hit the road."; }, 2.0f));
    nlohmann::json level = game->State()["level"];
    EXPECT_FALSE(level["panels"]["success"].get<bool>());
    EXPECT_TRUE(level["updateControl"].get<bool>());
    EXPECT_EQ(game->State()["progress"]["coins"], coins) << "the tutorial pays nothing";
    game->StepSeconds(2.8f);
    EXPECT_EQ(game->State()["scene"]["name"], "Industrial");
    game->StepSeconds(0.4f);
    EXPECT_EQ(game->State()["scene"]["buildIndex"], 0);
    EXPECT_EQ(game->State()["time"]["timeScale"], 1.0f);
    EXPECT_EQ(game->inputFailures(), 0);

    // The next Industrial start builds the selected level, with no tutorial.
    Boot(3);
    game->StepSeconds(1.0f);
    nlohmann::json next = game->State();
    EXPECT_EQ(next["level"]["levelIndex"], 3);
    EXPECT_FALSE(next["level"]["isTutorial"].get<bool>());
    EXPECT_FALSE(next.contains("tutorial"));
    EXPECT_EQ(next["time"]["timeScale"], 1.0f);
}

}  // namespace
}  // namespace kb
