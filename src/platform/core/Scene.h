#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/GameObject.h"

namespace kb {

class Engine;

/// Per-scene state of an engine system (the physics world, the UI canvases...), created on
/// first use by Scene::extension<T>() and destroyed with the scene.
class SceneExtension
{
public:
    virtual ~SceneExtension() = default;
};

/// One loaded scene: its objects (roots in order), the flat list of their components, and for
/// each frame pass the components it still has to call (in the order they were added), and
/// the objects waiting to be destroyed at the end of the frame.
class Scene
{
public:
    Scene(Engine& engine, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    /// Position in the build list; -1 for the scene of objects that survive loads.
    int buildIndex() const { return m_buildIndex; }
    /// Counts the object trees moved out of this scene into another one: while the number is
    /// the same, every object this scene had is still in it.
    std::uint32_t treesMovedOut() const { return m_treesMovedOut; }
    Engine& engine() const { return *m_engine; }

    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// Marks the object and its descendants; they are removed at the end of the frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);

    const std::vector<GameObject*>& rootObjects() const { return m_roots; }
    std::size_t objectCount() const { return m_objects.size(); }

    /// Components of type T in hierarchy order (roots in order, depth first).
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const
    {
        for (GameObject* root : m_roots)
            if (!root->isDestroyed())
                root->GetComponentsInChildren<T>(out, includeInactive);
    }

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const
    {
        for (GameObject* root : m_roots)
            if (!root->isDestroyed())
                if (T* found = root->GetComponentInChildren<T>(includeInactive))
                    return found;
        return nullptr;
    }

    /// Active objects with the tag, in hierarchy order.
    void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    /// First active object with the name, in hierarchy order; null if none.
    GameObject* Find(std::string_view name) const;
    /// First object with the name, active or not.
    GameObject* FindIncludingInactive(std::string_view name) const;

    template <class T>
    T& extension()
    {
        std::type_index key(typeid(T));
        for (auto& [type, ext] : m_extensions)
            if (type == key)
                return static_cast<T&>(*ext);
        m_extensions.emplace_back(key, std::make_unique<T>(*this));
        return static_cast<T&>(*m_extensions.back().second);
    }

    template <class T>
    T* findExtension() const
    {
        std::type_index key(typeid(T));
        for (auto& [type, ext] : m_extensions)
            if (type == key)
                return static_cast<T*>(ext.get());
        return nullptr;
    }

    /// Components added while a scope is open get Awake/OnEnable when the last scope closes,
    /// so a template's or scene's whole tree exists before any of its hooks run.
    class BuildScope
    {
    public:
        explicit BuildScope(Scene& scene);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Scene& m_scene;
    };
    /// True while a build scope is open and while the hooks it deferred run.
    bool isBuilding() const { return m_buildDepth > 0 || m_isWakingBuild; }

private:
    friend class Engine;
    friend class GameObject;
    friend class Component;

    enum class Pass { Start, FixedUpdate, Update, LateUpdate };
    static constexpr int kPassCount = 4;
    static constexpr std::uint8_t PassBit(Pass pass) { return std::uint8_t(1u << int(pass)); }
    void RunPass(Pass pass);
    /// Whether the pass still has to call the component: Start until it has started, the
    /// others until its class turns out to leave the hook empty.
    static bool NeedsPass(const Component& component, Pass pass);
    /// Puts a component that has just become live back into the lists of the passes it needs,
    /// in its place; into a running pass's list too, so it is reached if it comes later.
    void ListLiveComponent(Component& component);
    void DispatchApplicationPause(bool paused);
    /// Runs the destroy hooks and frees what was destroyed this frame.
    void ProcessDestroys();
    void DestroyAll();
    void RegisterComponent(Component& component);
    void AddRoot(GameObject& object);
    void RemoveRoot(GameObject& object);
    void EndBuild();
    void RunDestroyHooks(GameObject& object);
    /// Moves a root object's tree (objects and components) into another scene.
    void MoveTreeTo(GameObject& root, Scene& target);

    Engine* m_engine;
    std::string m_name;
    int m_buildIndex;
    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<GameObject*> m_roots;
    std::vector<Component*> m_components;
    /// Per pass, the components of m_components (same order) that were live or new and for
    /// which NeedsPass held when last looked at; the others are dropped as the pass reaches
    /// them and come back through ListLiveComponent. Null where a component left the scene.
    struct Listed
    {
        Component* component;  // null once moved to the other scene
        std::uint64_t addOrder;
    };
    std::vector<Listed> m_passComponents[kPassCount];
    std::uint64_t m_nextAddOrder = 0;
    std::uint32_t m_treesMovedOut = 0;
    /// The pass walking its list right now: the list is squeezed as it goes, so [0, kept) are
    /// the ones kept, `index` the one being called, (index, count) the ones still to call and
    /// [count, end) the ones added during the pass (add order >= orderLimit).
    struct RunningPass
    {
        int pass = -1;
        std::size_t kept = 0;
        std::size_t index = 0;
        std::size_t count = 0;
        std::uint64_t orderLimit = 0;
    };
    RunningPass m_running;
    std::vector<GameObject*> m_pendingObjectDestroys;
    std::vector<Component*> m_pendingComponentDestroys;
    std::vector<Component*> m_deferredAwake;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneExtension>>> m_extensions;
    int m_buildDepth = 0;
    bool m_isWakingBuild = false;
    bool m_hasDestroyedComponents = false;
};

}  // namespace kb
