/*
 * Plays a headless game with seeded random input until a set amount of simulated time has passed,
 * and gathers what it sees in one report. Run goes round the scene list and, between loads, lists
 * the controls afresh and hands them to OneAction, which sends one key, tap, press or drag. Step
 * then runs the frames: it advances the game clock that the scene, memory and end-of-run limits
 * are measured on, spots scene changes, and calls the car and memory checks when they are due.
 */
#include "MonkeyRun.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "data/SaveManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "support/HeadlessGame.h"

namespace kb::monkey {
namespace {

// At a step of 1/60 s, 15 frames are a quarter of a second of game time.
constexpr int CAR_CHECK_FRAMES = 15;

/// Resident and peak resident memory of this process, MB (0 where the system does not say).
MemorySample ReadMemory()
{
    MemorySample sample;
    std::ifstream status("/proc/self/status");
    std::string key;
    double kb = 0.0;
    std::string unit;
    // The file is read word by word, a label being followed by its amount and unit. The amounts
    // are in kB, so 204800 becomes 200 MB.
    while (status >> key)
    {
        if (key == "VmRSS:" && status >> kb >> unit)
            sample.rssMb = kb / 1024.0;
        else if (key == "VmHWM:" && status >> kb >> unit)
            sample.peakRssMb = kb / 1024.0;
    }
    return sample;
}

/// The first number in `value` that is NaN or infinite, by its path; empty when none is.
std::string FirstNonFinite(const nlohmann::json& value, const std::string& path)
{
    // Integers, strings and nulls fall through to the empty result, since only a floating-point
    // value can be NaN or infinite.
    if (value.is_number_float())
        return std::isfinite(value.get<double>()) ? std::string() : path;
    if (value.is_object())
    {
        for (auto it = value.begin(); it != value.end(); ++it)
            if (std::string found = FirstNonFinite(*it, path + "." + it.key()); !found.empty())
                return found;
    }
    else if (value.is_array())
    {
        for (std::size_t i = 0; i < value.size(); ++i)
            if (std::string found = FirstNonFinite(value[i], path + "[" + std::to_string(i) + "]"); !found.empty())
                return found;
    }
    return {};
}

// Adds to the list instead of replacing it, so a name found in both scenes, or on an object with
// several handlers, is listed once and is no likelier to be drawn.
void CollectControls(const Scene& scene, std::vector<std::string>& names)
{
    std::vector<Component*> components;
    scene.FindObjectsOfType<Component>(components);
    for (Component* component : components)
    {
        const GameObject& object = component->gameObject();
        if (dynamic_cast<PointerHandler*>(component) == nullptr || object.GetComponent<RectTransform>() == nullptr ||
            object.name.empty())
            continue;
        bool isKnown = false;
        for (const std::string& name : names)
            isKnown = isKnown || name == object.name;
        if (!isKnown)
            names.push_back(object.name);
    }
}

}  // namespace

// The seed comes from the member, as the parameter has been moved from by then; this needs
// m_options declared before m_random.
MonkeyRun::MonkeyRun(test::HeadlessGame& game, MonkeyOptions options)
    : m_game(game), m_options(std::move(options)), m_random(m_options.seed)
{
}

std::vector<std::string> MonkeyRun::Controls() const
{
    std::vector<std::string> names;
    CollectControls(m_game.engine().activeScene(), names);
    CollectControls(m_game.engine().persistentScene(), names);
    return names;
}

void MonkeyRun::LoadScene(const SoakScene& scene)
{
    if (scene.level >= 1)
        if (SaveManager* save = SaveManager::instance())
            save->selectedLevel = scene.level;
    // Whatever the taps left behind (a pause, a key held) is released as a scene change does.
    for (int key = int(Key::A); key < int(Key::Count); ++key)
        m_game.KeyUp(Key(key));
    m_game.engine().LoadScene(scene.name);
    ++m_report.sceneLoads;
    // With no scene remembered, the next frame only records the one it finds, so this load is not
    // counted as a change caused by taps.
    m_scene = nullptr;
}

void MonkeyRun::Step(int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        m_game.StepFrames(1);
        ++m_report.frames;
        const void* scene = &m_game.engine().activeScene();
        if (m_scene != nullptr && scene != m_scene)
            ++m_report.scenesLeftByTaps;
        m_scene = scene;
        m_gameSeconds += m_frameDt;
        if (m_report.frames % CAR_CHECK_FRAMES == 0)
            CheckCarState();
        // Due at once on the first frame. Adding the interval to the due time, not to the present
        // time, keeps the samples from drifting.
        if (m_gameSeconds >= m_nextMemorySample)
        {
            SampleMemory();
            m_nextMemorySample += m_options.memorySampleSeconds;
        }
    }
}

