// The start scene booted as the game boots: its loading bar fills with the next scene's load
// while the name shows, and the next scene follows once the name has shown its time.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "scenes/StartScene.h"
#include "support/HeadlessGame.h"

namespace kb {
namespace {

TEST(StartSceneE2E, TheLoadingBarFillsDuringTheSplashBeforeTheNextSceneComes)
{
    test::HeadlessGame::Options options;
    options.scene = "Start";
    test::HeadlessGame game(options);
    ASSERT_TRUE(game.ok()) << game.bootError();
    GameObject* barObject = game.Find("LoadingBar");
    ASSERT_NE(barObject, nullptr);
    const Image* bar = barObject->GetComponent<Image>();
    ASSERT_NE(bar, nullptr);

    // Read the bar every frame until the start scene is replaced.
    float seconds = 0.0f, lastFill = 0.0f, halfFullAt = -1.0f;
    bool neverShrank = true;
    const float frame = 1.0f / 60.0f;
    while (game.engine().activeScene().name() == "Start" && seconds < 5.0f)
    {
        neverShrank = neverShrank && bar->fillAmount >= lastFill;
        lastFill = bar->fillAmount;
        if (halfFullAt < 0.0f && lastFill >= 0.5f)
            halfFullAt = seconds;
        game.StepFrames(1);
        seconds += frame;
    }
    EXPECT_EQ(game.engine().activeScene().name(), StartSceneFlow::NEXT_SCENE);
    EXPECT_GE(seconds, StartSceneFlow().logoSeconds - frame) << "the name shows its full time";
    EXPECT_TRUE(neverShrank);
    EXPECT_FLOAT_EQ(lastFill, 1.0f) << "full before the next scene replaces the splash";
    EXPECT_GE(halfFullAt, 0.0f);
    EXPECT_LT(halfFullAt, 1.0f) << "the bar moves while the name shows, not only at its end";
}

}  // namespace
}  // namespace kb
