// The driving extras pressed as a player would: in the "Drive" scene the views button and key V
// over the camera button's own rear/front toggle, the horn and headlights keys, the left-handed
// layout, the wheel sensitivity and responsive pedals measured as a stopping distance from
// 7.5 m/s; at night the headlights on from the start, the level line and the settings' second
// page; and a recorded park earning its stars.
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "MapRouteRun.h"
#include "cameras/CameraController.h"
#include "cameras/MobileDrag.h"
#include "controls/ControlButtons.h"
#include "data/SettingsKeys.h"
#include "parking/LevelRecords.h"
#include "platform/core/Objects.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/RectTransform.h"
#include "support/HeadlessGame.h"
#include "vehicle/RaveltController.h"
#include "vehicle/RaveltStandardInput.h"

namespace kb {
namespace {

using RaveltPhysics::RaveltController;

// Holds one running game and its car at a time. Boot fills the config folder, starts the game on
// it and looks up the car, so car is valid only between a Boot and the TearDown that follows.
// Tests that compare two settings call both by hand to get a second fresh run with the car back at
// its starting place.
class DrivingExtras : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The game is shut down while its config folder still exists, and only then is the folder
        // removed. A failed removal lands in the error code and does not fail the test.
        game.reset();
        std::error_code ignored;
        if (!m_configDir.empty())
            std::filesystem::remove_all(m_configDir, ignored);
    }

    /// Boots into "Drive" with these stored settings written first.
    void Boot(const std::vector<std::pair<const char*, float>>& settings = {})
    {
        std::random_device device;
        // The random number gives each Boot its own folder, so a second run in the same test does
        // not read what the first one stored.
        m_configDir = (std::filesystem::temp_directory_path() / ("kerbside-extras-" + std::to_string(device()))).string();
        std::filesystem::create_directories(m_configDir);
        // The settings are written before the game is constructed, so they are already there when
        // it boots; the same folder is then handed over in the options.
        StoredSettings::SetDirectory(m_configDir);
        for (const auto& [key, value] : settings)
        {
            // The key decides the stored type. Sensitivities and the tilt dead zone stay
            // fractions, while the rest is cut to a whole number: 1.6 for a sensitivity is stored
            // as 1.6, but under another key it would become 1. A new fractional setting has to be
            // named in this condition.
            if (std::string(key).find("Sensitivity") != std::string::npos || std::string(key) == SettingsKeys::TILT_DEAD_ZONE)
                StoredSettings::SetFloat(key, value);
            else
                StoredSettings::SetInt(key, int(value));
        }
        test::HeadlessGame::Options options;
        options.scene = "Drive";
        options.configDir = m_configDir;
        game = std::make_unique<test::HeadlessGame>(options);
        ASSERT_TRUE(game->ok()) << game->bootError();
        game->StepSeconds(1.0f);
        car = FindObjectOfType<RaveltController>();
        ASSERT_NE(car, nullptr);
    }

    nlohmann::json Section(const char* name) { return game->State()[name]; }

    /// Drives forward to `speed` (m/s), then lets go of the gas and holds the brake in the same
    /// frame; returns the metres rolled from there to a stop, and the top speed on the way.
    std::pair<float, float> StopFrom(float speed)
    {
        game->Press("gas");
        EXPECT_TRUE(game->StepUntil([&] { return car->speed() >= speed; }, 20.0f));
        game->Release("gas");
        game->Press("brake");
        // The distance is the straight line from here to where the car stops, which equals the
        // metres rolled as long as the caller does not steer.
        const Vector3 from = car->transform().position();
        float top = car->speed();
        game->StepUntil(
            [&] {
                // The stop condition also samples the speed as the game steps, so the top includes
                // what the car still gains after the gas is let go.
                top = std::max(top, car->speed());
                return car->speed() < 0.05f;
            },
            20.0f);
        return {Vec::Magnitude(car->transform().position() - from), top};
    }

