// The driving tutorial in the real Industrial scene, booted headless from a fresh install:
// what each frozen step waits for, the gear step, the panel and the buttons, the steering
// schemes, and the tutorial layout the steps rely on.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "parking/GameManagers.h"
#include "parking/LayoutFile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/AssetDirectory.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/HeadlessGame.h"
#include "tutorial/TutorialGame.h"
#include "tutorial/TutorialTemplate.h"
#include "vehicle/RaveltController.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

// Each test calls Boot once or more, and every helper after that reads the running game afresh
// through State() or the scene's objects, so nothing is cached between steps. Boot and
// DriveIntoTheFirstPlace contain ASSERT checks, and a failed one returns from the helper alone,
// not from the test that called it.
class TutorialRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run side by side out of each other's folder.
        // Tests of one process follow one another and reuse the same path.
        base = fs::path(testing::TempDir()) / ("kerbside-tutorial-" + std::to_string(::getpid()));
        fs::remove_all(base);
        // Only the config folder is made here, because Boot may write settings.json into it and an
        // ofstream does not create missing folders.
        fs::create_directories(base / "config");
    }
    void TearDown() override
    {
        // The game goes before its folder, so no running game is left with its config and data
        // deleted under it.
        game.reset();
        fs::remove_all(base);
    }
    /// A fresh install (no "tutorial_game"); `scheme` >= 0 is stored as the steering scheme.
    void Boot(int scheme = -1)
    {
        // Without this, make_unique would build the new game while the old one still lived, and
        // both would share static state such as GameManagerIndustrial::instance() and Time. It
        // matters when a test boots twice.
        game.reset();
        // A scheme of 2 writes {"control": 2}. The stream is a temporary, so the file is flushed
        // and closed at the end of the statement, before the game starts.
        if (scheme >= 0)
            std::ofstream(base / "config" / "settings.json") << R"({"control": )" << scheme << "}";
        test::HeadlessGame::Options options;
        options.scene = "Industrial";
        options.level = 2;
        options.configDir = (base / "config").string();
        options.dataDir = (base / "data").string();
        game = std::make_unique<test::HeadlessGame>(options);
        ASSERT_TRUE(game->ok()) << game->bootError();
        ASSERT_NE(GameManagerIndustrial::instance(), nullptr);
    }

    nlohmann::json tutorial() { return game->State()["tutorial"]; }
    /// 0 until the tutorial exists (the manager places it in its first frame).
    int step()
    {
        // The section is null before the tutorial exists, and value() throws on anything but an
        // object, hence the check first.
        nlohmann::json t = tutorial();
        return t.is_object() ? t.value("index", 0) : 0;
    }
    bool frozen() { return Time::timeScale() == 0.0f; }
    // This and the two readers below have no fallback: get() throws when the section is still
    // null, so call them only once step() has left 0.
    std::string text() { return tutorial()["text"].get<std::string>(); }
    float panelY() { return tutorial()["panelY"].get<float>(); }
    bool panelShown() { return tutorial()["panelShown"].get<bool>(); }
    // Both conditions must hold in the same check, so an index that has arrived ahead of its
    // freeze is still waited on.
    bool StepFrozen(int index) { return game->StepUntil([&] { return step() == index && frozen(); }, 30.0f); }
    // A magnitude has no sign, so rolling backwards counts as moving too.
    float carSpeed() { return Vec::Magnitude(GameManagerIndustrial::instance()->level.carRigidbody->velocity()); }
    bool WaitAtRest()
    {
        // Rest means 15 slow checks in a row. Fourteen slow ones followed by one at 0.02 start
        // again from zero, so a brief dip in speed does not pass for a stop.
        int still = 0;
        return game->StepUntil([&] { still = carSpeed() < 0.01f ? still + 1 : 0; return still >= 15; }, 10.0f);
    }
    bool Interactable(const char* name)
    {
        // A name that is not found reads as not interactable, whereas TakesTouches needs the
        // object to exist.
        GameObject* object = game->Find(name);
        return object != nullptr && object->GetComponent<Button>()->IsInteractable();
    }
    bool TakesTouches(const char* name) { return game->Find(name)->GetComponent<Image>()->raycastTarget; }
    // Dragging up ends in P and dragging down from P ends in D. The extra 0.4 s lets the lever
    // settle before a test reads the gear. R is reached in these tests by a tap on the lever while
    // in P.
    void ShiftUpToP() { game->Drag("gearSelector", Vector2(0.0f, 160.0f), 0.2f); game->StepSeconds(0.4f); }
    void ShiftDownToD() { game->Drag("gearSelector", Vector2(0.0f, -160.0f), 0.2f); game->StepSeconds(0.4f); }

    /// Step 1 -> 2 -> 3: gas to the brake point, brake; with `shiftWhileRolling` the lever goes
    /// to P before the car has stopped.
    void DriveIntoTheFirstPlace(bool shiftWhileRolling = false)
    {
        ASSERT_TRUE(StepFrozen(1));
        game->Press("gas");
        ASSERT_TRUE(StepFrozen(2));
        // Step 2 holds the game frozen until the brake is pressed, so the gas can be let go
        // afterwards without losing any distance.
        game->Press("brake");
        game->Release("gas");
        if (shiftWhileRolling)
        {
            // Late enough that the car rolls on into the place (P holds it harder than the brake).
            Transform& car = GameManagerIndustrial::instance()->level.currentCar->transform();
            ASSERT_TRUE(game->StepUntil([&] { return car.position().z > 4.7f; }, 5.0f));
            game->Drag("gearSelector", Vector2(0.0f, 160.0f), 0.2f);
            ASSERT_TRUE(game->StepUntil([&] { return game->State()["controls"]["gear"] == "P"; }, 0.5f));
            // Guards the scenario itself: had the car already stopped, the run would only repeat
            // the ordinary parking case.
            ASSERT_GT(carSpeed(), 0.1f) << "still rolling when P went in";
        }
        ASSERT_TRUE(WaitAtRest());
        game->Release("brake");
        game->StepSeconds(0.3f);
        if (shiftWhileRolling)
            return;  // parked in P: the marker has moved on to the second place
        // Both triggers must be set for the car to count as inside the place. Later steps depend
        // on it, so a miss is reported here with the position and controls.
        nlohmann::json level = game->State()["level"];
        ASSERT_TRUE(level["triggerFront"].get<bool>() && level["triggerBack"].get<bool>())
            << "not in the first place: " << game->State()["car"]["position"].dump() << game->State()["controls"].dump();
    }

    fs::path base;
    // Null until Boot has run, and the helpers dereference it unchecked.
    std::unique_ptr<test::HeadlessGame> game;
};

