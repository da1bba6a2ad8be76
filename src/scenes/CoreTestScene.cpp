/*
 * Builds a small object tree that exercises the component lifecycle: a root, a spinning child, and
 * a blinker whose own child is switched on and off. The loggers on the root, the spinner and the
 * lamp write their hooks to the log under a label, so the order of calls across parents and
 * children can be read there.
 */
#include "scenes/CoreTestScene.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace kb {
namespace {

/// Logs each lifecycle hook once (per-frame hooks only on their first call).
class HookLogger : public Component
{
public:
    explicit HookLogger(std::string label) : m_label(std::move(label)) {}

protected:
    void Awake() override { Say("Awake"); }
    // Not limited to the first call, so an object that is switched off and on again logs this each
    // time it runs.
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void FixedUpdate() override
    {
        // The count goes on after the first call because OnDestroy reports the total.
        if (m_fixedSteps++ == 0)
            Say("FixedUpdate (first)");
    }
    void Update() override
    {
        if (m_updates++ == 0)
            Say("Update (first)");
    }
    void LateUpdate() override
    {
        if (m_lateUpdates++ == 0)
            Say("LateUpdate (first)");
    }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override
    {
        Say("OnDestroy after " + std::to_string(m_updates) + " updates and " + std::to_string(m_fixedSteps) +
            " fixed steps");
    }

private:
    void Say(const std::string& hook) { Log::Info("coretest", m_label + ": " + hook); }

    std::string m_label;
    int m_fixedSteps = 0;
    int m_updates = 0;
    int m_lateUpdates = 0;
};

/// Spins its object about y: something visible to check scaled time with.
class Spinner : public Component
{
public:
    float degreesPerSecond = 90.0f;  ///< degrees per second of game time

protected:
    // Scaling by the frame time keeps the speed independent of frame rate: a 0.02 s frame turns
    // the object 1.8 degrees.
    void Update() override { transform().Rotate(Vector3(0.0f, degreesPerSecond * Time::deltaTime(), 0.0f)); }
};

/// Toggles a child on and off every second with a timed sequence.
class Blinker : public Component
{
protected:
    void Start() override { StartSequence(Blink()); }

private:
    Sequence Blink()
    {
        for (;;)
        {
            // The wait hands control back on each pass; without it the endless loop would never
            // return.
            co_await Wait(1.0f);
            // Looked up afresh each second, so a blinker without children just goes on waiting.
            if (transform().childCount() > 0)
            {
                GameObject& child = transform().GetChild(0).gameObject();
                child.SetActive(!child.activeSelf());
            }
        }
    }
};

}  // namespace

void BuildCoreTestScene(Scene& scene)
{
    GameObject& root = scene.CreateObject("CoreTestRoot");
    root.AddComponent<HookLogger>("root");

    GameObject& spinner = scene.CreateObject("Spinner", &root.transform());
    spinner.AddComponent<Spinner>();
    spinner.AddComponent<HookLogger>("spinner");

    GameObject& blinker = scene.CreateObject("Blinker", &root.transform());
    blinker.AddComponent<Blinker>();
    // Has to be the blinker's first child, as that is the one Blinker toggles. The blinker itself
    // stays active and keeps its sequence running.
    GameObject& lamp = scene.CreateObject("Lamp", &blinker.transform());
    lamp.AddComponent<HookLogger>("lamp");
}

}  // namespace kb
