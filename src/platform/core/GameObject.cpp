/*
 * Creates scene objects, keeps their cached activity in step with the hierarchy, and orders them
 * among the scene's roots. An object counts as active when its own flag is set and its parent
 * counts as active; SetActive and OnParentChanged recompute this from the object downwards, and a
 * change reaches the components through SyncLifecycle. Component hooks can re-enter this code, so
 * the cascade allows for state that moves under it.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <utility>

#include "platform/core/Assert.h"
#include "platform/core/Engine.h"

namespace kb {

GameObject& GameObject::Create(std::string name, Transform* parent)
{
    Scene& scene = parent != nullptr ? parent->gameObject().scene() : Engine::Current().activeScene();
    return scene.CreateObject(std::move(name), parent);
}

GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), m_scene(&scene), m_transform(*this)
{
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer)
{
    KB_ASSERT(layer >= 0 && layer < 32, "layer must be 0..31");
    m_layer = std::clamp(layer, 0, 31);
}

void GameObject::SetActive(bool active)
{
    if (m_activeSelf == active)
        return;
    m_activeSelf = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy()
{
    const Transform* parent = m_transform.parent();
    // The parent's cached value already stands for the ancestors above it, so one step up is
    // enough; the cascade keeps this true by updating a parent before its children.
    bool active = m_activeSelf && (parent == nullptr || parent->gameObject().m_activeInHierarchy);
    if (active == m_activeInHierarchy)
        return;
    m_activeInHierarchy = active;
    // Hooks may add components or children: walk by index and re-check the state each time.
    for (std::size_t i = 0; i < m_components.size(); ++i)
    {
        Component& c = *m_components[i];
        if (!active)
            m_scene->engine().sequences().StopAll(c);
        c.SyncLifecycle();
        if (m_activeInHierarchy != active)
            return;  // a hook flipped this object again; that call finished the cascade
    }
    const auto& children = m_transform.children();
    // A child whose own flag is off computes the same false as before and returns early, so its
    // subtree is left alone.
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->gameObject().RefreshActiveInHierarchy();
}

GameObject* GameObject::FindInChildren(std::string_view wanted)
{
    return const_cast<GameObject*>(std::as_const(*this).FindInChildren(wanted));
}

const GameObject* GameObject::FindInChildren(std::string_view wanted) const
{
    // Destroy marks a whole subtree, so a destroyed object hides nothing still alive.
    if (m_isDestroyed)
        return nullptr;
    if (name == wanted)
        return this;
    for (const Transform* child : m_transform.children())
        if (const GameObject* found = child->gameObject().FindInChildren(wanted))
            return found;
    return nullptr;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component)
{
    Component& c = *component;
    // Set before SyncLifecycle, since a hook that calls Component::GetComponent goes through
    // m_owner.
    c.m_owner = this;
    c.m_isDestroyed = m_isDestroyed;
    m_components.push_back(std::move(component));
    m_scene->RegisterComponent(c);
    c.SyncLifecycle();
}

void GameObject::OnParentChanged()
{
    if (m_transform.parent() == nullptr)
        m_scene->AddRoot(*this);
    else
        m_scene->RemoveRoot(*this);
    RefreshActiveInHierarchy();
}

int GameObject::RootSiblingIndex() const
{
    const auto& roots = m_scene->m_roots;
    // Gives the number of roots when this object is not among them.
    return int(std::find(roots.begin(), roots.end(), this) - roots.begin());
}

void GameObject::SetRootSiblingIndex(int index)
{
    auto& roots = m_scene->m_roots;
    auto it = std::find(roots.begin(), roots.end(), this);
    if (it == roots.end())
        return;
    roots.erase(it);
    // Clamped after the erase, so the index is the final position: with roots A, B, C, moving A to
    // 5 clamps to 2 and gives B, C, A.
    index = std::clamp(index, 0, int(roots.size()));
    roots.insert(roots.begin() + index, this);
}

}  // namespace kb
