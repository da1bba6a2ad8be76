#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace kb {

class Scene;

/// A scene object: name, tag, layer, activation, a Transform in the hierarchy and an ordered
/// list of components. Objects are owned by their Scene; Destroy() removes them at frame end.
class GameObject
{
public:
    /// Creates an object in the parent's scene, or in the active scene (the scene being built
    /// during a load) when there is no parent.
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);

    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    bool CompareTag(std::string_view other) const { return tag == other; }

    /// Physics and camera layer, 0..31.
    int layer() const { return m_layer; }
    void SetLayer(int layer);

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    Scene& scene() const { return *m_scene; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    /// Activating runs Awake/OnEnable on this object and its active descendants; deactivating
    /// runs OnDisable and stops the sequences their components own.
    void SetActive(bool active);

    /// True once Destroy() was called (the object still exists until the end of the frame).
    bool isDestroyed() const { return m_isDestroyed; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        AttachComponent(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const
    {
        for (const auto& c : m_components)
            if (auto* typed = dynamic_cast<T*>(c.get()); typed != nullptr && !c->isDestroyed())
                return typed;
        return nullptr;
    }

    /// This object or its descendants, depth first, parents before children.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !m_activeInHierarchy)
            return nullptr;
        if (T* own = GetComponent<T>())
            return own;
        for (Transform* child : m_transform.children())
            if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive))
                return found;
        return nullptr;
    }

    /// Appends matches of this object and its descendants in hierarchy order.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const
    {
        if (!includeInactive && !m_activeInHierarchy)
            return;
        for (const auto& c : m_components)
            if (auto* typed = dynamic_cast<T*>(c.get()); typed != nullptr && !c->isDestroyed())
                out.push_back(typed);
        for (Transform* child : m_transform.children())
            child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> out;
        GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }

    /// The first object named `name` among this object and its descendants, depth first,
    /// parents before children, inactive ones included; objects being destroyed are skipped.
    /// Null when there is none.
    GameObject* FindInChildren(std::string_view name);
    const GameObject* FindInChildren(std::string_view name) const;

    /// This object or its ancestors, nearest first.
    template <class T>
    T* GetComponentInParent() const
    {
        for (const Transform* t = &m_transform; t != nullptr; t = t->parent())
            if (T* found = t->gameObject().GetComponent<T>())
                return found;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

private:
    friend class Scene;
    friend class Transform;
    friend class Engine;
    void AttachComponent(std::unique_ptr<Component> component);
    void OnParentChanged();
    void RefreshActiveInHierarchy();
    int RootSiblingIndex() const;
    void SetRootSiblingIndex(int index);

    Scene* m_scene;
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_isDestroyed = false;
};

template <class T>
T* Component::GetComponent() const
{
    return m_owner->GetComponent<T>();
}

}  // namespace kb