TEST_F(TutorialRun, StepOneWaitsFrozenForTheGasAndHoldingItLetsTheCarPickUpSpeed)
{
    Boot();
    ASSERT_TRUE(StepFrozen(1));
    // Every other control leaves the game frozen.
    game->Press("brake");
    game->Tap("pause");
    game->Tap("camera");
    game->Press("leftArrow");
    // The brake and the left arrow stay held for this whole second, so a delayed reaction to
    // either would show as well.
    game->StepSeconds(1.0f);
    EXPECT_TRUE(frozen());
    EXPECT_FALSE(game->State()["level"]["panels"]["pause"].get<bool>());
    game->Release("brake");
    game->Release("leftArrow");
    game->StepSeconds(0.1f);

    // Taken while the game is still frozen, so all movement measured against it comes from the
    // gas.
    const float startZ = GameManagerIndustrial::instance()->level.currentCar->transform().position().z;
    game->Press("gas");
    game->StepFrames(2);
    EXPECT_FALSE(frozen()) << "the pressed flag is read, not the ramped value";
    game->StepSeconds(0.2f);
    const float earlyGas = game->State()["controls"]["gasControl"]["input"].get<float>();
    EXPECT_GT(earlyGas, 0.1f);
    EXPECT_LT(earlyGas, 0.6f) << "the pedal ramps up from where it was, not at once";
    const float earlySpeed = carSpeed();
    game->StepSeconds(1.0f);
    EXPECT_GT(carSpeed(), earlySpeed + 1.0f);
    EXPECT_GT(GameManagerIndustrial::instance()->level.currentCar->transform().position().z, startZ + 0.5f);
    EXPECT_FALSE(panelShown()) << "the close slid the panel out";
    EXPECT_FALSE(tutorial()["arrowShown"].get<bool>());
}

