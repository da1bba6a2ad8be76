/*
 * Compares a component's flags with its object's state to decide which lifecycle hooks are due,
 * and ties event subscriptions and sequences to that state. SetEnabled only changes a flag and
 * leaves the hooks to SyncLifecycle, which can be called repeatedly because it acts on differences
 * alone.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace kb {

Transform& Component::transform() const { return m_owner->transform(); }

void Component::FixedUpdate() { m_emptyHooks |= Scene::PassBit(Scene::Pass::FixedUpdate); }
void Component::Update() { m_emptyHooks |= Scene::PassBit(Scene::Pass::Update); }
void Component::LateUpdate() { m_emptyHooks |= Scene::PassBit(Scene::Pass::LateUpdate); }

void Component::SetEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    SyncLifecycle();
}

bool Component::isActiveAndEnabled() const
{
    return m_enabled && !m_isDestroyed && m_owner->activeInHierarchy();
}

void Component::SyncLifecycle()
{
    if (m_isDestroyed || m_isAwakeDeferred)
        return;
    if (m_owner->activeInHierarchy() && !m_isAwake)
    {
        // Set before the hook, so that a SetEnabled call inside Awake, which comes back here,
        // cannot run Awake twice.
        m_isAwake = true;
        Awake();
        if (m_isDestroyed)
            return;
    }
    // Worked out after Awake, which may have changed the state: a component that disables itself
    // there gets no OnEnable.
    bool shouldBeLive = m_isAwake && m_enabled && m_owner->activeInHierarchy();
    if (shouldBeLive && !m_isLive)
    {
        m_isLive = true;
        m_owner->scene().ListLiveComponent(*this);
        OnEnable();
    }
    else if (!shouldBeLive && m_isLive)
    {
        m_isLive = false;
        OnDisable();
        // Runs after OnDisable, so the hook still finds its subscriptions in place. Those made
        // with Listen stay.
        DropConnections(true);
    }
}

void Component::KeepConnection(EventConnection connection, bool untilDisabled)
{
    m_connections.push_back({std::move(connection), untilDisabled});
}

void Component::DropConnections(bool onlyUntilDisabled)
{
    // Erasing a kept handle disconnects it.
    std::erase_if(m_connections, [onlyUntilDisabled](const KeptConnection& k) { return !onlyUntilDisabled || k.untilDisabled; });
}

SequenceHandle Component::StartSequence(Sequence sequence)
{
    // Sequences stop when their object is deactivated, so one cannot start on an inactive
    // object (a disabled component on an active object may start one).
    if (m_isDestroyed || !m_owner->activeInHierarchy())
    {
        Log::Warning("core", "sequence not started: object '" + m_owner->name + "' is inactive");
        return {};
    }
    return m_owner->scene().engine().sequences().Start(*this, std::move(sequence));
}

void Component::StopSequence(SequenceHandle handle) { m_owner->scene().engine().sequences().Stop(handle); }
void Component::StopAllSequences() { m_owner->scene().engine().sequences().StopAll(*this); }

}  // namespace kb
