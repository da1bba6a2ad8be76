#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace kb {

class GameObject;

/// Position, rotation and scale of a GameObject relative to its parent, and its place in the
/// hierarchy (ordered children). World values are cached and recomputed after a change.
class Transform
{
public:
    explicit Transform(GameObject& owner) : m_owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *m_owner; }

    // Local pose, relative to the parent.
    const Vector3& localPosition() const { return m_localPosition; }
    void SetLocalPosition(const Vector3& position);
    const Quaternion& localRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quaternion& rotation);
    const Vector3& localScale() const { return m_localScale; }
    void SetLocalScale(const Vector3& scale);
    /// Degrees, each in [0, 360).
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    // World pose.
    Vector3 position() const;
    void SetPosition(const Vector3& position);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    /// Degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    /// World scale as the product of the local scales (exact without rotated non-uniform scale).
    Vector3 lossyScale() const;

    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;

    /// Local point to world point (scale, rotation and position of every ancestor).
    Vector3 TransformPoint(const Vector3& localPoint) const;
    /// Local direction to world direction: rotation only.
    Vector3 TransformDirection(const Vector3& localDirection) const;
    /// Local vector to world vector: rotation and scale.
    Vector3 TransformVector(const Vector3& localVector) const;
    Vector3 InverseTransformPoint(const Vector3& worldPoint) const;
    Vector3 InverseTransformDirection(const Vector3& worldDirection) const;
    Vector3 InverseTransformVector(const Vector3& worldVector) const;
    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;

    /// Turns forward towards the target, up towards worldUp.
    void LookAt(const Vector3& target, const Vector3& worldUp = Vec::up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vec::up);
    /// Rotates by Euler degrees about local axes (worldSpace false) or world axes.
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void Translate(const Vector3& offset, bool worldSpace = false);

    // Hierarchy.
    Transform* parent() const { return m_parent; }
    Transform& root();
    /// Re-parents; with worldPositionStays the world pose is kept, else the local pose.
    /// A null parent makes the object a root. Making an object its own descendant is refused.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return int(m_children.size()); }
    Transform& GetChild(int index) const;
    const std::vector<Transform*>& children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// Finds a descendant by name path ("Panel/Button"), direct children first; null if none.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    /// Set on every change of the world pose (own or an ancestor's); cleared by its readers.
    bool hasChanged = true;
    /// Counts the changes of the world pose (own or an ancestor's, re-parenting included):
    /// a reader that kept the number knows the pose is as it was while the number is the same.
    std::uint32_t poseVersion() const { return m_poseVersion; }

private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty();
    void UpdateWorld() const;
    const Matrix4& CachedWorldToLocal() const;
    void DetachFromParent();

    GameObject* m_owner;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vector3 m_localPosition{0.0f};
    Quaternion m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 m_localScale{1.0f};

    mutable bool m_worldDirty = true;
    mutable Matrix4 m_localToWorld{1.0f};
    // The inverse of m_localToWorld, made when first asked for after a change.
    mutable bool m_hasWorldToLocal = false;
    mutable Matrix4 m_worldToLocal{1.0f};
    std::uint32_t m_poseVersion = 0;
    mutable Quaternion m_worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vector3 m_lossyScale{1.0f};
};

}  // namespace kb