TEST_F(TutorialRun, HudButtonsStayOffAndOnlyTheArrowsComeBackAtStepFive)
{
    Boot();
    const char* others[] = {"pause", "camera", "allSignal", "leftSignal", "rightSignal", "mirror"};
    game->StepSeconds(0.1f);
    // Shows that the button works to begin with, which gives the later checks that it is off their
    // meaning.
    EXPECT_TRUE(Interactable("pause")) << "before step 1";
    DriveIntoTheFirstPlace();
    for (const char* name : others)
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Interactable(name));
    }
    for (const char* arrow : {"leftArrow", "rightArrow"})
    {
        SCOPED_TRACE(arrow);
        EXPECT_FALSE(Interactable(arrow));
        EXPECT_FALSE(TakesTouches(arrow));
    }
    ShiftUpToP();
    // The tap selects R, and step 5 follows about 2 s later, which StepFrozen waits out.
    game->Tap("gearSelector");
    ASSERT_TRUE(StepFrozen(5));
    for (const char* arrow : {"leftArrow", "rightArrow"})
    {
        SCOPED_TRACE(arrow);
        EXPECT_TRUE(Interactable(arrow));
        EXPECT_TRUE(TakesTouches(arrow));
    }
    for (const char* name : others)
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Interactable(name)) << "off until the scene ends";
    }
}

TEST_F(TutorialRun, AtTheGearStepOnlyRAdvancesAndTheTextChangesWithoutMovingThePanel)
{
    Boot();
    DriveIntoTheFirstPlace();
    ASSERT_EQ(step(), 3);
    EXPECT_EQ(text(), "Stop inside the parking spot and shift to P to park.");
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(panelY(), 0.0f);

    ShiftUpToP();
    ASSERT_EQ(step(), 4);
    EXPECT_EQ(text(), "Now shift to R to drive in reverse.");
    EXPECT_FALSE(frozen()) << "the gear step does not freeze";
    EXPECT_TRUE(tutorial()["arrowShown"].get<bool>());
    EXPECT_EQ(GameManagerIndustrial::instance()->currentFinishIndex, 1) << "the marker moved to the second place";
    // Checked on every frame, since a panel that slid out and back in would pass a single check at
    // the end.
    for (int frame = 0; frame < 30; ++frame)
    {
        game->StepFrames(1);
        ASSERT_EQ(panelY(), 0.0f) << "frame " << frame;
    }

    // D, then P again: nothing moves on.
    ShiftDownToD();
    EXPECT_EQ(game->State()["controls"]["gear"], "D");
    ShiftUpToP();
    // Longer than the 2 s that separate R from step 5, so a D or P wrongly taken for R would have
    // advanced the step by now.
    game->StepSeconds(2.5f);
    EXPECT_EQ(step(), 4);
    EXPECT_TRUE(tutorial()["canGoNext"].get<bool>());
    EXPECT_TRUE(panelShown());

    game->Tap("gearSelector");
    game->StepSeconds(0.2f);
    EXPECT_EQ(game->State()["controls"]["gear"], "R");
    EXPECT_FALSE(tutorial()["canGoNext"].get<bool>());
    EXPECT_FALSE(tutorial()["arrowShown"].get<bool>());
    // With the 0.2 s above this makes 1.8 s since the tap, just short of the 2 s delay. The 0.4 s
    // further down brings it to 2.2 s, just past it.
    game->StepSeconds(1.6f);
    EXPECT_EQ(step(), 4) << "step 5 comes 2 s after R";
    EXPECT_FALSE(panelShown());
    game->StepSeconds(0.4f);
    EXPECT_EQ(step(), 5);
    EXPECT_TRUE(frozen());
}

