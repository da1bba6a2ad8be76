/*
 * Plays the driving tutorial in a headless game, answering its steps with taps and a drag while
 * the autopilot does the parking. After each frame Drive records the trace, then a state machine
 * reads the tutorial's step and whether time is frozen to choose the next action. The stages run
 * forward in the order of the enum, and the autopilot is begun twice, once for each place. A route
 * written from the run is replayed by SolveTutorial once Drive's game is gone.
 */
#include "TutorialSolver.h"

#include <chrono>
#include <optional>

#include "autopilot/ParkingAutopilot.h"
#include "autopilot/RouteWriter.h"
#include "controls/GearScroll.h"
#include "data/SaveManager.h"
#include "data/SettingsKeys.h"
#include "parking/GameManagers.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/storage/StoredSettings.h"
#include "services/LocalizationService.h"
#include "support/FreshIndustrialGame.h"
#include "support/HeadlessGame.h"
#include "tutorial/TutorialGame.h"
#include "vehicle/RaveltController.h"

namespace kb::solve {

namespace {

constexpr int FRAMES_PER_SECOND = 60;
/// Frames after the first place is taken before the player chooses R, if the autopilot did not.
constexpr int CHOOSE_REVERSE_AFTER_FRAMES = 30;

/// Where the tutorial is, as far as the player driving it is concerned.
enum class Stage { WaitForGasStep, FirstPlace, WaitForSteerStep, SecondPlace, Done };

const ParkingMap& Industrial()
{
    return ParkingMaps::Of(Enums::GameModes::Industrial);
}

LevelOutcome Drive(const SolveRequest& request, const std::filesystem::path& scratch, RunTrace& trace,
                   bool& isRouteWritten)
{
    const auto began = std::chrono::steady_clock::now();
    LevelOutcome outcome;
    outcome.map = "Tutorial";
    outcome.course = "the driving tutorial on Industrial";
    test::HeadlessGame game(test::FreshMapOptions(scratch, Industrial().sceneName, 1, false));
    auto finish = [&](std::string problem) { return Finished(outcome, std::move(problem), began); };
    if (!game.ok())
        return finish("did not boot: " + game.bootError());
    // Another car is the same fresh install: the tutorial stays unseen for the scene built again.
    if (request.car >= 0 && SaveManager::instance() != nullptr && SaveManager::instance()->ownedCarIndex != request.car)
        StoredSettings::DeleteKey(SettingsKeys::TUTORIAL_GAME);
    // Must come after the key is deleted: the scene is built again in here, and that is when the
    // tutorial has to count as unseen.
    const int freshCar = ChooseCar(game, request.car);
    ParkingLevelManager* manager = ParkingLevelManager::InstanceOf(Industrial().code);
    if (manager == nullptr || manager->level.currentCar == nullptr)
        return finish("a fresh install's Industrial has no level with a car");
    outcome.car = request.car >= 0 ? request.car : freshCar;
    outcome.carId = manager->level.currentCar->gameObject().name;
    outcome.places = manager->LevelFinishCount();
    InputScriptPlayer& fingers = *game.engine().GetSystem<InputScriptPlayer>();
    const bool isWritingRoute = !request.route.empty() && outcome.car == freshCar;
    std::optional<RouteWriter> writer;
    // The writer gets the same input player that the taps below go through, so the answers to the
    // lessons belong to the route along with the autopilot's presses.
    if (isWritingRoute)
        writer.emplace(fingers);

    // The text the tutorial is expected to show at its end, compared with its current string in
    // the second place. Without a localization service the bare key stands in for it.
    const std::string wellDone = LocalizationService::Instance() != nullptr
                                     ? LocalizationService::Instance()->GetTextByKey(TutorialGame::KEY_CONGRATS)
                                     : std::string(TutorialGame::KEY_CONGRATS);
    ParkingAutopilot& autopilot = GameObject::Create("Autopilot").AddComponent<ParkingAutopilot>();
    const Transform& car = manager->level.currentCar->transform();
    Stage stage = Stage::WaitForGasStep;
    bool hasTappedGas = false, hasTappedBrake = false, hasChosenReverse = false, hasTappedArrow = false;
    int stageFrames = 0, framesAfterDone = 0;
    float drivingFrom = 0.0f;
    std::string problem;
    const int maxFrames = int(request.gameSeconds * FRAMES_PER_SECOND);
    // Ends when the frames run out, when a problem is set, or 30 frames after the tutorial is
    // done, so that the trace also covers the ending.
    for (int frame = 0; frame < maxFrames && framesAfterDone < FRAMES_PER_SECOND / 2 && problem.empty(); ++frame)
    {
        game.StepFrames(1);
        trace.Observe(*manager, car);
        ++stageFrames;
        // The level manager puts the tutorial in as the level starts.
        const TutorialGame* tutorial = TutorialGame::instance();
        if (tutorial == nullptr)
        {
            // The tutorial may be absent for the first 60 frames; at frame index 60 its absence
            // becomes the problem. Until it exists the stages below are skipped, as they read from
            // it.
            if (frame >= FRAMES_PER_SECOND)
                problem = "a fresh install's Industrial started without the tutorial";
            continue;
        }
        // A time scale of zero is how a lesson's pause shows. Frozen frames are still stepped, so
        // they count towards maxFrames and stageFrames.
        const bool isFrozen = Time::timeScale() == 0.0f;
        const int step = tutorial->tutorialIndex;
        auto moveTo = [&](Stage next) {
            stage = next;
            stageFrames = 0;
        };
        switch (stage)
        {
        // The flag limits this to one tap, even if the freeze lasts some frames longer. The
        // autopilot takes over only after that tap, once time is seen running again.
        case Stage::WaitForGasStep:
            // Frozen on "hold the gas": a touch of the pedal lets time run; the autopilot drives.
            if (step == 1 && isFrozen && !hasTappedGas)
            {
                fingers.Tap("gas");
                hasTappedGas = true;
            }
            else if (step == 1 && !isFrozen && hasTappedGas)
            {
                autopilot.Begin(*manager, false);
                // The clock for parkSeconds starts at the hand-over, so the wait for the gas
                // lesson is left out.
                drivingFrom = Time::time();
                moveTo(Stage::FirstPlace);
            }
            break;
        case Stage::FirstPlace:
            // The brake point freezes the drive on "press the brake": a touch of it, unless the
            // autopilot's finger is on it already.
            if (step == 2 && isFrozen && !hasTappedBrake && !fingers.IsHeld("brake"))
            {
                fingers.Tap("brake");
                hasTappedBrake = true;
            }
            // Looked at before the autopilot's state, so a place already taken counts even if the
            // autopilot has stopped by itself. Stopping at an earlier step ends the run with its
            // problem.
            if (step >= 4)
            {
                // The first place taken: the player waits for the lesson on R and the arrows.
                AddFigures(autopilot, outcome);
                autopilot.End();
                moveTo(Stage::WaitForSteerStep);
            }
            else if (!autopilot.isActive())
                problem = "first place: " + autopilot.problem();
            break;
        case Stage::WaitForSteerStep:
            // Gives the autopilot 30 frames, half a second, to have chosen R itself. The drag is
            // made at most once, and not at all if the selector is already there.
            if (step == 4 && !hasChosenReverse && stageFrames >= CHOOSE_REVERSE_AFTER_FRAMES &&
                GearScroll::instance() != nullptr && GearScroll::instance()->gear != GearScroll::GEAR_R)
            {
                fingers.Drag("gearSelector", Vector2(0.0f), 0.3f);  // its middle is R
                hasChosenReverse = true;
            }
            if (step == 5 && isFrozen && !hasTappedArrow)
            {
                fingers.Tap("leftArrow");
                hasTappedArrow = true;
            }
            // Step 6 with time running means the arrow lesson is answered, and the same autopilot
            // is begun again for the second place. The wait is bounded: more than 20 * 60 = 1200
            // frames in this stage, frozen ones included, is a problem.
            if (step == 6 && !isFrozen)
            {
                autopilot.Begin(*manager, false);
                moveTo(Stage::SecondPlace);
            }
            else if (stageFrames > 20 * FRAMES_PER_SECOND)
                problem = "the tutorial did not get to its steering step";
            break;
        case Stage::SecondPlace:
            // The tutorial's closing text decides success, not the autopilot. It is checked first
            // because the autopilot may already be inactive when the text appears.
            if (tutorial->tutorialString == wellDone)
            {
                outcome.parkSeconds = Time::time() - drivingFrom;
                outcome.isSolved = true;
                AddFigures(autopilot, outcome);
                autopilot.End();
                moveTo(Stage::Done);
            }
            else if (!autopilot.isActive())
                problem = "second place: " + autopilot.problem();
            break;
        case Stage::Done: ++framesAfterDone; break;
        }
    }
    // The loop can end in the middle of a drive, through a problem or lack of frames. What was
    // driven so far is still added; the other stages have already added theirs or have no drive
    // under way.
    if (stage == Stage::SecondPlace || stage == Stage::FirstPlace)
    {
        AddFigures(autopilot, outcome);
        autopilot.End();
    }
    if (problem.empty() && !outcome.isSolved)
        problem = "the tutorial did not end within " + std::to_string(int(request.gameSeconds)) + " s";
    if (!request.route.empty() && !isWritingRoute)
        outcome.replay = "no route: a fresh save drives car " + std::to_string(freshCar);
    if (isWritingRoute)
    {
        const Status written = writer->Write(
            request.route.string(),
            RouteHeader("The driving tutorial on Industrial, from a fresh install,",
                        "solve-levels --map Tutorial --car " + std::to_string(freshCar) +
                            " --write-routes tests/e2e/routes"));
        writer.reset();
        // A failed write leaves `route` empty and puts the error in `replay`, and SolveTutorial
        // then skips the replay.
        isRouteWritten = bool(written);
        if (written)
            outcome.route = request.route.string();
        else
            outcome.replay = written.error();
    }
    return finish(problem);
}

}  // namespace

LevelOutcome SolveTutorial(const SolveRequest& request, const std::filesystem::path& scratch)
{
    RunTrace trace;
    bool isRouteWritten = false;
    LevelOutcome outcome = Drive(request, scratch, trace, isRouteWritten);
    // Level 1 and false, for a tutorial not yet seen, repeat what Drive booted with. With the
    // tutorial marked as seen, the recorded answers would meet no lessons.
    if (isRouteWritten)
        outcome.replay = KeepRouteIfReplayed(Industrial(), 1, false, request.route, trace, scratch / "replay");
    return outcome;
}

}  // namespace kb::solve
