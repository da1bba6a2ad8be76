/*
 * Checks when a scene change takes effect and what survives it. A request made through
 * SceneManager is only noted; the engine carries it out at the end of the frame, or at the start
 * of the next one when a scene asked to leave while it was being built. Build functions registered
 * under a name and an index fill each scene, and their components record what happened in static
 * members, because the components themselves are destroyed by the load. SetUp resets the statics
 * that would otherwise carry over between tests.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Objects.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SingleInstance.h"
#include "support/EngineFixture.h"

namespace kb {
namespace {

/// A long-lived service: the first copy survives loads, later copies destroy themselves.
class Service : public Component
{
public:
    static inline Service* instance = nullptr;
    static inline int awakeCount = 0;
    bool isHolder = false;

protected:
    void Awake() override
    {
        ++awakeCount;
        // The first copy becomes the instance and moves to the persistent scene, out of reach of
        // loads; a later one is refused and its object destroyed.
        isHolder = ClaimSingleInstance(instance, *this, true);
    }
    // Runs for refused copies too, so it must clear the pointer only when this component is the
    // holder. The reload test depends on that: the first service is still the instance after the
    // copy is gone.
    void OnDestroy() override { ReleaseSingleInstance(instance, *this); }
};

class Marker : public Component
{
};

/// Asks for a scene in its first Update and records which scene was active right after.
class LoadsInUpdate : public Component
{
public:
    /// Static: the component itself is gone once the load happened.
    static inline std::string sceneAfterRequest;

protected:
    void Update() override
    {
        // The recorded name also marks the request as made, so a test must clear it first or no
        // load is asked for.
        if (!sceneAfterRequest.empty())
            return;
        SceneManager::LoadScene("Menu");
        sceneAfterRequest = SceneManager::GetActiveScene().name();
    }
};

/// Asks for the menu while its scene is being built, as a level that cannot be built does,
/// and records the hooks it gets.
class GivesUpInAwake : public Component
{
public:
    static inline std::vector<std::string> calls;
    static inline bool shouldGiveUp = true;

protected:
    void Awake() override
    {
        calls.push_back("Awake");
        if (shouldGiveUp)
            SceneManager::LoadScene("Menu");
    }
    void Start() override { calls.push_back("Start"); }
    void Update() override { calls.push_back("Update"); }
    void OnDestroy() override { calls.push_back("OnDestroy"); }
};

void BuildBroken(Scene& scene)
{
    scene.CreateObject("Manager").AddComponent<GivesUpInAwake>();
    // Components woken after the one that gives up: the build goes on over them.
    scene.CreateObject("Panel").AddComponent<Marker>();
    scene.CreateObject("Camera").AddComponent<Marker>();
}

void BuildMenu(Scene& scene)
{
    scene.CreateObject("ServiceHolder").AddComponent<Service>();
    scene.CreateObject("MenuThing").AddComponent<Marker>();
}

void BuildLevel(Scene& scene) { scene.CreateObject("LevelThing").AddComponent<Marker>(); }

class SceneLoading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Static members outlive the engine of each test; a leftover instance would make the next
        // test's first service look like a second copy.
        Service::instance = nullptr;
        Service::awakeCount = 0;
        // The order of these calls sets the build indices the tests use: Menu is 0, Level 1 and
        // Broken 2.
        engine.AddScene("Menu", BuildMenu);
        engine.AddScene("Level", BuildLevel);
        engine.AddScene("Broken", BuildBroken);
        GivesUpInAwake::calls.clear();
        GivesUpInAwake::shouldGiveUp = true;
    }
    Engine engine;
};

TEST_F(SceneLoading, ReloadKeepsTheSurvivingServiceAndDestroysItsNewCopy)
{
    engine.LoadSceneImmediate(0);
    Service* first = Service::instance;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->gameObject().scene(), &engine.persistentScene());

    ASSERT_TRUE(SceneManager::LoadScene("Level"));
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(engine.activeScene().name(), "Level");
    EXPECT_EQ(Service::instance, first) << "the service survived the load";
    EXPECT_EQ(FindGameObject("MenuThing"), nullptr);

    // Loads the menu a second time, and its build function makes another Service. That is why
    // awakeCount reaches 2 while the instance stays the first one.
    ASSERT_TRUE(SceneManager::LoadScene(0));
    engine.RunFrame(1.0f / 60.0f);  // the load happens at the end of this frame
    engine.RunFrame(1.0f / 60.0f);  // the new copy is freed at the end of this one
    EXPECT_EQ(Service::awakeCount, 2);
    EXPECT_EQ(Service::instance, first);
    EXPECT_EQ(FindObjectsOfType<Service>().size(), 1u) << "the later copy destroyed its own object";
    EXPECT_NE(FindGameObject("MenuThing"), nullptr);
}

TEST_F(SceneLoading, LoadRequestedDuringAFrameHappensAtItsEnd)
{
    engine.LoadSceneImmediate(1);
    LoadsInUpdate::sceneAfterRequest.clear();
    GameObject::Create("loader").AddComponent<LoadsInUpdate>();
    engine.RunFrame(0.016f);
    EXPECT_EQ(LoadsInUpdate::sceneAfterRequest, "Level") << "the request waits for the end of the frame";
    // The name read inside Update was still Level, and after the same frame it is Menu, so the
    // switch falls between the two.
    EXPECT_EQ(engine.activeScene().name(), "Menu");
    EXPECT_EQ(engine.activeScene().buildIndex(), 0);
}

TEST_F(SceneLoading, AsyncLoadReportsProgressEachFrameThenSwitches)
{
    engine.LoadSceneImmediate(0);
    engine.asyncLoadFrames = 4;
    auto op = SceneManager::LoadSceneAsync("Level");
    ASSERT_NE(op, nullptr);
    std::vector<float> progress;
    // The limit of 6 ends the loop even if the load never finishes. With 4 load frames it should
    // stop after 4, the last report being 1.0.
    for (int i = 0; i < 6 && !op->isDone(); ++i)
    {
        engine.RunFrame(0.016f);
        progress.push_back(op->progress());
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(engine.activeScene().name(), "Level");
    ASSERT_EQ(progress.size(), 4u);
    EXPECT_LT(progress[0], progress[1]);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

TEST_F(SceneLoading, AsyncLoadWaitsWhileActivationIsHeld)
{
    engine.LoadSceneImmediate(0);
    engine.asyncLoadFrames = 2;
    auto op = engine.LoadSceneAsync(1);
    op->allowSceneActivation = false;
    // Five frames are more than the 2 the load needs, so only the held activation can keep it at
    // 0.9.
    for (int i = 0; i < 5; ++i)
        engine.RunFrame(0.016f);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    // Releasing the hold does not switch scenes by itself; the next frame does.
    op->allowSceneActivation = true;
    engine.RunFrame(0.016f);
    EXPECT_TRUE(op->isDone());
}

TEST_F(SceneLoading, ASceneThatGivesUpBetweenFramesIsLeftAtTheNextFrameWithoutRunning)
{
    // As at boot: the start scene is built before the first frame.
    ASSERT_TRUE(engine.LoadSceneImmediate(2));
    // The build wakes GivesUpInAwake, whose request for the menu has to wait, so the broken scene
    // is complete and active here.
    EXPECT_EQ(engine.activeScene().name(), "Broken") << "the build finishes before any switch";
    EXPECT_TRUE(engine.LastBuildGaveUp("Broken"));
    EXPECT_FALSE(engine.LastBuildGaveUp("Menu"));

    // The pending switch comes before the scene's own updates, so its components are destroyed
    // without a Start or an Update.
    engine.RunFrame(0.016f);
    EXPECT_EQ(engine.activeScene().name(), "Menu");
    EXPECT_EQ(GivesUpInAwake::calls, (std::vector<std::string>{"Awake", "OnDestroy"}))
        << "the scene that gave up never ran a frame";
}

TEST_F(SceneLoading, ASceneThatGivesUpWhenLoadedAtAFrameEndIsLeftAtTheNextFrame)
{
    engine.LoadSceneImmediate(0);
    // With one load frame the scene is built at the end of the first frame below, and the request
    // made during that build is carried out in the second.
    engine.asyncLoadFrames = 1;
    ASSERT_NE(engine.LoadSceneAsync("Broken"), nullptr);
    engine.RunFrame(0.016f);
    EXPECT_EQ(engine.activeScene().name(), "Broken");
    engine.RunFrame(0.016f);
    EXPECT_EQ(engine.activeScene().name(), "Menu");
    EXPECT_EQ(GivesUpInAwake::calls, (std::vector<std::string>{"Awake", "OnDestroy"}));
    EXPECT_TRUE(engine.LastBuildGaveUp(2));
}

TEST_F(SceneLoading, ABuildThatSucceedsClearsTheGiveUp)
{
    // The first build gives up and the frame after it moves on to the menu. The second build of
    // the same scene then succeeds, which has to clear the mark.
    engine.LoadSceneImmediate(2);
    engine.RunFrame(0.016f);
    GivesUpInAwake::shouldGiveUp = false;
    ASSERT_TRUE(engine.LoadSceneImmediate(2));
    EXPECT_FALSE(engine.LastBuildGaveUp("Broken"));
    // A request left over from the failed build would show here as a switch to the menu.
    engine.RunFrame(0.016f);
    EXPECT_EQ(engine.activeScene().name(), "Broken");
}

TEST_F(SceneLoading, UnknownScenesAreRefused)
{
    engine.LoadSceneImmediate(0);
    EXPECT_FALSE(engine.LoadScene("Nowhere"));
    EXPECT_FALSE(engine.LoadScene(7));
    EXPECT_EQ(engine.LoadSceneAsync("Nowhere"), nullptr);
    // A frame is run because a wrongly accepted request would take effect only at its end.
    engine.RunFrame(0.016f);
    EXPECT_EQ(engine.activeScene().name(), "Menu");
}

}  // namespace
}  // namespace kb
