/*
 * Solves checkpoint courses of free drive by booting a fresh headless game per seed, letting the
 * planner drive the car and reporting a row per asked course. SolveFreeCourses goes through the
 * seeds and hands each visit the courses still undriven; the visit drives into an area, starts the
 * challenge and plans again from there, once the game has picked the course. The visit's outcome
 * and per-frame trace come back by value, because its game ends with it. A route written on the
 * way is then replayed in a second game with the same seed and compared against that trace. Stunt
 * tracks are listed with a reason and not driven.
 */
#include "FreeSolver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

#include "autopilot/CourseDriver.h"
#include "autopilot/CoursePlanning.h"
#include "autopilot/LevelPlanning.h"
#include "autopilot/RouteWriter.h"
#include "data/SaveManager.h"
#include "freedrive/FreeChallenge.h"
#include "freedrive/FreeLayouts.h"
#include "freedrive/GameManagerFree.h"
#include "menus/GameMode.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/physics/GroundFootprint.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/HeadlessGame.h"
#include "vehicle/RaveltController.h"

namespace kb::solve {

namespace {

// Turns the limits in seconds into frame counts, so they hold only while one StepFrames(1) is a
// sixtieth of a second.
constexpr int FRAMES_PER_SECOND = 60;
/// Seeds tried for the courses asked for before the rest are given up.
constexpr std::uint64_t MAX_SEEDS = 60;
/// Game seconds the drive into an area, the start's fade and countdown, and a course may take.
constexpr float APPROACH_SECONDS = 60.0f;
constexpr float START_SECONDS = 15.0f;
// The 5 seconds over the challenge's own limit let its clock run out and report "failed" before
// the wait gives up.
constexpr float COURSE_SECONDS = GameManagerFree::CHALLENGE_SECONDS + 5.0f;
/// Metres above the ground a stunt piece may reach and still be driven as flat ground.
constexpr float FLAT_HEIGHT = 0.05f;

test::HeadlessGame::Options FreshFreeOptions(const std::filesystem::path& folder, std::uint64_t seed)
{
    // Whatever an earlier visit saved must go before the boot, or the game would not start as a
    // new player's. The whole folder is deleted, so it must hold nothing worth keeping.
    std::filesystem::remove_all(folder);
    test::HeadlessGame::Options options;
    options.scene = GameMode::FREE_SCENE;
    options.seed = seed;
    options.dataDir = (folder / "data").string();
    options.configDir = (folder / "config").string();
    return options;
}

std::string RouteName(const std::string& course)
{
    // Spaces become underscores: a course "Long Way" gives free_checkpoints_Long_Way.txt.
    std::string name = "free_checkpoints_" + course + ".txt";
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

/// The question of driving from where `car` stands now through `gates`.
Result<PlannedPath> PlanFromHere(const RaveltPhysics::RaveltController& car, const std::vector<GroundPose>& gates,
                                 PlanRequest& request)
{
    // The request is filled for the caller too: its car and obstacles go to CourseDriver along
    // with the path, so the drive is held against the same data the plan was made from. After this
    // failure the rest of it is unset.
    if (!LevelPlanning::CarOf(car, request.car))
        return Result<PlannedPath>::Fail("the car has no template to plan with");
    // Collected anew on each call, since the second plan is made after the challenge has started
    // and must see what stands in the scene by then.
    std::vector<GroundFootprint> footprints;
    car.gameObject().scene().extension<PhysicsWorld>().CollectGroundFootprints(footprints);
    LevelPlanning::ObstaclesFrom(footprints, car.transform(), request.obstacles);
    request.start = LevelPlanning::PoseOf(car.transform());
    return CoursePlanning::PlanThrough(request, gates, true);
}

/// One visit of free drive with one seed: into the nearest checkpoint area the planner
/// reaches, the challenge started; driven on only when its course is one of `wanted`.
struct Visit
{
    std::string layoutName;  ///< the course the start picked; empty when none started
    // Set once the course itself has been planned. While it is false the caller drops the outcome
    // and goes on to the next seed.
    bool isDriven = false;
    LevelOutcome outcome;
    // Holds every frame stepped by the visit, the settling included, as the replay is compared
    // from its first frame.
    RunTrace trace;
    bool isRouteWritten = false;
};

// Runs one seed from boot to result: settle, plan and drive into an area, tap start, then plan and
// drive the gates. Each way out goes through `finish`, and an empty problem with isDriven false
// means that the game merely picked a course nobody is waiting for.
Visit VisitWithSeed(std::uint64_t seed, const std::vector<const FreeCourse*>& wanted, const SolveRequest& request,
                    const std::filesystem::path& routeFolder, const std::filesystem::path& scratch)
{
    const auto began = std::chrono::steady_clock::now();
    Visit visit;
    LevelOutcome& outcome = visit.outcome;
    outcome.map = GameMode::FREE_SCENE;
    test::HeadlessGame game(FreshFreeOptions(scratch, seed));
    // Moves `visit` out, and `outcome` is a reference into it, so neither may be used after this
    // has been called.
    auto finish = [&](std::string problem) {
        Finished(outcome, std::move(problem), began);
        return std::move(visit);
    };
    if (!game.ok())
        return finish("did not boot: " + game.bootError());
    const int freshCar = ChooseCar(game, request.car);
    GameManagerFree* manager = GameManagerFree::instance();
    if (manager == nullptr || manager->currentCar == nullptr)
        return finish("free drive has no run manager with a car");
    RaveltPhysics::RaveltController& car = *manager->currentCar;
    // A negative request.car means the new player's car: with -1 and freshCar 0 the row reports
    // car 0.
    outcome.car = request.car >= 0 ? request.car : freshCar;
    outcome.carId = car.gameObject().name;
    InputScriptPlayer& fingers = *game.engine().GetSystem<InputScriptPlayer>();
    // The replay boots from a fresh save, so a run with another car could not be repeated by its
    // script.
    const bool isWritingRoute = !routeFolder.empty() && outcome.car == freshCar;
    std::optional<RouteWriter> writer;
    // Created before the first step below, so that the settling and the drive into the area belong
    // to the route as well.
    if (isWritingRoute)
        writer.emplace(fingers);
    // All stepping in the visit has to go through here; a frame stepped past it would be absent
    // from the trace and shift the comparison with the replay.
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i)
        {
            game.StepFrames(1);
            visit.trace.Observe(*manager, car.transform());
        }
    };
    // Tests before each step, so a condition that already holds costs no frame, and once more at
    // the end, so one met on the last frame still counts. A limit of 15 seconds is 900 frames.
    auto stepUntil = [&](auto isDone, float seconds) {
        for (int frame = 0; frame < int(seconds * FRAMES_PER_SECOND); ++frame)
        {
            if (isDone())
                return true;
            step(1);
        }
        return isDone();
    };
    step(FRAMES_PER_SECOND / 2);  // the car settles on its wheels

