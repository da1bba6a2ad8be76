// The menu camera in the menu scene: the attract flight, the tap that ends it, the first
// start without a flight, and the orbit's limits.

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "cameras/CameraFly.h"
#include "cameras/CameraRotate.h"
#include "data/SettingsKeys.h"
#include "menus/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/input/Input.h"
#include "platform/storage/StoredSettings.h"
#include "platform/tween/TweenSystem.h"
#include "support/HeadlessGame.h"

namespace kb {
namespace {

class MenuCamera : public ::testing::Test
{
protected:
    void Boot(bool isTourDone)
    {
        game = std::make_unique<test::HeadlessGame>(test::HeadlessGame::Options{.scene = "Menu"});
        ASSERT_TRUE(game->ok()) << game->bootError();
        ASSERT_NE(CameraFly::instance(), nullptr);
        if (isTourDone)
        {
            StoredSettings::SetInt(SettingsKeys::TUTORIAL_MENU, 1);
            game->engine().LoadSceneImmediate(game->engine().SceneIndexOf("Menu"));
        }
        game->StepFrames(2);
    }
    nlohmann::json menu() { return game->State()["menu"]; }
    CameraRotate* orbit() { return CameraFly::instance()->gameObject().GetComponent<CameraRotate>(); }

    std::unique_ptr<test::HeadlessGame> game;
};

TEST_F(MenuCamera, FirstStartShowsTheMenuAtOnceWithTheOrbitCamera)
{
    Boot(false);
    EXPECT_FALSE(menu()["attractFlight"].get<bool>());
    EXPECT_FALSE(UIManager::instance()->touchToStart->activeSelf());
    EXPECT_TRUE(orbit()->enabled());
}

TEST_F(MenuCamera, ATapEndsTheFlightButKeepsTheMenusIdleAnimations)
{
    Boot(true);
    ASSERT_TRUE(menu()["attractFlight"].get<bool>());
    EXPECT_TRUE(UIManager::instance()->touchToStart->activeSelf());
    EXPECT_FALSE(orbit()->enabled());
    game->StepSeconds(1.0f);
    GameObject* turntable = FindGameObject("Turntable");
    ASSERT_NE(turntable, nullptr);
    ASSERT_TRUE(TweenSystem::Current()->IsTweening(*turntable));

    game->Tap("touchToStart");
    game->StepSeconds(0.2f);
    EXPECT_FALSE(menu()["attractFlight"].get<bool>());
    EXPECT_FALSE(UIManager::instance()->touchToStart->activeSelf());
    EXPECT_TRUE(CameraFly::isClicked());
    game->StepSeconds(1.5f);
    EXPECT_TRUE(orbit()->enabled());
    EXPECT_TRUE(TweenSystem::Current()->IsTweening(*turntable)) << "the turntable still turns";

    // Later visits in this run skip the flight.
    game->engine().LoadSceneImmediate(game->engine().SceneIndexOf("Menu"));
    game->StepFrames(2);
    EXPECT_FALSE(menu()["attractFlight"].get<bool>());
}

TEST_F(MenuCamera, TheFlightLoopsThroughItsPaths)
{
    Boot(true);
    CameraFly* fly = CameraFly::instance();
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(fly->pathIndex, 0);
    game->StepSeconds(CameraFly::FIRST_PATH_SECONDS + CameraFly::FADE_SECONDS + 0.2f);
    EXPECT_EQ(fly->pathIndex, 1);
    game->StepSeconds(3.0f * (CameraFly::PATH_SECONDS + CameraFly::FADE_SECONDS));
    EXPECT_EQ(fly->pathIndex, 0) << "after the fourth path the first comes again";
}

TEST_F(MenuCamera, OrbitPitchStopsAtItsLimit)
{
    Boot(false);
    game->StepSeconds(1.2f);
    CameraRotate* rotate = orbit();
    rotate->yDeg = 200.0f;
    game->StepFrames(1);
    EXPECT_FLOAT_EQ(rotate->yDeg, float(rotate->yMaxLimit));
    rotate->yDeg = -500.0f;  // wraps by a turn first, then clamps
    game->StepFrames(1);
    EXPECT_FLOAT_EQ(rotate->yDeg, float(rotate->yMinLimit));
}

struct OrbitAngleCase { const char* name; float yaw; float pitch; };
const OrbitAngleCase ORBIT_ANGLE_CASES[] = {
    {"yawed right, looking down", 30.0f, 20.0f},
    {"yawed left keeps its sign", -40.0f, 10.0f},
    {"looking up keeps its sign", 120.0f, -15.0f},
};

TEST(CameraRotateAngles, InitialOrbitAnglesAreSigned)
{
    for (const OrbitAngleCase& c : ORBIT_ANGLE_CASES)
    {
        SCOPED_TRACE(c.name);
        const Vector2 angles = CameraRotate::SignedOrbitAngles(Quat::Euler(c.pitch, c.yaw, 0.0f));
        EXPECT_NEAR(angles.x, c.yaw, 0.01f);  // degrees: float round trip through a quaternion
        EXPECT_NEAR(angles.y, c.pitch, 0.01f);
    }
}

}  // namespace
}  // namespace kb