TEST_F(TutorialRun, StepFiveStaysFrozenUntilAnArrowIsPressed)
{
    Boot();
    DriveIntoTheFirstPlace();
    ShiftUpToP();
    game->Tap("gearSelector");
    ASSERT_TRUE(StepFrozen(5));
    EXPECT_EQ(text(), "Use the arrow buttons to steer left and right.");
    game->StepSeconds(1.0f);
    EXPECT_EQ(panelY(), 0.0f) << "the panel slides in on the unscaled clock";

    // A copy of the position, compared for a distance of exactly zero below, because a frozen game
    // must not move the car at all.
    const Vector3 parked = GameManagerIndustrial::instance()->level.currentCar->transform().position();
    game->Press("gas");
    game->Press("brake");
    game->StepSeconds(3.0f);
    EXPECT_TRUE(frozen());
    EXPECT_EQ(step(), 5);
    EXPECT_EQ(Vec::Distance(GameManagerIndustrial::instance()->level.currentCar->transform().position(), parked), 0.0f);
    // Only the brake is let go. The gas stays held, so with R in gear the car reverses as soon as
    // an arrow ends the freeze, and its signed speed turns negative.
    game->Release("brake");

    game->Press("rightArrow");
    game->StepFrames(2);
    EXPECT_FALSE(frozen());
    EXPECT_EQ(step(), 6);
    game->StepSeconds(1.0f);
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(tutorial()["canGoNext"].get<bool>()) << "the parking check of the second place runs";
    EXPECT_LT(GameManagerIndustrial::instance()->level.currentCar->speed(), -0.5f) << "reversing on the held gas";
}

TEST_F(TutorialRun, ACarShiftedToPWhileRollingStillGetsTheGearStepShownAndNoStaleHint)
{
    Boot();
    DriveIntoTheFirstPlace(true);
    // Time for the panel to finish sliding in before its position is read.
    game->StepSeconds(0.6f);
    EXPECT_EQ(step(), 4);
    EXPECT_EQ(text(), "Now shift to R to drive in reverse.");
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(panelY(), 0.0f) << "slid in, since no parking message did";
    EXPECT_FALSE(game->State()["level"]["panels"]["gearHint"].get<bool>()) << "the hint points at P, already chosen";
}

TEST_F(TutorialRun, ThePanelsCloseButtonActsOnlyAtTheParkingSteps)
{
    Boot();
    ASSERT_TRUE(StepFrozen(1));
    EXPECT_FALSE(tutorial()["closeButton"].get<bool>());
    // Called directly because the close button is not offered at this step; the call itself must
    // have no effect.
    TutorialGame::instance()->WaitClose_3();
    game->StepSeconds(1.0f);
    EXPECT_TRUE(frozen()) << "closing a frozen step would leave the tutorial stuck";
    EXPECT_TRUE(panelShown());

    game->Press("gas");
    ASSERT_TRUE(StepFrozen(2));
    game->Press("brake");
    game->Release("gas");
    ASSERT_TRUE(game->StepUntil([&] { return tutorial()["closeButton"].get<bool>(); }, 10.0f));
    game->Release("brake");
    game->Tap("tutorialClose");
    game->StepSeconds(1.0f);
    EXPECT_FALSE(panelShown());
    // Closing the panel hides the text without advancing the step, and canGoNext stays true, so
    // parking in P still leads on to step 4.
    EXPECT_EQ(step(), 3);
    EXPECT_TRUE(tutorial()["canGoNext"].get<bool>());
    ShiftUpToP();
    EXPECT_EQ(step(), 4);
    game->StepSeconds(0.6f);
    EXPECT_TRUE(panelShown()) << "the gear step's text is not written into a closed panel";
}

struct SchemeCase
{
    const char* name;
    // Written to settings.json as "control" and expected there unchanged at the end of the case.
    int stored;
};
const SchemeCase SCHEME_CASES[] = {{"steering wheel", 1}, {"tilt", 2}};

