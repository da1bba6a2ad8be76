#pragma once

// Whole-game object lookups and destruction, over the active scene and the scene of objects
// that survive loads (that one first).

#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/ObjectTemplate.h"

namespace kb {

void Destroy(GameObject& object);
void Destroy(Component& component);
void DontDestroyOnLoad(GameObject& object);

template <class T>
T* FindObjectOfType(bool includeInactive = false)
{
    Engine& e = Engine::Current();
    if (T* found = e.persistentScene().FindObjectOfType<T>(includeInactive))
        return found;
    return e.activeScene().FindObjectOfType<T>(includeInactive);
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false)
{
    std::vector<T*> out;
    Engine& e = Engine::Current();
    e.persistentScene().FindObjectsOfType<T>(out, includeInactive);
    e.activeScene().FindObjectsOfType<T>(out, includeInactive);
    return out;
}

/// Active objects with the tag, in hierarchy order.
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
/// First active object with the name; null if none.
GameObject* FindGameObject(std::string_view name);

}  // namespace kb