    std::unique_ptr<test::HeadlessGame> game;
    RaveltController* car = nullptr;

private:
    std::string m_configDir;
};

TEST_F(DrivingExtras, ViewsCycleOverTheCameraButtonsOwnToggle)
{
    Boot();
    // The index is moved to 1 first, so an extra view that put it back to 0 would be caught in the
    // loop below.
    game->Tap("camera");
    game->StepFrames(2);
    ASSERT_EQ(Section("views")["chaseIndex"], 1) << "the camera button chose the front view";

    struct Step
    {
        const char* press;
        const char* view;
        bool bodyShown;
    };
    // The button and the key each walk one full cycle from chase back to chase, so both halves
    // start from the same view. The body is hidden only in the cockpit, and each later step checks
    // that it has come back.
    const Step steps[] = {
        {"NextView", "cockpit", false},
        {"NextView", "topDown", true},
        {"NextView", "chase", true},
        {"V", "cockpit", false},
        {"V", "topDown", true},
        {"V", "chase", true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::string(step.press) + " to " + step.view);
        if (std::string(step.press) == "V")
            game->KeyTap(Key::V);
        else
            game->Tap(step.press);
        game->StepFrames(3);
        const nlohmann::json views = Section("views");
        EXPECT_EQ(views["view"], step.view);
        EXPECT_EQ(views["chaseIndex"], 1) << "the extra views never touch the camera button's index";
        EXPECT_EQ(views["bodyShown"], step.bodyShown);
    }
    EXPECT_EQ(game->inputFailures(), 0);
}

TEST_F(DrivingExtras, ExtraViewsPlaceTheCameraAndIgnoreDragging)
{
    Boot();
    auto* chase = FindObjectOfType<CameraController>();
    ASSERT_NE(chase, nullptr);
    // Read once for both views: no pedal is pressed in this test, so the car stays where it
    // settled.
    const Vector3 carAt = car->transform().position();

    game->Tap("NextView");
    game->StepFrames(3);
    const float orbitBefore = chase->orbitX;
    game->Drag("dragPad", Vector2(300.0f, 0.0f), 0.5f);
    game->StepFrames(3);
    // Compared exactly, without a tolerance, because a drag of 300 across the pad must not reach
    // the orbit at all.
    EXPECT_EQ(chase->orbitX, orbitBefore) << "no orbit in the cockpit";
    const Vector3 eye = chase->transform().position();
    EXPECT_LT(Vec::Magnitude(eye - carAt), 2.0f) << "the eye is inside the car";
    EXPECT_GT(eye.y, carAt.y + 0.8f) << "at a seated driver's height";

    game->Tap("NextView");
    game->StepFrames(3);
    const Vector3 above = chase->transform().position();
    EXPECT_NEAR(above.x, carAt.x, 0.1f);
    EXPECT_NEAR(above.z, carAt.z, 0.1f);
    EXPECT_GT(above.y, carAt.y + 8.0f) << "high enough for the car and the bay around it";
    // The rotated forward is a unit vector, so a y below -0.99 leaves the camera at most about 8
    // degrees off the vertical.
    EXPECT_LT((chase->transform().rotation() * Vec::forward).y, -0.99f) << "looking straight down";

    game->Tap("NextView");
    game->StepFrames(3);
    EXPECT_TRUE(chase->enabled()) << "the chase camera runs again";
}

TEST_F(DrivingExtras, HornAndHeadlightKeys)
{
    Boot();
    nlohmann::json lights = Section("hornAndLights");
    EXPECT_EQ(lights["headlights"], false) << "off by day";
    EXPECT_EQ(lights["horns"], 0);
    game->KeyTap(Key::G);
    game->StepFrames(2);
    game->KeyTap(Key::L);
    game->StepFrames(2);
    lights = Section("hornAndLights");
    EXPECT_EQ(lights["horns"], 1);
    EXPECT_EQ(lights["headlights"], true);
    EXPECT_EQ(lights["beamLights"], true);
    EXPECT_EQ(lights["tailGlow"], true);
    // The key switched the lights on and the button switches them off, which shows that both work
    // on the same state.
    game->Tap("ToggleHeadlights");
    game->StepFrames(2);
    EXPECT_EQ(Section("hornAndLights")["headlights"], false);
}

