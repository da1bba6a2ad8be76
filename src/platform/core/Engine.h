#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Scene.h"
#include "platform/core/SequenceScheduler.h"
#include "platform/core/Session.h"

namespace kb {

/// Progress of a scene load started with LoadSceneAsync, polled once per frame.
class AsyncOperation
{
public:
    /// 0..1; reaches 0.9 while "loading", 1 once the scene has replaced the old one.
    float progress() const { return m_progress; }
    bool isDone() const { return m_isDone; }
    /// When false the load stops at 0.9 until it is set again.
    bool allowSceneActivation = true;

private:
    friend class Engine;
    int m_sceneIndex = -1;
    int m_framesLoaded = 0;
    float m_progress = 0.0f;
    bool m_isDone = false;
};

/// The engine runtime: the build list of scenes, the active scene plus the scene of objects
/// that survive loads, the engine systems, the sequence scheduler and the frame loop
/// (docs/FrameOrder.md). One Engine exists at a time; Engine::Current() reaches it.
class Engine
{
public:
    using SceneBuilder = std::function<void(Scene& scene)>;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();
    /// Counts engines made in this process (1 for the first); lets run-wide state tell one
    /// run from the next (tests boot many).
    static std::uint64_t runNumber();

    // Build list.
    /// Appends a scene to the build list; returns its build index.
    int AddScene(std::string name, SceneBuilder builder);
    int sceneCount() const { return int(m_buildList.size()); }
    /// Build index of the named scene, or -1.
    int SceneIndexOf(std::string_view name) const;
    const std::string& SceneNameAt(int index) const;

    // Loading.
    /// Replaces the active scene at the end of this frame (at once when no frame runs). A load
    /// asked for while a scene is being built or switched waits for the next frame boundary:
    /// the start of the next frame, before any component of the built scene runs.
    /// False (with a logged error) when the scene is not in the build list.
    bool LoadScene(int buildIndex);
    bool LoadScene(std::string_view name);
    /// Replaces the scene now, whatever the frame is doing (boot and tests); during a build or
    /// a switch it waits like LoadScene, since the scene being built cannot be freed under it.
    bool LoadSceneImmediate(int buildIndex);
    /// True when the last build of this scene asked for another scene before it ended: the way
    /// a scene that cannot be built (a level with damaged data) gives up. Flows use it so as not
    /// to send the player straight back into it.
    bool LastBuildGaveUp(int buildIndex) const;
    bool LastBuildGaveUp(std::string_view name) const;
    /// Starts a load with progress; null (with a logged error) for an unknown scene.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    /// Frames an asynchronous load takes to reach 0.9 (the build itself happens at once).
    int asyncLoadFrames = 12;

    Scene& activeScene() { return *m_activeScene; }
    Scene& persistentScene() { return *m_persistentScene; }
    /// Moves a root object (and its tree) into the scene that survives loads.
    void DontDestroyOnLoad(GameObject& object);

    // Systems.
    template <class T, class... Args>
    T& AddSystem(Args&&... args)
    {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        m_systems.push_back(std::move(system));
        return ref;
    }
    template <class T>
    T* GetSystem() const
    {
        for (const auto& s : m_systems)
            if (auto* typed = dynamic_cast<T*>(s.get()))
                return typed;
        return nullptr;
    }

    SequenceScheduler& sequences() { return m_sequences; }
    /// Class-wide game state of this run (see Session).
    Session& session() { return m_session; }

    /// Runs one frame of `realDelta` seconds (clamped to Time::MAX_FRAME_DELTA).
    void RunFrame(float realDelta);
    /// Calls OnApplicationPause on every live component and system when the state changes.
    void SetApplicationPaused(bool paused);
    bool isApplicationPaused() const { return m_isApplicationPaused; }

    void Quit() { m_isQuitRequested = true; }
    bool isQuitRequested() const { return m_isQuitRequested; }
    /// Objects are being freed; hooks may still look things up.
    void NotifyObjectDestroyed(GameObject& object);

private:
    struct SceneEntry
    {
        std::string name;
        SceneBuilder builder;
        bool lastBuildGaveUp = false;
    };

    /// A switch now would free a scene whose build or teardown is still on the stack.
    bool isSwitchUnsafe() const;
    void SwitchScene(int buildIndex);
    void SwitchToPendingScene();
    void AdvanceAsyncLoad();

    std::vector<SceneEntry> m_buildList;
    std::unique_ptr<Scene> m_persistentScene;
    std::unique_ptr<Scene> m_activeScene;
    std::vector<std::unique_ptr<EngineSystem>> m_systems;
    SequenceScheduler m_sequences;
    Session m_session;
    std::shared_ptr<AsyncOperation> m_asyncLoad;
    int m_pendingSceneIndex = -1;
    double m_fixedAccumulator = 0.0;
    bool m_isInFrame = false;
    bool m_isSwitching = false;
    bool m_isApplicationPaused = false;
    bool m_isQuitRequested = false;
    std::string m_noName;
};

}  // namespace kb