TEST_F(TutorialRun, WheelAndTiltPlayersLearnWithTheArrowsAndKeepTheirChoice)
{
    for (const SchemeCase& c : SCHEME_CASES)
    {
        SCOPED_TRACE(c.name);
        fs::remove(base / "config" / "settings.json");
        // Boot destroys the previous case's game before it rewrites the file, so each case starts
        // from settings that hold its own scheme and no finished tutorial.
        Boot(c.stored);
        game->StepSeconds(0.2f);
        EXPECT_EQ(game->State()["controls"]["scheme"], "arrow");
        DriveIntoTheFirstPlace();
        ShiftUpToP();
        game->Tap("gearSelector");
        ASSERT_TRUE(StepFrozen(5));
        game->Press("leftArrow");
        game->StepFrames(2);
        EXPECT_FALSE(frozen());
        EXPECT_EQ(step(), 6);
        // The fallback of 0 differs from both stored values, so a setting that was erased fails
        // here just as an overwritten one does.
        EXPECT_EQ(StoredSettings::GetInt("control", 0), c.stored);
        EXPECT_EQ(game->inputFailures(), 0);
    }
}

TEST_F(TutorialRun, ASecondTutorialRemovesItselfAndTheBrakePointOpensStepTwoOnce)
{
    Boot();
    // The manager places the tutorial in its first frame, so there is no instance to fetch before
    // this.
    game->StepFrames(1);
    TutorialGame* first = TutorialGame::instance();
    ASSERT_NE(first, nullptr);
    Instantiate(TutorialTemplate::Make(), Vec::zero, Quat::identity);
    game->StepFrames(2);
    EXPECT_EQ(TutorialGame::instance(), first);
    EXPECT_EQ(FindObjectsOfType<TutorialGame>().size(), 1u);

    // Playing on shows that the duplicate's removal left the first tutorial working.
    ASSERT_TRUE(StepFrozen(1));
    game->Press("gas");
    ASSERT_TRUE(StepFrozen(2));
    EXPECT_EQ(game->Find("TutorialBrakePoint"), nullptr) << "hidden once the car entered it";
    game->Press("brake");
    game->Release("gas");
    game->StepSeconds(0.5f);
    // Still 3 after half a second, so the brake point did not open step 2 again while the car
    // rolled on.
    EXPECT_EQ(step(), 3);
}

TEST_F(TutorialRun, LeavingTheSceneDuringAFrozenStepDoesNotFreezeTheNextScene)
{
    Boot();
    ASSERT_TRUE(StepFrozen(1));
    // The time scale is static and outlives the scene, so a freeze that nobody lifted would carry
    // over into the next one.
    SceneManager::LoadScene(0);
    game->StepFrames(2);
    EXPECT_EQ(game->State()["scene"]["buildIndex"], 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// Boots no game: it compares the layout file with the brake point constant in code, so moving
// either one alone is caught here.
TEST(TutorialLayout, TheBrakePointLiesOnTheStraightBeforeTheFirstPlace)
{
    Result<Layout> layout = LayoutFile::Load(AssetDirectory::Path() / "levels" / "industrial" / "tutorial.json");
    ASSERT_TRUE(layout) << layout.error();
    const LayoutNode* start = nullptr;
    std::vector<const LayoutNode*> places;
    // The pointers refer into the loaded layout, which must stay alive and unchanged while they
    // are used. Bays keep the file's order, so places[0] is the first place.
    for (const LayoutNode& node : layout.value().objects)
    {
        if (node.type == LayoutNode::Type::Start)
            start = &node;
        if (node.type == LayoutNode::Type::Bay)
            places.push_back(&node);
    }
    ASSERT_NE(start, nullptr);
    // Fatal, because places[0] is read right after it.
    ASSERT_GE(places.size(), 2u) << "the tutorial moves on to a second place";
    const Vector3 brake = TutorialTemplate::BRAKE_POINT_POSITION;
    const Vector3 first = places[0]->position;
    EXPECT_EQ(start->rotation, Vector3(0.0f)) << "the route runs along +z";
    EXPECT_EQ(start->position.x, first.x);
    // The brake point comes from code and the start from the file, hence a tolerance where the two
    // file values above must match exactly.
    EXPECT_NEAR(brake.x, start->position.x, 0.01f);
    // Reached after a few metres of gas, and far enough from the place to stop in it.
    EXPECT_GT(brake.z, start->position.z + 10.0f);
    // Together with the check above, this needs more than 20 m between start and first place: with
    // a start at 0 and a place at 30, the brake point must lie between 10 and 20.
    EXPECT_LT(brake.z, first.z - 10.0f);
}

}  // namespace
}  // namespace kb
