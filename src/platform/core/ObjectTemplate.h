#pragma once

#include <functional>
#include <string>

#include "platform/core/Math.h"

namespace kb {

class GameObject;
class Transform;

/// A prefab: a named builder that fills a freshly created root object with components and
/// children. Instantiate() runs the builder inside a build scope, so every component of the
/// tree exists before the first Awake runs.
struct ObjectTemplate
{
    std::string name;
    std::function<void(GameObject& root)> build;

    bool valid() const { return bool(build); }
};

/// Creates a copy of the template at a world pose, under `parent` when given.
GameObject& Instantiate(const ObjectTemplate& objectTemplate, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject& Instantiate(const ObjectTemplate& objectTemplate, Transform* parent = nullptr);

}  // namespace kb
