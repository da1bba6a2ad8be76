/*
 * Boots the UiTest scene in a headless game and works its controls by object name, checking that a
 * held button and a dragged list follow the simulated finger.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RecyclingScrollView.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/HeadlessGame.h"

namespace kb::test {
namespace {

TEST(UiTestScene, ControlsAnswerToFingersByNameThroughTheBoot)
{
    HeadlessGame game({.scene = "UiTest"});
    ASSERT_TRUE(game.ok()) << game.bootError();
    game.StepFrames(2);

    GameObject* gas = game.Find("gasButton");
    ASSERT_NE(gas, nullptr);
    std::optional<Vector2> centre = ui::ScreenCenterOf(*gas);
    ASSERT_TRUE(centre.has_value());
    // The centre must lie less than 100 pixels from the right edge (1280 - 1180); y grows upwards,
    // so a small y is near the bottom.
    EXPECT_GT(centre->x, 1180.0f);   // bottom-right corner of the 1280 x 720 screen
    EXPECT_LT(centre->y, 170.0f);

    game.Press("gasButton");
    game.StepFrames(2);
    EXPECT_TRUE(gas->GetComponent<Button>()->isPressed());
    EXPECT_TRUE(UiSystem::IsPointerOverUI());
    game.Release("gasButton");
    game.StepFrames(2);
    EXPECT_FALSE(gas->GetComponent<Button>()->isPressed());

    // The level list opens on level 7; a long drag to the left moves the selection on.
    auto* list = game.Find("LevelList")->GetComponent<RecyclingScrollView<std::string>>();
    ASSERT_NE(list, nullptr);
    // The index counts from zero, so level 7 is index 6.
    EXPECT_EQ(list->context.selectedIndex, 6);
    game.Drag("LevelList", Vector2(-250.0f, 0.0f), 0.5f);
    game.StepSeconds(2.0f);
    EXPECT_GT(list->context.selectedIndex, 6);
    // After two seconds the list must rest exactly on an item, not between two.
    EXPECT_FLOAT_EQ(list->position(), float(list->context.selectedIndex));
    EXPECT_EQ(game.inputFailures(), 0);
}

}  // namespace
}  // namespace kb::test
