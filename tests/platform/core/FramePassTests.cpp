/*
 * Runs small logging components through real engine frames and compares the log with the exact
 * order expected. In a frame, a due Start comes first, then the fixed updates of all components,
 * then the updates, then the late updates, and each pass follows the order of addition. The table
 * of changes alters a component between frames or from inside another's Update, then checks two
 * frames, so that both the immediate and the lasting effect are pinned.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scene.h"
#include "support/EngineFixture.h"

namespace kb {
namespace {

using test::CallLog;

// Each frame pass calls only the components whose class fills its hook; these tests pin that
// the calls that remain come in the order the components were added, whatever was skipped,
// disabled, enabled or destroyed on the way.

/// Logs "<label>.<hook>" for the hooks its class fills; the kinds below fill different ones.
class Logged : public Component
{
public:
    // All components of a test write to the one log they are given by reference, which is what
    // makes the order between different components visible.
    Logged(CallLog& log, std::string label) : log(log), label(std::move(label)) {}
    CallLog& log;
    std::string label;

protected:
    void Add(const char* hook) { log.Add(label + "." + hook); }
};

class UpdateOnly : public Logged
{
public:
    using Logged::Logged;

protected:
    void Update() override { Add("Update"); }
};

class FixedAndLate : public Logged
{
public:
    using Logged::Logged;

protected:
    void FixedUpdate() override { Add("FixedUpdate"); }
    void LateUpdate() override { Add("LateUpdate"); }
};

class EveryHook : public Logged
{
public:
    using Logged::Logged;

protected:
    void Start() override { Add("Start"); }
    void FixedUpdate() override { Add("FixedUpdate"); }
    void Update() override { Add("Update"); }
    void LateUpdate() override { Add("LateUpdate"); }
};

/// Fills no per-frame hook at all.
class Silent : public Logged
{
public:
    using Logged::Logged;
};

/// In its Update, once, does something to another component.
class Meddler : public Logged
{
public:
    using Logged::Logged;
    // A case sets this after the first frame, so it fires in the Update of the next frame that
    // runs. While it is empty, Update only logs.
    std::function<void()> action;

protected:
    void Update() override
    {
        Add("Update");
        if (action)
            std::exchange(action, nullptr)();
    }
};

class FramePasses : public test::EngineFixture
{
protected:
    // Puts the component on a new object of its own, so a case can deactivate or destroy that
    // object without touching the others. The order of Make calls is the order of addition the
    // tests expect.
    template <class T>
    T& Make(const std::string& label)
    {
        return GameObject::Create(label).AddComponent<T>(log, label);
    }
    /// One frame holding exactly one fixed step.
    void Frame() { engine->RunFrame(0.02f); }
    CallLog log;
};

using Calls = std::vector<std::string>;

TEST_F(FramePasses, OnlyFilledHooksRunAndInTheOrderOfAddition)
{
    // The silent components sit first and between the others, so passing over them must not shift
    // their neighbours.
    Make<Silent>("quiet");
    Make<FixedAndLate>("a");
    Make<UpdateOnly>("b");
    Make<EveryHook>("c");
    Make<Silent>("hush");
    Make<UpdateOnly>("d");

    const Calls frame{"a.FixedUpdate", "c.FixedUpdate", "b.Update", "c.Update", "d.Update", "a.LateUpdate",
                      "c.LateUpdate"};
    // Only c fills Start, and its call is expected before the first fixed update, even though a
    // was added earlier.
    Calls first{"c.Start"};
    first.insert(first.end(), frame.begin(), frame.end());
    struct Case
    {
        const char* name;
        Calls expected;
    };
    // The first frame finds the empty hooks; later frames must not differ for it.
    const Case cases[] = {{"first frame", first}, {"second frame", frame}, {"third frame", frame}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.Clear();
        Frame();
        EXPECT_EQ(log.calls, c.expected);
    }
}

TEST_F(FramePasses, ChangesOnTheWayKeepEveryoneInTheirPlace)
{
    struct Case
    {
        const char* name;
        /// Runs after the first frame; gets the components a, b (a Meddler), c, d.
        std::function<void(UpdateOnly&, Meddler&, UpdateOnly&, UpdateOnly&)> change;
        Calls nextFrame;
        Calls frameAfter;
    };
    const Case cases[] = {
        {"disabled, then enabled by a later one during the pass: back in its old place next frame",
         [](UpdateOnly& a, Meddler& b, UpdateOnly&, UpdateOnly&) {
             a.SetEnabled(false);
             // By the time b updates, the pass has gone beyond a's place, so a misses this frame
             // and returns ahead of b in the next.
             b.action = [&a] { a.SetEnabled(true); };
         },
         {"b.Update", "c.Update", "d.Update"},
         {"a.Update", "b.Update", "c.Update", "d.Update"}},
        {"object deactivated and activated again between frames",
         [](UpdateOnly&, Meddler&, UpdateOnly& c, UpdateOnly&) {
             // Off and on with no frame in between must look as if nothing had happened; in
             // particular, c must not move behind d.
             c.gameObject().SetActive(false);
             c.gameObject().SetActive(true);
         },
         {"a.Update", "b.Update", "c.Update", "d.Update"},
         {"a.Update", "b.Update", "c.Update", "d.Update"}},
        {"enabled during the pass by an earlier one: runs in that pass",
         [](UpdateOnly&, Meddler& b, UpdateOnly&, UpdateOnly& d) {
             d.SetEnabled(false);
             // Here the enabled component lies after b, so the pass still reaches it in the same
             // frame, unlike a in the first case.
             b.action = [&d] { d.SetEnabled(true); };
         },
         {"a.Update", "b.Update", "c.Update", "d.Update"},
         {"a.Update", "b.Update", "c.Update", "d.Update"}},
        {"left out for a whole frame, enabled between frames: back in its old place",
         [this](UpdateOnly&, Meddler&, UpdateOnly& c, UpdateOnly&) {
             c.SetEnabled(false);
             // Runs a full frame with c disabled, so its place must survive a pass that left it
             // out. The calls this frame logs are cleared before the check.
             Frame();
             c.SetEnabled(true);
         },
         {"a.Update", "b.Update", "c.Update", "d.Update"},
         {"a.Update", "b.Update", "c.Update", "d.Update"}},
        {"left out for a whole frame, enabled during the pass by an earlier one: runs in that pass",
         [this](UpdateOnly&, Meddler& b, UpdateOnly&, UpdateOnly& d) {
             d.gameObject().SetActive(false);
             Frame();
             // The action is set only after the extra frame; set earlier, it would be used up
             // there and d would already be active before the checked frame.
             b.action = [&d] { d.gameObject().SetActive(true); };
         },
         {"a.Update", "b.Update", "c.Update", "d.Update"},
         {"a.Update", "b.Update", "c.Update", "d.Update"}},
        {"disabled during the pass by an earlier one: skipped at once",
         [](UpdateOnly&, Meddler& b, UpdateOnly& c, UpdateOnly&) { b.action = [&c] { c.SetEnabled(false); }; },
         {"a.Update", "b.Update", "d.Update"},
         {"a.Update", "b.Update", "d.Update"}},
        {"destroyed during the pass by an earlier one: never called again",
         [](UpdateOnly&, Meddler& b, UpdateOnly& c, UpdateOnly&) {
             // Destroys the object that holds c, during the pass and before c's turn.
             b.action = [&c] { Destroy(c.gameObject()); };
         },
         {"a.Update", "b.Update", "d.Update"},
         {"a.Update", "b.Update", "d.Update"}},
        {"added during the pass: waits for the next frame, then comes last",
         [this](UpdateOnly&, Meddler& b, UpdateOnly&, UpdateOnly&) {
             // The new component e is missing from the frame that creates it and comes after d in
             // the following one.
             b.action = [this] { Make<UpdateOnly>("e"); };
         },
         {"a.Update", "b.Update", "c.Update", "d.Update"},
         {"a.Update", "b.Update", "c.Update", "d.Update", "e.Update"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Iterates over a copy of the root list, so destroying objects cannot disturb the loop.
        for (GameObject* root : std::vector<GameObject*>(scene().rootObjects()))
            Destroy(*root);
        // Gives the destruction a whole frame before the next case builds its components under the
        // same labels.
        Frame();
        auto& a = Make<UpdateOnly>("a");
        Make<Silent>("quiet");
        auto& b = Make<Meddler>("b");
        auto& cc = Make<UpdateOnly>("c");
        auto& d = Make<UpdateOnly>("d");
        // The components have been through one complete frame before the change, so the case tests
        // a running set and not a newly built one.
        Frame();
        c.change(a, b, cc, d);
        // Drops what the setup frames logged, including frames run inside the change itself.
        log.Clear();
        Frame();
        EXPECT_EQ(log.calls, c.nextFrame);
        log.Clear();
        Frame();
        EXPECT_EQ(log.calls, c.frameAfter);
    }
}

TEST_F(FramePasses, StartRunsOnceWhenFirstLiveEvenAfterFramesDisabled)
{
    // Two frames pass with early running and late disabled, so early has used up its Start and
    // late has not. The log then holds late.Start alone, while early's switch off and on neither
    // repeats its Start nor costs it the place before late.
    auto& early = Make<EveryHook>("early");
    auto& late = Make<EveryHook>("late");
    late.SetEnabled(false);
    Frame();
    Frame();
    late.SetEnabled(true);
    early.SetEnabled(false);
    early.SetEnabled(true);
    log.Clear();
    Frame();
    EXPECT_EQ(log.calls, (Calls{"late.Start", "early.FixedUpdate", "late.FixedUpdate", "early.Update", "late.Update",
                                "early.LateUpdate", "late.LateUpdate"}));
}

}  // namespace
}  // namespace kb