TEST_F(DrivingExtras, SwitchedOffTheirButtonsAndKeysDoNothing)
{
    Boot({{SettingsKeys::EXTRA_VIEWS, 0}, {SettingsKeys::HORN_AND_LIGHTS, 0}, {SettingsKeys::PARKING_SENSORS, 0}});
    // Frames are stepped after each key, so each press is handled by itself and one cannot hide
    // the effect of another.
    game->KeyTap(Key::V);
    game->StepFrames(2);
    game->KeyTap(Key::G);
    game->StepFrames(2);
    game->KeyTap(Key::L);
    game->StepFrames(2);
    EXPECT_EQ(Section("views")["view"], "chase");
    EXPECT_EQ(Section("hornAndLights")["horns"], 0);
    EXPECT_EQ(Section("hornAndLights")["headlights"], false);
    EXPECT_EQ(Section("sensors")["on"], false);
    for (const char* hidden : {"NextView", "Horn", "ToggleHeadlights", "front", "rear"})
    {
        SCOPED_TRACE(hidden);
        GameObject* object = game->Find(hidden);
        // A control counts as hidden both when it was never built and when it, or a parent of it,
        // is inactive.
        EXPECT_TRUE(object == nullptr || !object->activeInHierarchy());
    }
}

TEST_F(DrivingExtras, LeftHandedLayoutSwapsPedalsAndSteeringSides)
{
    struct Side
    {
        const char* control;
        bool isRightHanded;  // on the right half in the built layout
    };
    const Side sides[] = {{"gas", true}, {"brake", true}, {"gearSelector", true}, {"leftArrow", false}, {"rightArrow", false}};
    for (bool leftHanded : {false, true})
    {
        SCOPED_TRACE(leftHanded ? "left-handed" : "as built");
        Boot({{SettingsKeys::LEFT_HANDED, leftHanded ? 1.0f : 0.0f}});
        for (const Side& side : sides)
        {
            SCOPED_TRACE(side.control);
            GameObject* object = game->Find(side.control);
            ASSERT_NE(object, nullptr);
            const RectTransform* rect = object->GetComponent<RectTransform>();
            const bool isOnRight = rect->anchorMin.x > 0.5f;
            // The left-handed flag flips the expected half. For gas, true != true gives false, so
            // it must sit on the left; for leftArrow, false != true gives true, so it must sit on
            // the right. With the flag off, both keep their built side.
            EXPECT_EQ(isOnRight, side.isRightHanded != leftHanded);
        }
        GameObject* left = game->Find("leftArrow");
        GameObject* right = game->Find("rightArrow");
        const float leftX = left->GetComponent<RectTransform>()->anchoredPosition.x;
        const float rightX = right->GetComponent<RectTransform>()->anchoredPosition.x;
        // Swapping halves must move the arrows as a pair. Mirroring each position would also put
        // them on the other half, but with left and right exchanged, which the anchor check above
        // would not notice.
        EXPECT_LT(leftX, rightX) << "the left arrow stays left of the right one";
        EXPECT_EQ(Section("comfort")["leftHanded"], leftHanded);
        // A press on the gas pedal still drives, wherever it sits.
        game->Press("gas");
        game->StepSeconds(1.0f);
        game->Release("gas");
        EXPECT_GT(car->speed(), 0.5f);
        // Ends this run so that the next pass can boot the other layout. The test framework calls
        // TearDown once more after the last pass; by then there is no game and the folder is gone,
        // so that call has nothing left to do.
        TearDown();
    }
}

