/*
 * Forwards whole-game object calls to the scene that has to carry them out. Destruction goes to
 * the object's own scene, while lookups ask the current Engine's persistent scene and then its
 * active one. Both Instantiate overloads open a build scope, create the root and run the
 * template's builder on it.
 */
#include "platform/core/Objects.h"

namespace kb {

void Destroy(GameObject& object) { object.scene().Destroy(object); }
void Destroy(Component& component) { component.gameObject().scene().Destroy(component); }
void DontDestroyOnLoad(GameObject& object) { Engine::Current().DontDestroyOnLoad(object); }

std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag)
{
    std::vector<GameObject*> out;
    Engine& e = Engine::Current();
    e.persistentScene().FindGameObjectsWithTag(tag, out);
    e.activeScene().FindGameObjectsWithTag(tag, out);
    return out;
}

GameObject* FindGameObject(std::string_view name)
{
    Engine& e = Engine::Current();
    if (GameObject* found = e.persistentScene().Find(name))
        return found;
    return e.activeScene().Find(name);
}

GameObject& Instantiate(const ObjectTemplate& objectTemplate, const Vector3& position, const Quaternion& rotation,
                        Transform* parent)
{
    // A child is created in its parent's scene, which need not be the active one.
    Scene& scene = parent != nullptr ? parent->gameObject().scene() : Engine::Current().activeScene();
    // Must be open before the root is created, and lasts until return, so it covers the whole
    // builder.
    Scene::BuildScope scope(scene);
    GameObject& root = scene.CreateObject(objectTemplate.name, parent);
    // Posed before the builder runs, so the builder already sees the final position and rotation.
    root.transform().SetPositionAndRotation(position, rotation);
    if (objectTemplate.build)
        objectTemplate.build(root);
    return root;
}

GameObject& Instantiate(const ObjectTemplate& objectTemplate, Transform* parent)
{
    Scene& scene = parent != nullptr ? parent->gameObject().scene() : Engine::Current().activeScene();
    Scene::BuildScope scope(scene);
    GameObject& root = scene.CreateObject(objectTemplate.name, parent);
    if (objectTemplate.build)
        objectTemplate.build(root);
    return root;
}

}  // namespace kb
