// Cost of the driving extras in the "Drive" scene booted as the game boots, gas held: (a) the
// parking sensors' sweeps alone, microseconds per frame (one end a frame, as the game runs them); (b) whole frames with
// the sensors on and off, the two runs alternated so a busy machine weighs on both alike;
// (c) heap allocations per frame with every extra on (sensors, cockpit view, headlights,
// responsive pedals, steering comfort, left-handed layout, level line off-map): must be 0.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/AppOptions.h"
#include "app/Boot.h"
#include "cameras/ExtraViews.h"
#include "controls/HornAndLights.h"
#include "controls/ParkingSensors.h"
#include "data/SettingsKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/storage/StoredSettings.h"
#include "support/AllocationCounter.h"

namespace kb {
namespace {

// Boots the Drive scene afresh for each run, with the extras either on or off, and compares the
// frame costs. RunDrive stores the settings first, boots, switches on what has to be set on live
// objects, warms up and then measures whole frames. With the extras on it goes on to time the
// sensor sweeps by themselves. main runs the on and off cases in pairs and combines their figures
// over the rounds.
constexpr float DT = 1.0f / 60.0f;
constexpr int WARM_UP = 120;
constexpr int MEASURED = 1200;

struct Figures
{
    double allocationsPerFrame = 0.0;
    double microsecondsPerFrame = 0.0;
    // Stays zero when the extras are off or the scene has no ParkingSensors.
    double sensorMicroseconds = 0.0;
};

Figures RunDrive(const std::filesystem::path& folder, bool everythingOn)
{
    // All four settings are written in both cases, since the stored values outlive a run and an
    // off run would otherwise inherit those of the on run before it. They go in before the boot so
    // that the new engine starts with them.
    StoredSettings::SetInt(SettingsKeys::PARKING_SENSORS, everythingOn ? 1 : 0);
    StoredSettings::SetInt(SettingsKeys::RESPONSIVE_PEDALS, everythingOn ? 1 : 0);
    StoredSettings::SetInt(SettingsKeys::LEFT_HANDED, everythingOn ? 1 : 0);
    StoredSettings::SetFloat(SettingsKeys::WHEEL_SENSITIVITY, everythingOn ? 1.25f : 1.0f);
    Engine engine;
    AppOptions options;
    options.headless = true;
    options.sceneName = "Drive";
    options.dataDir = (folder / "data").string();
    options.configDir = (folder / "config").string();
    if (Status booted = BootEngine(engine, options); !booted)
    {
        std::fprintf(stderr, "boot failed: %s\n", booted.error().c_str());
        return {};
    }
    engine.LoadSceneImmediate(engine.SceneIndexOf("Drive"));
    // One frame passes before the view and the headlights are changed on the scene's live objects.
    engine.RunFrame(DT);
    if (everythingOn)
    {
        // A single step from the view a freshly loaded scene starts with; the engine is new in
        // each run, so the steps do not add up across rounds.
        if (auto* views = FindObjectOfType<ExtraViews>())
            views->NextView();
        if (auto* lights = FindObjectOfType<HornAndLights>())
            lights->SetHeadlights(true);
    }
    // Pressed before the warm-up and not released, so the car is already being driven when
    // measuring starts.
    if (auto* player = engine.GetSystem<InputScriptPlayer>())
        player->Press("gas");
    for (int i = 0; i < WARM_UP; ++i)
        engine.RunFrame(DT);

    Figures f;
    const std::size_t before = bench::AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < MEASURED; ++i)
        engine.RunFrame(DT);
    const auto end = std::chrono::steady_clock::now();
    f.allocationsPerFrame = double(bench::AllocationCount() - before) / MEASURED;
    f.microsecondsPerFrame = std::chrono::duration<double, std::micro>(end - start).count() / MEASURED;

    // Comes after the frame figures are taken, so these extra sweeps do not count in them. No
    // frame runs between the calls, so the scene stands still and only the sweep itself is timed.
    if (auto* sensors = FindObjectOfType<ParkingSensors>(); sensors != nullptr && everythingOn)
    {
        const auto sweepStart = std::chrono::steady_clock::now();
        for (int i = 0; i < MEASURED; ++i)
            sensors->MeasureNextEnd();
        const auto sweepEnd = std::chrono::steady_clock::now();
        f.sensorMicroseconds = std::chrono::duration<double, std::micro>(sweepEnd - sweepStart).count() / MEASURED;
    }
    // Time and Input are shared by the whole process, and the next run boots another engine in it.
    Time::Reset();
    Input::Reset();
    return f;
}

}  // namespace
}  // namespace kb

int main()
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "kerbside-bench-extras";
    fs::create_directories(folder / "config");
    kb::StoredSettings::SetDirectory(folder / "config");

    constexpr int ROUNDS = 3;
    double on = 0.0, off = 0.0, sweeps = 0.0, allocations = 0.0;
    for (int round = 0; round < ROUNDS; ++round)
    {
        const kb::Figures withExtras = kb::RunDrive(folder, true);
        const kb::Figures without = kb::RunDrive(folder, false);
        // Adding a third of each round gives the mean: rounds of 900, 930 and 960 us add 300, 310
        // and 320, which makes 930.
        on += withExtras.microsecondsPerFrame / ROUNDS;
        off += without.microsecondsPerFrame / ROUNDS;
        sweeps += withExtras.sensorMicroseconds / ROUNDS;
        // The worst round rather than the mean, so one bad round is not diluted: 0, 0 and 0.6
        // report 0.6, not 0.2.
        allocations = std::max(allocations, withExtras.allocationsPerFrame);
    }
    std::printf("parking sensors' sweeps alone (one end a frame): %.1f us per frame\n", sweeps);
    std::printf("Drive scene frame, every extra on:              %.1f us/frame, %.2f allocations/frame\n", on, allocations);
    std::printf("Drive scene frame, extras off (as built):       %.1f us/frame\n", off);
    kb::StoredSettings::SetDirectory({});
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
