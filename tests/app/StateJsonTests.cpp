/*
 * Boots scenes in a headless game and checks that the state snapshot has a car section, with a
 * position, speed and four wheels, exactly where the scene has a car.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/HeadlessGame.h"

namespace kb {
namespace {

TEST(StateJson, EverySceneWithACarReportsIt)
{
    for (const char* scene : {"Drive", "TestTrack", "Industrial"})
    {
        SCOPED_TRACE(scene);
        test::HeadlessGame game({.scene = scene, .level = 1});
        ASSERT_TRUE(game.ok()) << game.bootError();
        game.StepSeconds(0.5f);
        nlohmann::json state = game.State();
        // A missing section ends the test here, because the reads below use a const reference, on
        // which looking up an absent key is undefined.
        ASSERT_TRUE(state.contains("car")) << state.dump();
        const nlohmann::json& car = state["car"];
        ASSERT_TRUE(car["position"].is_array());
        EXPECT_EQ(car["position"].size(), 3u);
        EXPECT_TRUE(car["speed"].is_number());
        EXPECT_EQ(car["wheels"].size(), 4u);
    }
}

TEST(StateJson, ASceneWithoutACarHasNoCarSection)
{
    test::HeadlessGame game({.scene = "CoreTest"});
    ASSERT_TRUE(game.ok()) << game.bootError();
    game.StepFrames(2);
    EXPECT_FALSE(game.State().contains("car"));
}

}  // namespace
}  // namespace kb