TEST_F(DrivingExtras, WheelSensitivityScalesTheSteeringHandedToTheCar)
{
    float steer[2] = {0.0f, 0.0f};
    const float sensitivities[2] = {1.0f, 1.6f};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(sensitivities[i]);
        Boot({{SettingsKeys::CONTROL, float(ControlButtons::SCHEME_STEERING)}, {SettingsKeys::WHEEL_SENSITIVITY, sensitivities[i]}});
        // Read half way through the drag, while the finger still holds the wheel turned.
        game->Drag("steeringWheelRim", Vector2(40.0f, -20.0f), 1.0f);
        game->StepSeconds(0.5f);
        steer[i] = car->GetComponent<RaveltPhysics::RaveltStandardInput>()->steer;
        TearDown();
    }
    // Guards the division below, since a wheel that hardly turned would give a meaningless ratio.
    // If the first run reads 0.20, the second has to read 0.32, give or take 0.004.
    ASSERT_GT(steer[0], 0.05f);
    // The same drag of the wheel: the steering the car gets grows by the sensitivity.
    EXPECT_NEAR(steer[1] / steer[0], 1.6f, 0.02f);
}

TEST_F(DrivingExtras, ResponsivePedalsStopShorterFromSevenAndAHalfMetresASecond)
{
    Boot();
    // Both runs start from a fresh boot and brake at the same speed, so the stored pedal setting
    // is the only difference between the two distances.
    const auto [asBuilt, asBuiltTop] = StopFrom(7.5f);
    TearDown();
    Boot({{SettingsKeys::RESPONSIVE_PEDALS, 1}});
    const auto [responsive, responsiveTop] = StopFrom(7.5f);
    // As built the released gas still outweighs the brake for a while: the car speeds up first.
    EXPECT_GT(asBuiltTop, 8.3f);
    // Responsive: braking starts as soon as the press arrives (a frame or two of full gas
    // before it, as the press reaches the panel with the next frame's input).
    EXPECT_LT(responsiveTop, 7.9f);
    // The gain has to be at least 5 m, well beyond small changes in how the car rolls.
    EXPECT_LT(responsive, asBuilt - 5.0f);
    // The measured values go into the test report and the line printed below; they have no say in
    // whether the test passes.
    RecordProperty("stopAsBuilt", std::to_string(asBuilt));
    RecordProperty("stopResponsive", std::to_string(responsive));
    std::printf("stopping from 7.5 m/s: as built %.2f m (top %.2f m/s), responsive %.2f m (top %.2f m/s)\n", asBuilt,
                asBuiltTop, responsive, responsiveTop);
}


/// NightCity's first level booted from a fresh install in its own config folder.
class NightCityLevelOne : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device device;
        // Only a path is chosen here and no setting is stored, unlike in DrivingExtras, so the
        // level starts from the defaults.
        m_configDir = (std::filesystem::temp_directory_path() / ("kerbside-night-" + std::to_string(device()))).string();
        test::HeadlessGame::Options options;
        options.scene = "NightCity";
        options.level = 1;
        options.configDir = m_configDir;
        game = std::make_unique<test::HeadlessGame>(options);
        ASSERT_TRUE(game->ok()) << game->bootError();
        game->StepSeconds(1.0f);
    }
    void TearDown() override
    {
        game.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_configDir, ignored);
    }

    std::unique_ptr<test::HeadlessGame> game;

private:
    std::string m_configDir;
};

TEST_F(NightCityLevelOne, StartsWithHeadlightsAndTheLevelLine)
{
    nlohmann::json state = game->State();
    EXPECT_EQ(state["hornAndLights"]["headlights"], true) << "on by default at night";
    EXPECT_EQ(state["hornAndLights"]["beamLights"], true);
    EXPECT_EQ(state["levelLine"]["shown"], true);
    EXPECT_EQ(state["levelLine"]["text"], "Level 1");
    // The coins text only has to be present, so its amount can change without touching this test.
    EXPECT_FALSE(state["levelLine"]["coins"].get<std::string>().empty());
    // The lights are already on here, so the first press of the key turns them off, where by day
    // the same press turns them on.
    game->KeyTap(Key::L);
    game->StepFrames(2);
    EXPECT_EQ(game->State()["hornAndLights"]["headlights"], false);
}

