// The start scene booted as the game boots: after the logos, its loading bar follows the menu's
// load frame by frame, and the menu replaces the splash once the load is done.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "support/HeadlessGame.h"

namespace kb {
namespace {

TEST(StartSceneE2E, TheLoadingBarFillsWithTheMenusLoadBeforeTheMenuComes)
{
    test::HeadlessGame::Options options;
    options.scene = "Start";
    test::HeadlessGame game(options);
    ASSERT_TRUE(game.ok()) << game.bootError();
    GameObject* canvas = game.Find("StartCanvas");
    ASSERT_NE(canvas, nullptr);
    GameObject* barObject = canvas->FindInChildren("LoadingBar");  // hidden until the load starts
    ASSERT_NE(barObject, nullptr);
    const Image* bar = barObject->GetComponent<Image>();
    ASSERT_NE(bar, nullptr);

    // Read the bar every frame until the start scene is replaced.
    float seconds = 0.0f, lastFill = 0.0f;
    int framesWithAPartFill = 0;
    bool neverShrank = true;
    const float frame = 1.0f / 60.0f;
    while (game.engine().activeScene().name() == "Start" && seconds < 10.0f)
    {
        neverShrank = neverShrank && bar->fillAmount >= lastFill;
        lastFill = bar->fillAmount;
        framesWithAPartFill += lastFill > 0.0f && lastFill < 0.7f ? 1 : 0;
        game.StepFrames(1);
        seconds += frame;
    }
    EXPECT_EQ(game.engine().activeScene().name(), "Menu");
    EXPECT_TRUE(neverShrank);
    // The load reaches 0.9 and then switches within a frame, so the last fill shown is the
    // progress of the frame before.
    EXPECT_GE(lastFill, 0.7f) << "the bar shows the load's progress up to its end";
    EXPECT_GE(framesWithAPartFill, 5) << "the bar moves with the load, not only at its end";
}

}  // namespace
}  // namespace kb
