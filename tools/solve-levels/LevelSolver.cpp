/*
 * Drives one parking level in a headless game with the autopilot at the controls, measures the run
 * and can keep the pressed controls as a route. SolveLevel calls Drive, which boots the game, puts
 * the asked car in and steps frame by frame while a RunTrace observes. If Drive wrote a route,
 * ReplayRoute plays it in a second game and KeepRouteIfReplayed renames it when the two runs
 * differ. The tutorial's solver shares several of the helpers.
 */
#include "LevelSolver.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "autopilot/ParkingAutopilot.h"
#include "autopilot/RouteWriter.h"
#include "controls/ControlButtons.h"
#include "data/SettingsKeys.h"
#include "data/SaveManager.h"
#include "parking/GameManagers.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputScriptPlayer.h"
#include "support/FreshIndustrialGame.h"
#include "support/HeadlessGame.h"
#include "vehicle/CarTemplate.h"
#include "vehicle/RaveltController.h"

namespace kb::solve {

namespace {

/// The headless game's fixed frame rate.
constexpr int FRAMES_PER_SECOND = 60;

/// `options` with `scheme` stored as the control scheme of its fresh settings (the arrows are
/// a fresh install's own).
test::HeadlessGame::Options WithScheme(test::HeadlessGame::Options options, int scheme)
{
    if (scheme == ControlButtons::SCHEME_ARROW)
        return options;
    const std::filesystem::path file = std::filesystem::path(options.configDir) / "settings.json";
    nlohmann::json settings = nlohmann::json::object();
    // Settings already in the file are kept, since a single key is replaced below. Parsing runs
    // with exceptions off: malformed text gives a discarded value, which is not an object and so
    // becomes an empty one.
    if (std::ifstream in(file); in)
        settings = nlohmann::json::parse(in, nullptr, false);
    if (!settings.is_object())
        settings = nlohmann::json::object();
    settings[SettingsKeys::CONTROL] = scheme;
    std::ofstream(file) << settings.dump();
    return options;
}

}  // namespace

int LargestCar()
{
    int largest = 0;
    float longest = 0.0f;
    for (int index = 0; index < RaveltPhysics::CAR_TEMPLATE_COUNT; ++index)
    {
        auto car = RaveltPhysics::LoadCarTemplate(RaveltPhysics::CarTemplateId(index));
        if (!car)
            continue;
        // The strict comparison keeps the lowest index among equals: lengths 4.0, 4.5, 4.5 give
        // index 1. Index 0 is also the answer when no template loads.
        if (car.value().body.length > longest)
        {
            longest = car.value().body.length;
            largest = index;
        }
    }
    return largest;
}

std::string RouteHeader(const std::string& what, const std::string& command)
{
    return "# " + what + " with the car a new player drives.\n"
           "# Written by solve-levels from the autopilot's run and replayed to the same frames before it\n"
           "# was kept: times are seconds from the start of the run, pedals and arrows are held between\n"
           "# press and release, and the gear selector is dragged from its middle (R) up to P or down\n"
           "# to D. Written again with: " + command + "\n";
}

// The Drive functions call this while their game still exists, so wallSeconds covers boot and run
// but neither the game's shutdown nor a replay. `outcome` itself is changed and a copy of it
// returned.
LevelOutcome Finished(LevelOutcome& outcome, std::string problem, std::chrono::steady_clock::time_point began)
{
    outcome.problem = std::move(problem);
    outcome.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return outcome;
}

int ChooseCar(test::HeadlessGame& game, int car)
{
    SaveManager* save = SaveManager::instance();
    // Read before the save is changed below, which overwrites it. Callers compare it with the car
    // driven to decide whether a route may be written.
    const int freshCar = save != nullptr ? save->ownedCarIndex : 0;
    if (car >= 0 && save != nullptr && freshCar != car)
    {
        // The same fresh save driving another car: chosen in memory, the level built again.
        save->ownedCarIndex = car;
        // The scene built again replaces the level made at boot, so callers look up the manager
        // and the car after this function, not before.
        SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex());
        game.StepFrames(2);
    }
    return freshCar;
}