TEST_F(NightCityLevelOne, TheLevelsSecondSettingsPageStoresEachChoice)
{
    // Each stage opens the next: pause, then its settings, then the second page. The steps in
    // between let a panel appear before a control on it is tapped.
    game->Tap("pause");
    game->StepSeconds(0.5f);
    game->Tap("pauseSettings");
    game->StepSeconds(0.5f);
    game->Tap("NextSettingsPage");
    game->StepFrames(2);
    EXPECT_EQ(game->State()["gameSettings"]["extras"]["secondPage"], true);
    for (const char* cell : {"ToggleParkingSensors", "ToggleResponsivePedals", "StepWheelSensitivity"})
    {
        game->Tap(cell);
        game->StepFrames(2);
    }
    EXPECT_EQ(game->inputFailures(), 0);
    // The fallback passed to each read differs from the expected value, so a choice that was never
    // stored fails the check. A missing parking sensors key, for example, would read 1 instead of
    // 0.
    EXPECT_EQ(StoredSettings::GetInt(SettingsKeys::PARKING_SENSORS, 1), 0);
    EXPECT_EQ(StoredSettings::GetInt(SettingsKeys::RESPONSIVE_PEDALS, 0), 1);
    // One tap moves the sensitivity from its default of 1.0 to 1.25.
    EXPECT_FLOAT_EQ(StoredSettings::GetFloat(SettingsKeys::WHEEL_SENSITIVITY, 1.0f), 1.25f);
    const nlohmann::json cells = game->State()["gameSettings"]["extras"]["cells"];
    EXPECT_EQ(cells[SettingsKeys::PARKING_SENSORS], "Off");
    EXPECT_EQ(cells[SettingsKeys::RESPONSIVE_PEDALS], "On");
    // The same button leads back from the second page to the first, so the pages form a loop of
    // two.
    game->Tap("NextSettingsPage");
    game->StepFrames(2);
    EXPECT_EQ(game->State()["gameSettings"]["extras"]["secondPage"], false);
    EXPECT_TRUE(game->Find("Control") != nullptr && game->Find("Control")->activeInHierarchy()) << "the first page is back";
}


class StarsOnTheRoute : public test::MapRouteRun
{
public:
    StarsOnTheRoute() : MapRouteRun(Enums::GameModes::NightCity) {}
};

TEST_F(StarsOnTheRoute, ARecordedParkEarnsStarsAndABestTimeKeptInTheRecordsFile)
{
    // Plays the recorded route of level 2, which has one place to park in. The records section
    // read next describes that finish.
    PlayRoute(2, 1);
    const nlohmann::json records = game->State()["records"];
    EXPECT_EQ(records["scored"], true);
    EXPECT_EQ(records["stars"], 3) << "the recorded route parks well within par";
    // The lower bound rules out a clock that never ran or was reset at the finish; the upper one
    // is the level's par.
    EXPECT_GT(records["seconds"].get<float>(), 5.0f);
    EXPECT_LE(records["seconds"].get<float>(), records["parSeconds"].get<float>());
    EXPECT_EQ(records["newBest"], true);
    EXPECT_NE(records["text"].get<std::string>().find("Best"), std::string::npos);
    const std::filesystem::path file = std::filesystem::path(game->dataDir()) / LevelRecords::FILE_NAME;
    ASSERT_TRUE(std::filesystem::exists(file));
    // A separate object reads the file back, so the three stars must have reached the disk and not
    // just the running game's memory.
    LevelRecords next;
    next.LoadFrom(file);
    EXPECT_EQ(next.Get("NightCity", 2).stars, 3);
}

}  // namespace
}  // namespace kb