    // The checkpoint areas, nearest first.
    const Vector3 spawn = car.transform().position();
    // Null entries, inactive areas and challenges of other kinds are left out.
    std::vector<const GameObject*> areas;
    for (const GameObject* area : manager->challengeObjects)
        if (area != nullptr && area->activeInHierarchy())
            if (const FreeChallenge* trigger = area->GetComponentInChildren<FreeChallenge>();
                trigger != nullptr && trigger->gameType == int(ChallengeKind::Checkpoints))
                areas.push_back(area);
    std::sort(areas.begin(), areas.end(), [&](const GameObject* a, const GameObject* b) {
        return Vec::Magnitude(a->transform().position() - spawn) < Vec::Magnitude(b->transform().position() - spawn);
    });
    if (areas.empty())
        return finish("no checkpoint challenge in this visit");
    CourseDriver& driver = GameObject::Create("CourseDriver").AddComponent<CourseDriver>();
    // Starts as a failure and is cleared only on arrival, so a text left after the loop means that
    // no area was reached. It then holds the last area's planning error.
    std::string problem = "no checkpoint area the planner reaches";
    for (const GameObject* area : areas)
    {
        const Vector3 at = area->transform().position();
        const Vector2 toArea = Vector2(at.x, at.z) - LevelPlanning::PoseOf(car.transform()).position;
        PlanRequest approach;
        // The goal heading is the direction from the car to the area, so the car need not turn on
        // arrival. With the area 3 m along x and 3 m along z from the car, atan2(3, 3) is an
        // eighth of a turn.
        Result<PlannedPath> path =
            PlanFromHere(car, {GroundPose{Vector2(at.x, at.z), std::atan2(toArea.y, toArea.x)}}, approach);
        // Planning steps no frame, so the car still stands where it was and the next nearest area
        // can be tried. A drive that fails further down ends the visit instead.
        if (!path)
        {
            problem = "the drive into the area: " + path.error();
            continue;
        }
        // Read before the path is moved into the driver.
        outcome.planSeconds += path.value().planSeconds;
        ++outcome.plans;
        driver.Drive(car, approach.car, std::move(path).value(), std::move(approach.obstacles));
        stepUntil([&] { return !driver.isActive(); }, APPROACH_SECONDS);
        outcome.clearance = std::min(outcome.clearance, driver.clearanceMet());
        // A driver still active here used up APPROACH_SECONDS; otherwise it stopped by itself and
        // has its own reason.
        if (driver.phase() != CourseDriver::Phase::Arrived)
            return finish("the drive into the area: " + (driver.isActive() ? "too slow" : driver.problem()));
        problem.clear();
        break;
    }
    if (!problem.empty())
        return finish(problem);
    // Standing in the area with the offer up: the player lets go of the brake and taps start.
    step(2);
    driver.End();
    fingers.Tap("StartChallenge");
    // All three must hold before the layout name and the gates are read, so that they belong to a
    // running challenge.
    if (!stepUntil([&] { return manager->isChallengeLive() && manager->isTimeStarted && !manager->isCountingDown(); },
                   START_SECONDS))
        return finish("the challenge did not start from its area");
    visit.layoutName = manager->layoutName;
    const auto course = std::find_if(wanted.begin(), wanted.end(),
                                     [&](const FreeCourse* c) { return c->layoutName == visit.layoutName; });
    if (course == wanted.end())
        return finish("");
    outcome.course = (*course)->name;
    outcome.places = int(manager->cpTransforms.size());

