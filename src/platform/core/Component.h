#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Sequence.h"

namespace kb {

class GameObject;
class Transform;
class Collider;
struct Collision;

/// A behaviour attached to a GameObject. The engine calls, in order: Awake (when its object
/// is first active), OnEnable (each time it becomes active and enabled), Start (once, before
/// its first FixedUpdate or Update), then each frame FixedUpdate (0..n times), Update and
/// LateUpdate; OnDisable when it stops being active and enabled, OnDestroy when destroyed
/// after Awake ran. docs/FrameOrder.md states the whole order.
class Component
{
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *m_owner; }
    Transform& transform() const;

    /// Disabled components get no per-frame hooks; their sequences keep running.
    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    /// Enabled, on an object active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const;
    bool isDestroyed() const { return m_isDestroyed; }

    template <class T>
    T* GetComponent() const;

    /// Starts a timed sequence owned by this component: it runs at once up to its first wait.
    /// It stops when this component's object is deactivated or destroyed.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();

    /// Subscribes `Method` of this component to `event` until the component stops being active
    /// and enabled (call it from OnEnable; OnDisable need not undo it).
    template <auto Method, class... Args>
    void ListenWhileEnabled(Event<Args...>& event)
    {
        KeepConnection(event.template Connect<Method>(Self<Method>()), true);
    }
    /// Subscribes `Method` of this component to `event` until the component is destroyed.
    template <auto Method, class... Args>
    void Listen(Event<Args...>& event)
    {
        KeepConnection(event.template Connect<Method>(Self<Method>()), false);
    }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions only note that the class leaves the hook empty, so the scene stops
    // calling it (Component.cpp). An override must therefore never call an empty base version
    // (`Component::Update()`, or that of a class between that does not override it): it would
    // switch itself off. scripts/check-frame-hooks guards this.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// true when the application goes to the background (window minimised or unfocused).
    virtual void OnApplicationPause(bool paused) { (void)paused; }

    // Physics notifications, delivered after each physics step (see the physics layer).
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnCollisionStay(const Collision& collision) { (void)collision; }
    virtual void OnCollisionExit(const Collision& collision) { (void)collision; }

private:
    template <class M>
    struct MemberOwner;
    template <class C, class M>
    struct MemberOwner<M C::*>
    {
        using type = C;
    };
    template <auto Method>
    auto* Self()
    {
        using Owner = typename MemberOwner<decltype(Method)>::type;
        return static_cast<Owner*>(this);
    }
    void KeepConnection(EventConnection connection, bool untilDisabled);
    /// Lets go of the subscriptions made with ListenWhileEnabled (or all of them).
    void DropConnections(bool onlyUntilDisabled);

    friend class GameObject;
    friend class Scene;
    friend class Engine;
    friend class PhysicsDispatch;
    /// Brings the component's hooks in line with its state (Awake/OnEnable/OnDisable).
    void SyncLifecycle();

    GameObject* m_owner = nullptr;
    bool m_enabled = true;
    bool m_isAwake = false;
    bool m_isLive = false;          // OnEnable ran and OnDisable has not
    bool m_hasStarted = false;
    bool m_isDestroyed = false;
    bool m_isAwakeDeferred = false; // added while a build scope is open
    /// Per-frame hooks found empty (their base version ran once): bits of Scene::Pass.
    std::uint8_t m_emptyHooks = 0;
    /// Frame passes whose list holds the component (bits of Scene::Pass).
    std::uint8_t m_listedPasses = 0;
    /// Place among the scene's components: the order the passes call them in.
    std::uint64_t m_addOrder = 0;
    struct KeptConnection
    {
        EventConnection connection;
        bool untilDisabled;
    };
    std::vector<KeptConnection> m_connections;
};

}  // namespace kb

// Component::GetComponent is defined at the end of GameObject.h.
#include "platform/core/GameObject.h"
