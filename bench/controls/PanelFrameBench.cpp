// Steady-state cost of the driving controls: (a) the control panel alone (a stand-in car,
// pointer routing, tweens) with the gas held, the wheel held off-centre and the hazards
// blinking — heap allocations per frame (must be 0) and microseconds per frame; (b) the whole
// "Drive" scene booted as the game boots, gas held, with the chase camera, for reference.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/AppOptions.h"
#include "app/Boot.h"
#include "controls/ControlButtons.h"
#include "controls/ControlPanelTemplate.h"
#include "controls/UISteering.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputFrameSystem.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/storage/StoredSettings.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiSystem.h"
#include "support/AllocationCounter.h"
#include "vehicle/RaveltStandardInput.h"
#include "vehicle/RaveltVisual.h"

namespace kb {
namespace {

// Runs two measurements one after the other in one process, each on an engine of its own. main
// points the stored settings at a temporary folder first, because both runs use settings.
// PanelAlone builds a minimal scene by hand and DriveScene boots the full one. Each puts its
// inputs down and hands the engine to Measure, then resets the shared Time and Input state so that
// nothing carries over to the next engine.
constexpr float DT = 1.0f / 60.0f;
constexpr int WARM_UP = 120;
constexpr int MEASURED = 1200;

struct Figures
{
    double allocationsPerFrame = 0.0;
    double microsecondsPerFrame = 0.0;
};

// Expects a loaded scene with its inputs already pressed. The warm-up frames, 2 simulated seconds,
// keep first-use allocations out of the count. Both counter reads lie outside the timed span.
Figures Measure(Engine& engine)
{
    for (int i = 0; i < WARM_UP; ++i)
        engine.RunFrame(DT);
    std::size_t before = bench::AllocationCount();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < MEASURED; ++i)
        engine.RunFrame(DT);
    auto end = std::chrono::steady_clock::now();
    std::size_t after = bench::AllocationCount();
    Figures f;
    // An average, so rare allocations show up small: 12 over the 1200 frames print as 0.01.
    f.allocationsPerFrame = double(after - before) / MEASURED;
    f.microsecondsPerFrame = std::chrono::duration<double, std::micro>(end - start).count() / MEASURED;
    return f;
}

Figures PanelAlone()
{
    Engine engine;
    engine.AddScene("Panel", nullptr);
    engine.LoadSceneImmediate(0);
    engine.AddSystem<InputFrameSystem>();
    InputScriptPlayer& player = engine.AddSystem<InputScriptPlayer>();
    engine.AddSystem<UiSystem>();
    engine.AddSystem<TweenSystem>();
    // Written before the panel is instantiated, and into the temporary folder main has set.
    StoredSettings::SetInt("control", 1);

    GameObject& car = GameObject::Create("Car");
    car.AddComponent<RaveltPhysics::RaveltStandardInput>();
    auto& visual = car.AddComponent<RaveltPhysics::RaveltVisual>();
    visual.stopObject = &GameObject::Create("Stop", &car.transform());
    visual.signalRight = &GameObject::Create("Right", &car.transform());
    visual.signalLeft = &GameObject::Create("Left", &car.transform());
    GameObject& panelRoot = Instantiate(ControlPanelTemplate::Make());
    // One frame runs before the presses, which find their controls by name, and before the hazards
    // are switched on.
    engine.RunFrame(DT);

    // Nothing releases these presses, so both last through the warm-up and the measured frames.
    player.Press("gas");
    player.Press("steeringWheelRim");
    panelRoot.GetComponent<ControlButtons>()->SignalAll();
    Figures f = Measure(engine);
    Time::Reset();
    Input::Reset();
    return f;
}

Figures DriveScene(const std::filesystem::path& folder)
{
    Engine engine;
    AppOptions options;
    options.headless = true;
    options.sceneName = "Drive";
    options.dataDir = (folder / "data").string();
    options.configDir = (folder / "config").string();
    Status booted = BootEngine(engine, options);
    if (!booted)
    {
        // A failed boot leaves all figures at zero, so a zero line in the output counts only when
        // this message is absent.
        std::fprintf(stderr, "boot failed: %s\n", booted.error().c_str());
        return {};
    }
    engine.LoadSceneImmediate(engine.SceneIndexOf("Drive"));
    if (auto* player = engine.GetSystem<InputScriptPlayer>())
        player->Press("gas");
    Figures f = Measure(engine);
    Time::Reset();
    Input::Reset();
    return f;
}

}  // namespace
}  // namespace kb

int main()
{
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / "kerbside-bench-controls";
    fs::create_directories(folder / "config");
    kb::StoredSettings::SetDirectory(folder / "config");

    kb::Figures panel = kb::PanelAlone();
    std::printf("panel alone (wheel held, gas held, hazards blinking): %.2f allocations/frame, %.1f us/frame\n",
                panel.allocationsPerFrame, panel.microsecondsPerFrame);
    kb::Figures drive = kb::DriveScene(folder);
    std::printf("whole Drive scene, headless, gas held:                %.2f allocations/frame, %.1f us/frame\n",
                drive.allocationsPerFrame, drive.microsecondsPerFrame);
    // Settings stop pointing at the folder before it is deleted. The error_code overload reports a
    // failed delete instead of throwing, so a leftover folder does not fail the bench.
    kb::StoredSettings::SetDirectory({});
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