void MonkeyRun::CheckCarState()
{
    nlohmann::json state = m_game.State();
    if (!state.contains("car"))
        return;
    // The absolute value lets reversing count. A NaN speed leaves the maximum as it was, because
    // std::max keeps its first argument when the comparison fails.
    if (const nlohmann::json& speed = state["car"]["speed"]; speed.is_number())
        m_report.fastestCar = std::max(m_report.fastestCar, std::abs(speed.get<double>()));
    if (std::string path = FirstNonFinite(state["car"], "car"); !path.empty())
        m_report.problems.push_back("t=" + std::to_string(m_gameSeconds) + " s in " +
                                    m_game.engine().activeScene().name() + ": " + path + " is not finite");
}

void MonkeyRun::SampleMemory()
{
    MemorySample sample = ReadMemory();
    sample.gameSeconds = m_gameSeconds;
    m_report.memory.push_back(sample);
}

void MonkeyRun::OneAction(const std::vector<std::string>& controls)
{
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> frames(1, 30);
    const int kind = percent(m_random);
    ++m_report.actions;
    // Of 100 draws, 15 are keys, 35 taps, 25 long presses and 25 drags; with no control to touch,
    // each action is a key.
    if (kind < 15 || controls.empty())
    {
        std::uniform_int_distribution<int> key(int(Key::A), int(Key::Count) - 1);
        const Key chosen = Key(key(m_random));
        if (percent(m_random) < 50)
        {
            m_game.KeyTap(chosen);
            Step(frames(m_random));
        }
        else
        {
            m_game.KeyDown(chosen);
            Step(frames(m_random) * 3);
            m_game.KeyUp(chosen);
            Step(1);
        }
        return;
    }
    const std::string& control = controls[std::uniform_int_distribution<std::size_t>(0, controls.size() - 1)(m_random)];
    const int before = m_game.inputFailures();
    if (kind < 50)
    {
        m_game.Tap(control);
        Step(frames(m_random));
    }
    else if (kind < 75)
    {
        m_game.Press(control);
        Step(frames(m_random) * 4);
        m_game.Release(control);
        Step(frames(m_random));
    }
    else
    {
        std::uniform_real_distribution<float> pixels(-500.0f, 500.0f);
        std::uniform_real_distribution<float> seconds(0.05f, 1.0f);
        const float duration = seconds(m_random);
        m_game.Drag(control, Vector2(pixels(m_random), pixels(m_random)), duration);
        // Steps through the whole drag and 1 to 30 frames more, so a half-second drag gets about
        // 30 frames before the extra ones.
        Step(int(duration / m_frameDt) + frames(m_random));
    }
    m_report.missedControls += m_game.inputFailures() - before;
}

MonkeyReport MonkeyRun::Run()
{
    // The list must hold at least one scene, as it is indexed and used as a divisor. With three
    // scenes of 30 s, loads fall due at 0, 30 and 60 s, and the first scene returns at 90 s.
    std::size_t sceneIndex = 0;
    double nextSceneAt = 0.0;
    while (m_gameSeconds < m_options.gameSeconds)
    {
        if (m_gameSeconds >= nextSceneAt)
        {
            LoadScene(m_options.scenes[sceneIndex]);
            sceneIndex = (sceneIndex + 1) % m_options.scenes.size();
            nextSceneAt += m_options.sceneSeconds;
            Step(2);
        }
        OneAction(Controls());
    }
    // A closing sample, so the last entry describes the end of the run whatever the sampling
    // interval.
    SampleMemory();
    return m_report;
}

}  // namespace kb::monkey
