/*
 * Runs the frame loop and replaces the active scene, while a second, persistent scene lives on
 * beside it. Each frame takes both scenes through the same passes, the persistent one first, with
 * the systems called between them. A load that cannot happen at once is kept as a pending index
 * and carried out at a frame boundary; an asynchronous load is counted forward once per frame
 * instead. All these routes end in SwitchScene, whose m_isSwitching flag makes loads requested
 * during the switch wait.
 */
#include "platform/core/Engine.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace kb {
namespace {
Engine* g_current = nullptr;
std::uint64_t g_runNumber = 0;
// The accumulator is summed from float frame deltas; a step that is due must not be lost
// to rounding (60 fps must give exactly 5 steps in 6 frames).
constexpr double FIXED_STEP_TOLERANCE = 1e-6;
}  // namespace

Engine::Engine()
{
    KB_ASSERT(g_current == nullptr, "only one Engine may exist at a time");
    g_current = this;
    ++g_runNumber;
    Time::Reset();
    Session::ClearDetached();
    m_persistentScene = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
    m_activeScene = std::make_unique<Scene>(*this, "", -1);
}

Engine::~Engine()
{
    // A load asked for by a hook of the teardown is dropped, never started.
    m_isSwitching = true;
    // Scenes go first, so the hooks run by their teardown still find the sequences, systems and
    // session.
    m_activeScene.reset();
    m_persistentScene.reset();
    m_sequences.Clear();
    // Latest first: a system may hold a reference to one added before it (the UI renderer
    // unregisters from the render system in its destructor).
    while (!m_systems.empty())
        m_systems.pop_back();
    m_session.Clear();
    // If an assert handler let a second Engine be built, the pointer belongs to that one and must
    // stay.
    if (g_current == this)
        g_current = nullptr;
}

Engine& Engine::Current()
{
    KB_ASSERT(g_current != nullptr, "no Engine exists");
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }
std::uint64_t Engine::runNumber() { return g_runNumber; }

int Engine::AddScene(std::string name, SceneBuilder builder)
{
    m_buildList.push_back({std::move(name), std::move(builder)});
    return int(m_buildList.size()) - 1;
}

int Engine::SceneIndexOf(std::string_view name) const
{
    // The first match wins, so a later scene with the same name can be reached only by its index.
    for (std::size_t i = 0; i < m_buildList.size(); ++i)
        if (m_buildList[i].name == name)
            return int(i);
    return -1;
}

const std::string& Engine::SceneNameAt(int index) const
{
    // The result is a reference, so a bad index gets a member string and not a temporary.
    if (index < 0 || index >= sceneCount())
        return m_noName;
    return m_buildList[std::size_t(index)].name;
}