void AddFigures(const ParkingAutopilot& autopilot, LevelOutcome& outcome)
{
    // The smaller gap wins (0.42 m, then 0.31 m leaves 0.31), while the figures below are summed
    // onto what `outcome` holds. Adding the same figures twice would therefore double the sums.
    outcome.clearance = std::min(outcome.clearance, autopilot.clearanceMet());
    for (const ParkingAutopilot::PlaceFigures& place : autopilot.places())
    {
        outcome.pathLength += place.pathLength;
        outcome.cusps += place.cusps;
        outcome.planSeconds += place.planSeconds;
        outcome.plans += place.plans;
    }
}

namespace {

/// The run of SolveLevel in its own game; `trace` and `isRouteWritten` say what a replay is
/// to compare with.
LevelOutcome Drive(const ParkingMap& map, int level, const SolveRequest& request, const std::filesystem::path& scratch,
                   RunTrace& trace, bool& isRouteWritten)
{
    const auto began = std::chrono::steady_clock::now();
    LevelOutcome outcome;
    outcome.map = map.sceneName;
    outcome.level = level;
    // The true means the tutorial counts as seen. SolveLevel gives the replay the same value,
    // because both games must start from the same save for their frames to match.
    test::HeadlessGame game(WithScheme(test::FreshMapOptions(scratch, map.sceneName, level, true), request.scheme));
    auto finish = [&](std::string problem) { return Finished(outcome, std::move(problem), began); };
    if (!game.ok())
        return finish("did not boot: " + game.bootError());
    const int freshCar = ChooseCar(game, request.car);
    ParkingLevelManager* manager = ParkingLevelManager::InstanceOf(map.code);
    if (manager == nullptr)
    {
        outcome.isMapBuilt = false;
        return finish("the map's scene has no parking level");
    }
    if (manager->level.currentCar == nullptr)
        return finish("the level has no car");
    outcome.car = SaveManager::instance() != nullptr ? SaveManager::instance()->ownedCarIndex : 0;
    outcome.carId = manager->level.currentCar->gameObject().name;
    outcome.places = manager->LevelFinishCount();
    const bool isWritingRoute = !request.route.empty() && outcome.car == freshCar;
    std::optional<RouteWriter> writer;
    if (isWritingRoute)
        writer.emplace(*game.engine().GetSystem<InputScriptPlayer>());
    ParkingAutopilot& autopilot = GameObject::Create("Autopilot").AddComponent<ParkingAutopilot>();
    autopilot.Begin(*manager, false);
    const Transform& car = manager->level.currentCar->transform();
    // Frame by frame, so the trace sees each frame; half a second more once the autopilot is
    // done, for the level's end to show.
    const int maxFrames = int(request.gameSeconds * FRAMES_PER_SECOND);
    for (int frame = 0; frame < maxFrames && autopilot.isActive(); ++frame)
    {
        game.StepFrames(1);
        trace.Observe(*manager, car);
    }
    // These frames are observed too, so a replay runs through them as well: a drive of 1800 frames
    // leaves a trace of 1830.
    for (int frame = 0; frame < FRAMES_PER_SECOND / 2; ++frame)
    {
        game.StepFrames(1);
        trace.Observe(*manager, car);
    }
    // Both must hold: the autopilot reports the car parked and the level itself shows its success
    // panel.
    outcome.isSolved = autopilot.phase() == ParkingAutopilot::Phase::Parked &&
                       game.State()["level"]["panels"]["success"].get<bool>();
    outcome.parkSeconds = autopilot.parkSeconds();
    AddFigures(autopilot, outcome);
    // The autopilot's own reason comes first. If it gave none, an autopilot still active means the
    // loop ran out of frames, by default 240 * 60 = 14400.
    std::string problem = autopilot.problem();
    if (problem.empty() && !outcome.isSolved)
        problem = autopilot.isActive() ? "not parked within " + std::to_string(int(request.gameSeconds)) + " s"
                                       : "the level did not end in success";
    if (!request.route.empty() && !isWritingRoute)
        outcome.replay = "no route: a fresh save drives car " + std::to_string(freshCar);
    if (isWritingRoute)
    {
        char name[32];
        std::snprintf(name, sizeof name, "%s level %d", map.sceneName, level);
        const std::string command = "solve-levels --map " + std::string(map.sceneName) + " --level " +
                                    std::to_string(level) + " --car " + std::to_string(freshCar) +
                                    (request.scheme == ControlButtons::SCHEME_STEERING ? " --scheme wheel" : "") +
                                    " --write-routes tests/e2e/routes";
        const Status written = writer->Write(request.route.string(), RouteHeader(name, command));
        writer.reset();
        // Tells SolveLevel whether there is a file to replay. After a failed write `route` stays
        // empty and `replay` carries the error; after a good one `replay` is left for SolveLevel
        // to fill.
        isRouteWritten = bool(written);
        if (!written)
            outcome.replay = written.error();
        else
            outcome.route = request.route.string();
    }
    return finish(problem);
}

}  // namespace