    std::vector<GroundPose> gates;
    for (const Transform* spot : manager->cpTransforms)
        gates.push_back(LevelPlanning::PoseOf(*spot));
    // No frame is stepped between the start and the drive, so planning takes none of the game's
    // time, however long it works.
    PlanRequest run;
    Result<PlannedPath> path = PlanFromHere(car, gates, run);
    if (!path)
        return finish("the course: " + path.error());
    // From here the course counts as driven, even if the run fails, and no other seed is tried for
    // it. A failed plan above leaves it open for the next seed.
    visit.isDriven = true;
    outcome.pathLength = path.value().length;
    outcome.cusps = path.value().cusps;
    outcome.planSeconds += path.value().planSeconds;
    ++outcome.plans;
    driver.Drive(car, run.car, std::move(path).value(), std::move(run.obstacles));
    // Through the last gate the player lets go: the result panel takes the controls away.
    stepUntil([&] { return manager->lastResult != "none" || manager->isSettled() || !driver.isActive(); },
              COURSE_SECONDS);
    driver.End();
    // The drive can end a moment before the game reports its result, which gets 2 more seconds, or
    // 120 frames.
    stepUntil([&] { return manager->lastResult != "none"; }, 2.0f);
    outcome.clearance = std::min(outcome.clearance, driver.clearanceMet());
    outcome.parkSeconds = GameManagerFree::CHALLENGE_SECONDS - manager->totalTime;
    outcome.isSolved = manager->lastResult == "success";
    driver.End();
    // Steps on past the result, so the trace and the route also cover the half second after it.
    step(FRAMES_PER_SECOND / 2);
    // The driver's own failure comes first, as it explains a clock that ran out later. With
    // CurrentCount at 3 the message names checkpoint 4, the one not reached.
    if (!outcome.isSolved)
        problem = driver.phase() == CourseDriver::Phase::Failed
                      ? driver.problem()
                      : manager->lastResult == "failed" ? "the challenge's time ran out at checkpoint " +
                                                              std::to_string(manager->CurrentCount() + 1)
                                                        : "the challenge did not end";
    // The longest 64-bit seed has 20 digits, so the note needs at most 28 bytes with its
    // terminator.
    char seedNote[48];
    std::snprintf(seedNote, sizeof seedNote, "; seed %llu", static_cast<unsigned long long>(seed));
    outcome.course += seedNote;
    if (!routeFolder.empty() && !isWritingRoute)
        outcome.replay = "no route: a fresh save drives car " + std::to_string(freshCar);
    if (isWritingRoute && outcome.isSolved)
    {
        const std::filesystem::path route = routeFolder / RouteName((*course)->name);
        char command[160];
        std::snprintf(command, sizeof command, "solve-levels --map %s --car %d --write-routes tests/e2e/routes",
                      GameMode::FREE_SCENE, freshCar);
        // The seed goes into the route's header because the script only fits the area and course
        // which that seed brings.
        const std::string what =
            "Free drive, seed " + std::to_string(seed) + ": the " + (*course)->name + " checkpoints, from the spawn,";
        const Status written = writer->Write(route.string(), RouteHeader(what, command));
        writer.reset();
        visit.isRouteWritten = bool(written);
        if (written)
            outcome.route = route.string();
        else
            outcome.replay = written.error();
    }
    return finish(problem);
}

/// Plays `route` open-loop in free drive booted with `seed` for as many frames as `trace`.
std::string ReplayFreeRoute(std::uint64_t seed, const std::filesystem::path& route, const RunTrace& trace,
                            const std::filesystem::path& scratch)
{
    auto script = LoadInputScript(route.string());
    if (!script)
        return script.error();
    // Declared outside the block so that it outlives the game, which must be gone before the
    // folder with its data is removed.
    std::string difference;
    {
        test::HeadlessGame game(FreshFreeOptions(scratch, seed));
        GameManagerFree* manager = GameManagerFree::instance();
        if (!game.ok() || manager == nullptr || manager->currentCar == nullptr)
            return "the replay did not boot with a car";
        // Set before any frame is stepped, so that the script's times count from the start of the
        // run.
        game.engine().GetSystem<InputScriptPlayer>()->SetScript(std::move(script).value());
        RunTrace replay;
        while (replay.frames() < trace.frames())
        {
            game.StepFrames(1);
            replay.Observe(*manager, manager->currentCar->transform());
        }
        difference = trace.Difference(replay);
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    // Takes the route away from its own name, so x.txt becomes x.txt.differs and is not picked up
    // as a good one.
    if (!difference.empty())
        std::filesystem::rename(route, route.string() + ".differs", ignored);
    return difference.empty() ? "same" : difference;
}

}  // namespace

Result<std::vector<FreeCourse>> FreeCourses()
{
    auto layouts = FreeLayoutFile::Load();
    if (!layouts)
        return Result<std::vector<FreeCourse>>::Fail(layouts.error());
    std::vector<FreeCourse> courses;
    // A course without a name is reported as plain "CheckpointCourse", one named A as
    // "CheckpointCourse A". The string must equal the manager's layoutName, by which a visit
    // recognises its course.
    for (const FreeSpotLayout& layout : layouts.value().checkpoints)
        courses.push_back({layout.name, "CheckpointCourse" + (layout.name.empty() ? "" : " " + layout.name), false, {}});
    for (const FreeStuntTrack& track : layouts.value().stunts)
    {
        FreeCourse course{track.name, "StuntTrack" + (track.name.empty() ? "" : " " + track.name), true, {}};
        float highest = 0.0f;
        bool isTilted = false;
        for (const FreeBox& piece : track.pieces)
        {
            // The top of the piece: a centre at 0.02 m and a height of 0.04 m give 0.04 m, still
            // within FLAT_HEIGHT.
            highest = std::max(highest, piece.center.y + piece.size.y * 0.5f);
            isTilted = isTilted || std::fabs(piece.pitch) > 0.5f;
        }
        // Given to every track first, so even a flat one has a reason and is never taken for a
        // course to drive.
        course.notPlanned = "not planned: the solver drives no stunt track";
        if (isTilted || highest > FLAT_HEIGHT)
        {
            char why[96];
            std::snprintf(why, sizeof why, "not planned: leaves the ground plane (%s up to %.1f m)",
                          isTilted ? "ramps" : "decks", double(highest));
            course.notPlanned = why;
        }
        courses.push_back(std::move(course));
    }
    return Result<std::vector<FreeCourse>>::Ok(std::move(courses));
}

// Returns one row per number, in the order asked, or a single row with the error when the course
// data cannot be loaded. Each number must lie between 1 and the count of FreeCourses, as it is
// used as an index unchecked.
std::vector<LevelOutcome> SolveFreeCourses(const std::vector<int>& numbers, const SolveRequest& request,
                                           const std::filesystem::path& routeFolder,
                                           const std::filesystem::path& scratch)
{
    std::vector<LevelOutcome> rows;
    auto courses = FreeCourses();
    if (!courses)
    {
        LevelOutcome failed;
        failed.map = GameMode::FREE_SCENE;
        failed.problem = courses.error();
        rows.push_back(failed);
        return rows;
    }
    // These point into `courses`, which has to stay unchanged until the rows are built.
    // `wantedNumbers` and `driven` run parallel to it by index.
    std::vector<const FreeCourse*> wanted;
    std::vector<int> wantedNumbers;
    for (int number : numbers)
    {
        const FreeCourse& course = courses.value()[std::size_t(number - 1)];
        if (course.notPlanned.empty() && !course.isStunt)
        {
            wanted.push_back(&course);
            wantedNumbers.push_back(number);
        }
    }
    std::vector<std::optional<LevelOutcome>> driven(wanted.size());
    const auto began = std::chrono::steady_clock::now();
    for (std::uint64_t seed = 1; seed <= MAX_SEEDS; ++seed)
    {
        std::vector<const FreeCourse*> left;
        for (std::size_t i = 0; i < wanted.size(); ++i)
            if (!driven[i])
                left.push_back(wanted[i]);
        if (left.empty())
            break;
        Visit visit = VisitWithSeed(seed, left, request, routeFolder, scratch);
        if (!visit.isDriven)
            continue;
        // The search in `left` always finds the course, since a visit is driven only after its
        // layout name matched one of them. The pointer then gives the index in `wanted`.
        const auto course = std::find(wanted.begin(), wanted.end(), left[std::size_t(
            std::find_if(left.begin(), left.end(), [&](const FreeCourse* c) { return c->layoutName == visit.layoutName; }) -
            left.begin())]);
        LevelOutcome outcome = std::move(visit.outcome);
        if (visit.isRouteWritten)
            outcome.replay = ReplayFreeRoute(seed, outcome.route, visit.trace, scratch / "replay");
        // A course's wall time counts the seeds tried before it.
        outcome.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        driven[std::size_t(course - wanted.begin())] = std::move(outcome);
    }
    for (int number : numbers)
    {
        const FreeCourse& course = courses.value()[std::size_t(number - 1)];
        const auto at = std::find(wantedNumbers.begin(), wantedNumbers.end(), number);
        LevelOutcome row;
        if (at != wantedNumbers.end() && driven[std::size_t(at - wantedNumbers.begin())])
            row = *driven[std::size_t(at - wantedNumbers.begin())];
        else if (at != wantedNumbers.end())
            row.problem = "no seed up to " + std::to_string(MAX_SEEDS) + " started this course from a reachable area";
        else
        {
            row.isPlanned = false;
            row.problem = course.notPlanned;
        }
        row.map = GameMode::FREE_SCENE;
        row.level = number;
        // A driven row already carries its name and seed, so it becomes "checkpoints A; seed 7";
        // the others take the name from the data file.
        if (row.course.empty())
            row.course = (course.isStunt ? "stunt " : "checkpoints ") + course.name;
        else
            row.course = "checkpoints " + row.course;
        rows.push_back(std::move(row));
    }
    // A row that was not driven names the car the others drove.
    for (const LevelOutcome& driven : rows)
        if (!driven.carId.empty())
            for (LevelOutcome& row : rows)
                if (row.carId.empty())
                {
                    // The first row with a car fills all the empty ones. When no course was driven
                    // there is none to copy, and the car stays unset.
                    row.car = driven.car;
                    row.carId = driven.carId;
                }
    return rows;
}

}  // namespace kb::solve