bool Engine::LoadScene(int buildIndex)
{
    if (buildIndex < 0 || buildIndex >= sceneCount())
    {
        Log::Error("scene", "no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    if (!m_isInFrame && !isSwitchUnsafe())
        return LoadSceneImmediate(buildIndex);
    // While the old scene is torn down there is no active scene yet.
    if (m_isSwitching && m_activeScene != nullptr && m_activeScene->isBuilding())
        m_buildList[std::size_t(m_activeScene->buildIndex())].lastBuildGaveUp = true;
    // There is one slot: a later request before the boundary replaces an earlier one.
    m_pendingSceneIndex = buildIndex;
    return true;
}

bool Engine::LoadScene(std::string_view name)
{
    int index = SceneIndexOf(name);
    if (index < 0)
    {
        Log::Error("scene", "no scene named '" + std::string(name) + "'");
        return false;
    }
    return LoadScene(index);
}

bool Engine::LoadSceneImmediate(int buildIndex)
{
    if (buildIndex < 0 || buildIndex >= sceneCount())
    {
        Log::Error("scene", "no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    // The two functions call each other without looping: LoadScene comes here only when a switch
    // is possible, and this goes back only when it is not.
    if (isSwitchUnsafe())
        return LoadScene(buildIndex);
    SwitchScene(buildIndex);
    return true;
}

bool Engine::LastBuildGaveUp(int buildIndex) const
{
    // The range check also covers the -1 that an unknown name gives, which yields false.
    return buildIndex >= 0 && buildIndex < sceneCount() && m_buildList[std::size_t(buildIndex)].lastBuildGaveUp;
}

bool Engine::LastBuildGaveUp(std::string_view name) const { return LastBuildGaveUp(SceneIndexOf(name)); }

bool Engine::isSwitchUnsafe() const
{
    return m_isSwitching || (m_activeScene != nullptr && m_activeScene->isBuilding()) ||
           m_persistentScene->isBuilding();
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex)
{
    if (buildIndex < 0 || buildIndex >= sceneCount())
    {
        Log::Error("scene", "no scene with build index " + std::to_string(buildIndex));
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    operation->m_sceneIndex = buildIndex;
    // A new load takes the place of one still running, whose operation then stops advancing and
    // never becomes done.
    m_asyncLoad = operation;
    return operation;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name)
{
    int index = SceneIndexOf(name);
    if (index < 0)
    {
        Log::Error("scene", "no scene named '" + std::string(name) + "'");
        return nullptr;
    }
    return LoadSceneAsync(index);
}

void Engine::SwitchScene(int buildIndex)
{
    m_isSwitching = true;
    // Systems are told while the old scene is still whole, so they can let go of what they hold
    // from it.
    for (auto& s : m_systems)
        s->OnSceneUnloading(*m_activeScene);
    // The old scene's objects get OnDisable/OnDestroy before the new scene's Awake.
    m_activeScene.reset();
    SceneEntry& entry = m_buildList[std::size_t(buildIndex)];
    entry.lastBuildGaveUp = false;
    m_activeScene = std::make_unique<Scene>(*this, entry.name, buildIndex);
    // Time left over from the old scene must not cause fixed steps in the new one.
    m_fixedAccumulator = 0.0;
    Log::Info("scene", "loading '" + entry.name + "'");
    {
        // The inner braces close the build scope before the systems hear that the scene is loaded.
        Scene::BuildScope scope(*m_activeScene);
        if (entry.builder)
            entry.builder(*m_activeScene);
    }
    for (auto& s : m_systems)
        s->OnSceneLoaded(*m_activeScene);
    m_isSwitching = false;
}

void Engine::SwitchToPendingScene()
{
    int index = m_pendingSceneIndex;
    // Cleared before the switch, because the new scene's builder may ask for another load;
    // clearing afterwards would lose that request.
    m_pendingSceneIndex = -1;
    // A direct load cancels an asynchronous one in progress.
    m_asyncLoad.reset();
    SwitchScene(index);
}

void Engine::AdvanceAsyncLoad()
{
    if (!m_asyncLoad)
        return;
    AsyncOperation& op = *m_asyncLoad;
    ++op.m_framesLoaded;
    // With 12 load frames, the sixth gives 0.9 * 6 / 12 = 0.45. The count keeps rising while
    // activation is held back, so min caps the result at 0.9; max prevents a division by zero.
    op.m_progress = std::min(0.9f, 0.9f * float(op.m_framesLoaded) / float(std::max(1, asyncLoadFrames)));
    if (op.m_framesLoaded < asyncLoadFrames || !op.allowSceneActivation)
        return;
    // Moved out first, so the operation outlives the switch and a load started by the new scene
    // can take the empty slot.
    std::shared_ptr<AsyncOperation> done = std::move(m_asyncLoad);
    SwitchScene(done->m_sceneIndex);
    done->m_progress = 1.0f;
    done->m_isDone = true;
}

void Engine::DontDestroyOnLoad(GameObject& object)
{
    // The whole tree moves, even when the call names a child.
    GameObject& root = object.transform().root().gameObject();
    if (&root.scene() == m_persistentScene.get())
        return;
    root.scene().MoveTreeTo(root, *m_persistentScene);
}

void Engine::NotifyObjectDestroyed(GameObject& object)
{
    for (auto& s : m_systems)
        s->OnObjectDestroyed(object);
}

void Engine::SetApplicationPaused(bool paused)
{
    if (paused == m_isApplicationPaused)
        return;
    m_isApplicationPaused = paused;
    m_persistentScene->DispatchApplicationPause(paused);
    m_activeScene->DispatchApplicationPause(paused);
    for (auto& s : m_systems)
        s->OnApplicationPause(paused);
}

void Engine::RunFrame(float realDelta)
{
    // A load asked for while the last scene was being built: that scene never runs a frame.
    if (m_pendingSceneIndex >= 0)
        SwitchToPendingScene();
    m_isInFrame = true;
    Time::BeginFrame(realDelta);

    for (auto& s : m_systems)
        s->PollInput();

    m_persistentScene->RunPass(Scene::Pass::Start);
    m_activeScene->RunPass(Scene::Pass::Start);

    // With a step of 0.02 s at 60 fps, the first frame holds 0.0167 and runs no step. The second
    // holds 0.0333, runs one and keeps 0.0133. By the sixth the sum is back at about 0.02, where
    // rounding could miss the step without the tolerance.
    m_fixedAccumulator += double(Time::deltaTime());
    const double step = double(Time::fixedDeltaTime());
    while (m_fixedAccumulator + FIXED_STEP_TOLERANCE >= step)
    {
        m_fixedAccumulator -= step;
        Time::BeginFixedStep();
        m_persistentScene->RunPass(Scene::Pass::FixedUpdate);
        m_activeScene->RunPass(Scene::Pass::FixedUpdate);
        for (auto& s : m_systems)
            s->FixedStep(float(step));
        Time::EndFixedStep();
    }

    // Start runs again for components that were added during the fixed steps, so that it still
    // comes before their first Update.
    m_persistentScene->RunPass(Scene::Pass::Start);
    m_activeScene->RunPass(Scene::Pass::Start);
    m_persistentScene->RunPass(Scene::Pass::Update);
    m_activeScene->RunPass(Scene::Pass::Update);

    m_sequences.Tick();

    for (auto& s : m_systems)
        s->AfterUpdate();

    m_persistentScene->RunPass(Scene::Pass::LateUpdate);
    m_activeScene->RunPass(Scene::Pass::LateUpdate);

    for (auto& s : m_systems)
        s->Render();

    m_sequences.TickEndOfFrame();

    for (auto& s : m_systems)
        s->EndOfFrame();

    // Destroys are carried out before a possible switch, after every pass and system call of the
    // frame has finished with the objects.
    m_persistentScene->ProcessDestroys();
    m_activeScene->ProcessDestroys();

    // A pending load takes precedence, and the asynchronous one advances only in frames without
    // it.
    if (m_pendingSceneIndex >= 0)
        SwitchToPendingScene();
    else
    {
        AdvanceAsyncLoad();
    }

    Time::EndFrame();
    m_isInFrame = false;
}

}  // namespace kb