LevelOutcome SolveLevel(const ParkingMap& map, int level, const SolveRequest& request,
                        const std::filesystem::path& scratch)
{
    RunTrace trace;
    bool isRouteWritten = false;
    LevelOutcome outcome = Drive(map, level, request, scratch, trace, isRouteWritten);
    // Drive has returned, so its game is destroyed before the replay boots another. The replay
    // gets a subfolder of its own to keep its save apart from the run's.
    if (isRouteWritten)
        outcome.replay =
            KeepRouteIfReplayed(map, level, true, request.route, trace, scratch / "replay", request.scheme);
    return outcome;
}

std::string KeepRouteIfReplayed(const ParkingMap& map, int level, bool tutorialSeen, const std::filesystem::path& route,
                                const RunTrace& trace, const std::filesystem::path& scratch, int scheme)
{
    const std::string difference = ReplayRoute(map, level, tutorialSeen, route, trace, scratch, scheme);
    if (difference.empty())
        return "same";
    // A route that does not replay as the run went would mislead the tests that play it.
    std::error_code ignored;
    // Reached for a route that would not load or a replay that did not boot as well as for a real
    // difference. A failed rename is ignored, and the difference is returned either way.
    std::filesystem::rename(route, route.string() + ".differs", ignored);
    return difference;
}

std::string ReplayRoute(const ParkingMap& map, int level, bool tutorialSeen, const std::filesystem::path& route,
                        const RunTrace& trace, const std::filesystem::path& scratch, int scheme)
{
    auto script = LoadInputScript(route.string());
    if (!script)
        return script.error();
    test::HeadlessGame game(WithScheme(test::FreshMapOptions(scratch, map.sceneName, level, tutorialSeen), scheme));
    if (!game.ok())
        return "the replay did not boot: " + game.bootError();
    ParkingLevelManager* manager = ParkingLevelManager::InstanceOf(map.code);
    if (manager == nullptr || manager->level.currentCar == nullptr)
        return "the replay's level has no car";
    // Set before the first step, at the point where Drive creates its writer. Neither game has
    // stepped a frame since boot by then, because ChooseCar rebuilds nothing when the fresh car is
    // kept, so the route's times line up with the trace's frames.
    game.engine().GetSystem<InputScriptPlayer>()->SetScript(std::move(script).value());
    RunTrace replay;
    const Transform& car = manager->level.currentCar->transform();
    // The length comes from the trace, not from the script's last entry, so what happens after the
    // final release is compared too.
    while (replay.frames() < trace.frames())
    {
        game.StepFrames(1);
        replay.Observe(*manager, car);
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return trace.Difference(replay);
}

}  // namespace kb::solve
