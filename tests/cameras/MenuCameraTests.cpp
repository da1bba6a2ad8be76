// The menu camera in the menu scene: the attract flight, the tap that ends it, the first
// start without a flight, and the orbit's limits.

#include <cmath>
#include <memory>
#include <string_view>

#include <gtest/gtest.h>

#include "cameras/CameraFly.h"
#include "cameras/CameraRotate.h"
#include "data/SettingsKeys.h"
#include "menus/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Transform.h"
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
        game = std::make_unique<test::HeadlessGame>(
            test::HeadlessGame::Options{.scene = "Menu", .storedSettings = isTourDone ? test::MENU_TOUR_DONE : ""});
        ASSERT_TRUE(game->ok()) << game->bootError();
        ASSERT_NE(CameraFly::instance(), nullptr);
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

    // The tour's visit was this run's first: once the tour is done, later visits skip the
    // flight as after a tap.
    StoredSettings::SetInt(SettingsKeys::TUTORIAL_MENU, 1);
    game->engine().LoadSceneImmediate(game->engine().SceneIndexOf("Menu"));
    game->StepFrames(2);
    EXPECT_FALSE(menu()["attractFlight"].get<bool>());
    EXPECT_FALSE(UIManager::instance()->touchToStart->activeSelf());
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

/// The orbit once the flight was tapped away and the menu has slid in, the camera at rest.
class MenuOrbit : public MenuCamera
{
protected:
    void SetUp() override
    {
        Boot(true);
        game->Tap("touchToStart");
        game->StepSeconds(CameraFly::FADE_SECONDS + 1.5f);
        ASSERT_TRUE(orbit()->enabled());
    }
    /// The camera's angle from the rotation its orbit angles ask for, degrees.
    float lag() { return Quat::Angle(orbit()->transform().rotation(), Quat::Euler(orbit()->yDeg, orbit()->xDeg, 0.0f)); }
};

struct OrbitDragCase
{
    const char* name;
    const char* held;     ///< a second finger held first (nullptr: none)
    const char* dragged;  ///< where the moving finger starts
    bool orbits;
};
const OrbitDragCase ORBIT_DRAG_CASES[] = {
    // The canvas's centre is the open showroom; the left column's centre is the gap between
    // its two buttons, so neither touch lands on a button.
    {"one finger on the showroom orbits", nullptr, "MenuCanvas", true},
    {"a drag on a button does not", nullptr, "Next", false},
    {"a drag from a button onto the showroom does not", nullptr, "Settings", false},
    {"two fingers do not", "LeftColumn", "MenuCanvas", false},
};

TEST_F(MenuOrbit, OnlyOneFingerMovingOverTheShowroomOrbits)
{
    for (const OrbitDragCase& c : ORBIT_DRAG_CASES)
    {
        SCOPED_TRACE(c.name);
        const float yawBefore = orbit()->xDeg;
        const float pitchBefore = orbit()->yDeg;
        if (c.held != nullptr)
            game->Press(c.held);
        game->StepFrames(1);
        // Right and down; from a button in the bottom bar, up into the open showroom instead.
        const bool fromTheBar = std::string_view(c.dragged) == "Settings";
        game->Drag(c.dragged, fromTheBar ? Vector2(0.0f, 300.0f) : Vector2(150.0f, -60.0f), 0.5f);
        game->StepSeconds(0.6f);
        if (c.held != nullptr)
            game->Release(c.held);
        game->StepFrames(2);
        if (c.orbits)
        {
            // A finger moving right turns the view right; moving down raises the camera
            // (the pitch looks further down). 0.4 degrees per pixel at the reference scale.
            EXPECT_NEAR(orbit()->xDeg - yawBefore, 60.0f, 1.0f);
            EXPECT_NEAR(orbit()->yDeg - pitchBefore, 24.0f, 1.0f);
        }
        else
        {
            EXPECT_FLOAT_EQ(orbit()->xDeg, yawBefore);
            EXPECT_FLOAT_EQ(orbit()->yDeg, pitchBefore);
        }
        EXPECT_EQ(game->inputFailures(), 0);
        game->StepSeconds(2.0f);  // settle before the next case
        if (c.orbits)  // the drag was undone for the next case
            orbit()->xDeg = yawBefore, orbit()->yDeg = pitchBefore;
        game->StepSeconds(2.0f);
    }
}

