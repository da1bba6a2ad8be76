/*
 * Pins down when component hooks run, by having components write their hook names into a shared
 * log that is compared as a whole list, order included. Adding a component to an active object
 * runs Awake and OnEnable at once; Start waits for the next frame, and destruction waits for the
 * end of the frame. The tests therefore build a tree, often clear the log to drop the creation
 * hooks, then change one thing or run frames and compare what was added. The last tests cover
 * templates and lookups, which depend on the same activity and hierarchy rules.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scene.h"
#include "support/EngineFixture.h"

namespace kb {
namespace {

using test::CallLog;

/// Records every hook as "<label>.<hook>".
class Recorder : public Component
{
public:
    // The log is held by reference: recorders on different objects append to the same list, which
    // is what lets a test see the order between objects.
    Recorder(CallLog& log, std::string label) : m_log(log), m_label(std::move(label)) {}
    // Switches only the three per-frame hooks. Start is logged regardless, so a test that leaves
    // this off still sees it once a frame has run.
    bool recordFrames = false;

protected:
    void Awake() override { m_log.Add(m_label + ".Awake"); }
    void OnEnable() override { m_log.Add(m_label + ".OnEnable"); }
    void Start() override { m_log.Add(m_label + ".Start"); }
    void FixedUpdate() override
    {
        if (recordFrames)
            m_log.Add(m_label + ".FixedUpdate");
    }
    void Update() override
    {
        if (recordFrames)
            m_log.Add(m_label + ".Update");
    }
    void LateUpdate() override
    {
        if (recordFrames)
            m_log.Add(m_label + ".LateUpdate");
    }
    void OnDisable() override { m_log.Add(m_label + ".OnDisable"); }
    void OnDestroy() override { m_log.Add(m_label + ".OnDestroy"); }

private:
    CallLog& m_log;
    std::string m_label;
};

/// Looks its sibling component up in Awake: only works if the whole tree exists by then.
class NeedsSibling : public Component
{
public:
    bool foundSibling = false;

protected:
    void Awake() override { foundSibling = GetComponent<Recorder>() != nullptr; }
};

/// Creates another object from inside Update, once.
class Spawner : public Component
{
public:
    Spawner(CallLog& log) : m_log(log) {}
    GameObject* spawned = nullptr;

protected:
    void Update() override
    {
        // The pointer doubles as the "already done" mark. Without this check each further Update
        // would create one more object and the second frame's log would hold several.
        if (spawned != nullptr)
            return;
        // The new object is active, so its Awake and OnEnable are logged inside AddComponent,
        // before recordFrames is set. Setting the flag afterwards loses nothing, since per-frame
        // hooks cannot run until this Update has returned.
        spawned = &GameObject::Create("spawned");
        auto& r = spawned->AddComponent<Recorder>(m_log, "spawned");
        r.recordFrames = true;
    }

private:
    CallLog& m_log;
};

class Lifecycle : public test::EngineFixture
{
protected:
    CallLog log;
};

TEST_F(Lifecycle, CreationRunsAwakeThenOnEnableAtOnceAndStartBeforeFirstUpdate)
{
    GameObject& go = GameObject::Create("a");
    auto& r = go.AddComponent<Recorder>(log, "a");
    r.recordFrames = true;
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));

    log.Clear();
    // Each frame lasts exactly one fixed step of 0.02 s, so FixedUpdate appears once per frame.
    // Start comes ahead of even the first FixedUpdate and is not repeated in the second frame.
    RunFrames(2, 0.02f);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate",
                                                   "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectAwakesOnlyWhenFirstActivated)
{
    GameObject& parent = GameObject::Create("parent");
    // Switched off before the child exists. The child keeps its own active flag, but it is
    // inactive in the hierarchy, so adding a component to it runs no hook.
    parent.SetActive(false);
    GameObject& child = GameObject::Create("child", &parent.transform());
    child.AddComponent<Recorder>(log, "child");
    EXPECT_TRUE(log.calls.empty());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.SetActive(true);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));

    log.Clear();
    // Awake happens once in a component's life: turning the parent off and on again brings only
    // OnDisable and OnEnable.
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"child.OnDisable", "child.OnEnable"}));
}

TEST_F(Lifecycle, ActivationCascadesOnlyToActiveChildren)
{
    GameObject& root = GameObject::Create("root");
    GameObject& on = GameObject::Create("on", &root.transform());
    GameObject& off = GameObject::Create("off", &root.transform());
    on.AddComponent<Recorder>(log, "on");
    off.AddComponent<Recorder>(log, "off");
    // Its recorder was already awake and enabled, so this logs an OnDisable; the log is cleared
    // afterwards to leave only what the root causes.
    off.SetActive(false);
    log.Clear();

    root.SetActive(false);
    // Reactivating the root does not override a child's own flag, so the child switched off by
    // itself stays silent and inactive.
    root.SetActive(true);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"on.OnDisable", "on.OnEnable"}));
    EXPECT_FALSE(off.activeInHierarchy());
}

TEST_F(Lifecycle, DisablingAComponentRunsOnDisableAndSkipsItsUpdates)
{
    GameObject& go = GameObject::Create("a");
    auto& r = go.AddComponent<Recorder>(log, "a");
    r.recordFrames = true;
    // One frame gets Start out of the way, so the comparison below is not mixed with it.
    RunFrames(1);
    log.Clear();

    r.SetEnabled(false);
    // The component records its frame hooks, so this frame would add entries if a disabled
    // component were still updated.
    RunFrames(1);
    r.SetEnabled(true);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a.OnDisable", "a.OnEnable"}));
}

TEST_F(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrame)
{
    GameObject& go = GameObject::Create("spawner");
    auto& spawner = go.AddComponent<Spawner>(log);
    engine->RunFrame(0.01f);  // no fixed step in this frame
    EXPECT_EQ(log.calls, (std::vector<std::string>{"spawned.Awake", "spawned.OnEnable"}));
    ASSERT_NE(spawner.spawned, nullptr);

    log.Clear();
    // The two frames of 0.01 s add up to one 0.02 s step, which is why FixedUpdate shows up here
    // and not in the frame before. Start still precedes it.
    engine->RunFrame(0.01f);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"spawned.Start", "spawned.FixedUpdate", "spawned.Update",
                                                   "spawned.LateUpdate"}));
}

// Destroy marks the whole subtree at once but leaves the hooks and the removal for the end of the
// frame. The parent finishes both of its hooks before the child begins. Neither object gets a
// Start, though a frame runs: being marked is enough to keep them from starting.
TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndRunsOnDestroy)
{
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child", &parent.transform());
    parent.AddComponent<Recorder>(log, "parent");
    child.AddComponent<Recorder>(log, "child");
    log.Clear();

    Destroy(parent);
    EXPECT_TRUE(parent.isDestroyed());
    EXPECT_TRUE(child.isDestroyed());
    EXPECT_TRUE(log.calls.empty()) << "nothing happens before the frame ends";
    EXPECT_EQ(FindGameObject("parent"), nullptr) << "lookups skip destroyed objects at once";

    RunFrames(1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"parent.OnDisable", "parent.OnDestroy", "child.OnDisable",
                                                   "child.OnDestroy"}));
    // Both objects have left the scene, so from the frame on the test reads only the log and the
    // scene, no longer parent or child.
    EXPECT_EQ(scene().objectCount(), 0u);
}

TEST_F(Lifecycle, DestroyingANeverActivatedObjectRunsNoHooks)
{
    GameObject& go = GameObject::Create("dormant");
    // Has to come before AddComponent: on an active object Awake would run at once. A component
    // that was never awake gets no OnDestroy either.
    go.SetActive(false);
    go.AddComponent<Recorder>(log, "dormant");
    Destroy(go);
    RunFrames(1);
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsTheObject)
{
    GameObject& go = GameObject::Create("a");
    auto& first = go.AddComponent<Recorder>(log, "first");
    go.AddComponent<Recorder>(log, "second");
    log.Clear();
    Destroy(first);
    // Starts belong to the frame and removal to its end, so second.Start is logged before the
    // hooks of the destroyed component.
    RunFrames(1);
    // The destroyed one never starts; the other one does.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"second.Start", "first.OnDisable", "first.OnDestroy"}));
    ASSERT_EQ(go.components().size(), 1u);
    EXPECT_EQ(go.GetComponent<Recorder>(), go.components()[0].get());
}

TEST_F(Lifecycle, TemplateTreeExistsBeforeAnyAwake)
{
    // NeedsSibling is added before the Recorder it looks for. If AddComponent ran Awake at once
    // here, as it does outside a template, the lookup would find nothing; the hooks have to wait
    // until the whole builder is done. The builder also never names the root, so "car" can only
    // come from the template.
    ObjectTemplate tmpl{"car", [this](GameObject& root) {
                            root.AddComponent<NeedsSibling>();
                            root.AddComponent<Recorder>(log, "root");
                            GameObject& wheel = GameObject::Create("wheel", &root.transform());
                            wheel.AddComponent<Recorder>(log, "wheel");
                        }};
    GameObject& car = Instantiate(tmpl, Vector3(1.0f, 2.0f, 3.0f), Quat::Euler(0.0f, 90.0f, 0.0f));
    EXPECT_TRUE(car.GetComponent<NeedsSibling>()->foundSibling);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"root.Awake", "root.OnEnable", "wheel.Awake", "wheel.OnEnable"}));
    EXPECT_EQ(car.name, "car");
    EXPECT_NEAR(car.transform().position().x, 1.0f, 1e-6f);
    // A turn of 90 degrees about the vertical axis points forward along x, so this shows that the
    // rotation was applied as well as the position.
    EXPECT_NEAR(car.transform().forward().x, 1.0f, 1e-5f);
}

TEST_F(Lifecycle, LookupsFollowHierarchyOrderAndSkipInactive)
{
    GameObject& root = GameObject::Create("root");
    GameObject& a = GameObject::Create("a", &root.transform());
    GameObject& a1 = GameObject::Create("a1", &a.transform());
    GameObject& b = GameObject::Create("b", &root.transform());
    // Components and tags are given in an order that differs from the tree's. Only a walk down the
    // hierarchy, parent first and then each child's branch, gives a, a1, b.
    auto& ra1 = a1.AddComponent<Recorder>(log, "a1");
    auto& rb = b.AddComponent<Recorder>(log, "b");
    auto& ra = a.AddComponent<Recorder>(log, "a");
    b.tag = "engel";
    a1.tag = "engel";

    std::vector<Recorder*> found = root.GetComponentsInChildren<Recorder>();
    EXPECT_EQ(found, (std::vector<Recorder*>{&ra, &ra1, &rb}));
    EXPECT_EQ(FindGameObjectsWithTag("engel"), (std::vector<GameObject*>{&a1, &b}));

    // Hides a1 along with a, which leaves b as the single match unless inactive objects are asked
    // for.
    a.SetActive(false);
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(), (std::vector<Recorder*>{&rb}));
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 3u);
    EXPECT_EQ(FindGameObjectsWithTag("engel"), (std::vector<GameObject*>{&b}));
    EXPECT_EQ(FindObjectOfType<Recorder>(), &rb);
    // A path lookup still finds a1 although its parent is inactive, unlike the searches above.
    EXPECT_EQ(root.transform().Find("a/a1"), &a1.transform());
}

}  // namespace
}  // namespace kb