TEST_F(MenuOrbit, TheCameraKeepsItsDistanceAndLooksAtTheCarWhileOrbiting)
{
    const Vector3 target = orbit()->targetObject->position();
    game->Drag("MenuCanvas", Vector2(-300.0f, 0.0f), 0.5f);
    game->StepSeconds(3.0f);
    const Transform& camera = orbit()->transform();
    EXPECT_NEAR(Vec::Distance(camera.position(), target), orbit()->averageDistance, 0.01f);
    EXPECT_LT(Vec::Angle(camera.forward(), target - camera.position()), 0.1f) << "degrees";
}

TEST_F(MenuOrbit, ADragPastThePitchLimitStopsThere)
{
    game->Drag("MenuCanvas", Vector2(0.0f, -300.0f), 0.5f);  // down: 120 degrees of pitch asked
    game->StepSeconds(0.7f);
    EXPECT_FLOAT_EQ(orbit()->yDeg, float(orbit()->yMaxLimit));
    game->Drag("MenuCanvas", Vector2(0.0f, 300.0f), 0.5f);
    game->StepSeconds(0.7f);
    EXPECT_FLOAT_EQ(orbit()->yDeg, float(orbit()->yMinLimit));
}

struct OrbitDistanceCase { const char* name; float asked; bool isFar; };
const OrbitDistanceCase ORBIT_DISTANCE_CASES[] = {
    {"further than the far limit", 50.0f, true},
    {"nearer than the near limit", 0.5f, false},
};

TEST_F(MenuOrbit, TheDistanceEasesToItsLimits)
{
    for (const OrbitDistanceCase& c : ORBIT_DISTANCE_CASES)
    {
        SCOPED_TRACE(c.name);
        CameraRotate* rotate = orbit();
        const float limit = c.isFar ? rotate->maxDistance : rotate->minDistance;
        const float start = rotate->currentDistance;
        rotate->desiredDistance = c.asked;
        game->StepFrames(1);
        EXPECT_FLOAT_EQ(rotate->desiredDistance, limit);
        // One step covers zoomDampening x 0.02 = a tenth of the way.
        EXPECT_NEAR(rotate->currentDistance - start, (limit - start) * 0.1f, 0.01f);
        game->StepSeconds(3.0f);
        EXPECT_NEAR(rotate->currentDistance, limit, 0.01f);
        const Vector3 target = rotate->targetObject->position();
        EXPECT_NEAR(Vec::Distance(rotate->transform().position(), target), limit, 0.01f);
        rotate->desiredDistance = rotate->averageDistance;
        game->StepSeconds(3.0f);
    }
}

TEST_F(MenuOrbit, TheViewEasesTwiceAsFastOnceTheFingerLetsGo)
{
    // Without a finger each step closes a fifth of the way (zoomDampening x 0.02 x 2); while
    // a finger drags, a tenth. Nlerp is not slerp: over 20 degrees it is within 0.2 degrees.
    orbit()->xDeg += 20.0f;
    game->StepFrames(1);
    EXPECT_NEAR(lag(), 16.0f, 0.2f);
    game->StepSeconds(3.0f);
    EXPECT_LT(lag(), 0.05f);

    game->Drag("MenuCanvas", Vector2(50.0f, 0.0f), 1.0f);
    game->StepFrames(2);  // the finger is down, then moves
    game->StepFrames(1);
    const float lagWhileDragging = lag();
    orbit()->xDeg += 20.0f;
    const float asked = lag();
    game->StepFrames(1);
    // This step's own move (50 px over 60 frames) is under one degree; a tenth of the lag is closed.
    EXPECT_NEAR(lag(), asked * 0.9f, 1.0f);
    EXPECT_GT(lag(), lagWhileDragging);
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
