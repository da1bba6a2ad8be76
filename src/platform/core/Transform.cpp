/*
 * Stores each object's pose relative to its parent and derives the world matrix, rotation, scale
 * and inverse from it on demand. Setters write the local values and call MarkDirty, which flags
 * the whole subtree; world getters call UpdateWorld, which brings stale parents up to date first.
 * World setters convert their input into the parent's space and finish in the local setters. A
 * parent pointer and the parent's child list describe the same link, so they have to change
 * together.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"

namespace kb {

void Transform::SetLocalPosition(const Vector3& position)
{
    m_localPosition = position;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& rotation)
{
    m_localRotation = glm::normalize(rotation);
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& scale)
{
    m_localScale = scale;
    MarkDirty();
}

Vector3 Transform::localEulerAngles() const { return Quat::EulerAngles(m_localRotation); }
void Transform::SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quat::Euler(degrees)); }

// Walks the whole subtree even when it is already dirty, because hasChanged and the pose version
// must register each change, not just the first since the last read. Setting a value equal to the
// old one counts as a change too.
void Transform::MarkDirty()
{
    m_worldDirty = true;
    m_hasWorldToLocal = false;
    hasChanged = true;
    ++m_poseVersion;
    for (Transform* child : m_children)
        child->MarkDirty();
}

void Transform::UpdateWorld() const
{
    if (!m_worldDirty)
        return;
    // T * R * S written out: the rotation's columns scaled, the position as the last column.
    glm::mat3 r = glm::mat3_cast(m_localRotation);
    Matrix4 local(Vector4(r[0] * m_localScale.x, 0.0f), Vector4(r[1] * m_localScale.y, 0.0f),
                  Vector4(r[2] * m_localScale.z, 0.0f), Vector4(m_localPosition, 1.0f));
    if (m_parent != nullptr)
    {
        // The parent's cached values are used just below, so they must be fresh first. The
        // recursion climbs until it meets a clean ancestor or the root; a clean transform has only
        // clean ancestors, since MarkDirty reaches all descendants.
        m_parent->UpdateWorld();
        m_localToWorld = m_parent->m_localToWorld * local;
        m_worldRotation = glm::normalize(m_parent->m_worldRotation * m_localRotation);
        m_lossyScale = m_parent->m_lossyScale * m_localScale;
    }
    else
    {
        m_localToWorld = local;
        m_worldRotation = m_localRotation;
        m_lossyScale = m_localScale;
    }
    m_worldDirty = false;
}

Vector3 Transform::position() const
{
    UpdateWorld();
    return Vector3(m_localToWorld[3]);
}

void Transform::SetPosition(const Vector3& position)
{
    if (m_parent == nullptr)
        SetLocalPosition(position);
    else
        SetLocalPosition(m_parent->InverseTransformPoint(position));
}

Quaternion Transform::rotation() const
{
    UpdateWorld();
    return m_worldRotation;
}

void Transform::SetRotation(const Quaternion& rotation)
{
    // World rotation is parent times local, so the local one is the parent's inverse times the
    // wanted world rotation, in that order.
    if (m_parent == nullptr)
        SetLocalRotation(rotation);
    else
        SetLocalRotation(glm::inverse(m_parent->rotation()) * rotation);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation)
{
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::eulerAngles() const { return Quat::EulerAngles(rotation()); }
void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(Quat::Euler(degrees)); }

Vector3 Transform::lossyScale() const
{
    UpdateWorld();
    return m_lossyScale;
}

Vector3 Transform::forward() const { return rotation() * Vec::forward; }
Vector3 Transform::right() const { return rotation() * Vec::right; }
Vector3 Transform::up() const { return rotation() * Vec::up; }

Vector3 Transform::TransformPoint(const Vector3& localPoint) const
{
    UpdateWorld();
    return Vector3(m_localToWorld * Vector4(localPoint, 1.0f));
}

Vector3 Transform::TransformDirection(const Vector3& localDirection) const { return rotation() * localDirection; }

Vector3 Transform::TransformVector(const Vector3& localVector) const
{
    UpdateWorld();
    return Vector3(m_localToWorld * Vector4(localVector, 0.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& worldPoint) const
{
    return Vector3(CachedWorldToLocal() * Vector4(worldPoint, 1.0f));
}

Vector3 Transform::InverseTransformDirection(const Vector3& worldDirection) const
{
    return glm::inverse(rotation()) * worldDirection;
}

Vector3 Transform::InverseTransformVector(const Vector3& worldVector) const
{
    return Vector3(CachedWorldToLocal() * Vector4(worldVector, 0.0f));
}

const Matrix4& Transform::localToWorldMatrix() const
{
    UpdateWorld();
    return m_localToWorld;
}

Matrix4 Transform::worldToLocalMatrix() const { return CachedWorldToLocal(); }

const Matrix4& Transform::CachedWorldToLocal() const
{
    // The full inverse, as before, so callers get the same numbers; it is only made once per
    // change of the pose instead of on every call.
    UpdateWorld();
    // MarkDirty clears this flag along with the world matrix, so the inverse is remade once after
    // a change and only if someone asks for it.
    if (!m_hasWorldToLocal)
    {
        m_worldToLocal = glm::inverse(m_localToWorld);
        m_hasWorldToLocal = true;
    }
    return m_worldToLocal;
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp)
{
    Vector3 direction = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the present rotation is kept.
    if (Vec::SqrMagnitude(direction) < 1e-12f)
        return;
    SetRotation(Quat::LookRotation(direction, worldUp));
}

void Transform::LookAt(const Transform& target, const Vector3& worldUp) { LookAt(target.position(), worldUp); }

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace)
{
    Quaternion delta = Quat::Euler(eulerDegrees);
    // The order of the product picks the axes: delta on the left turns about world axes, delta on
    // the right about the object's own.
    if (worldSpace)
        SetRotation(delta * rotation());
    else
        SetLocalRotation(m_localRotation * delta);
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees)
{
    Quaternion delta = Quat::AngleAxis(degrees, axis);
    // Swings the offset from the point, then adds the point back: half a turn about the y axis
    // through (1, 0, 0) takes (3, 0, 0) to (-1, 0, 0). The rotation below then turns the object by
    // the same amount, so it keeps its facing relative to the point.
    SetPosition(point + delta * (position() - point));
    SetRotation(delta * rotation());
}

void Transform::Translate(const Vector3& offset, bool worldSpace)
{
    // A local offset is turned by the world rotation but not scaled, so the distance moved is in
    // world units even under a scaled parent.
    SetPosition(position() + (worldSpace ? offset : TransformDirection(offset)));
}

Transform& Transform::root()
{
    Transform* t = this;
    while (t->m_parent != nullptr)
        t = t->m_parent;
    return *t;
}

// Unlinks both sides but leaves the cached world pose as it was; SetParent marks it dirty once the
// new parent is in place.
void Transform::DetachFromParent()
{
    if (m_parent == nullptr)
        return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    m_parent = nullptr;
}

// The walk starts at this transform, so it counts as a child of itself. SetParent relies on that
// to refuse an object as its own parent.
bool Transform::IsChildOf(const Transform& ancestor) const
{
    for (const Transform* t = this; t != nullptr; t = t->m_parent)
        if (t == &ancestor)
            return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    if (parent == m_parent)
        return;
    if (parent != nullptr && parent->IsChildOf(*this))
    {
        KB_ASSERT(false, "an object cannot become the child of its own descendant");
        return;
    }
    // The world pose must be read before the links change; afterwards the getters could compute it
    // from the new parent.
    Vector3 worldPosition = position();
    Quaternion worldRotation = rotation();
    Vector3 worldScale = lossyScale();

    DetachFromParent();
    m_parent = parent;
    if (parent != nullptr)
        parent->m_children.push_back(this);

    if (worldPositionStays)
    {
        Vector3 parentScale = parent != nullptr ? parent->lossyScale() : Vector3(1.0f);
        // Divides out the new parent's scale per axis: world scale 6 under a parent of 2 gives
        // local 3. An axis where the parent's scale is 0 gets 0 instead of a division by zero.
        m_localScale = Vector3(parentScale.x != 0.0f ? worldScale.x / parentScale.x : 0.0f,
                               parentScale.y != 0.0f ? worldScale.y / parentScale.y : 0.0f,
                               parentScale.z != 0.0f ? worldScale.z / parentScale.z : 0.0f);
        MarkDirty();
        // Both setters convert through m_parent, which is already the new parent here.
        SetRotation(worldRotation);
        SetPosition(worldPosition);
    }
    else
    {
        MarkDirty();
    }
    m_owner->OnParentChanged();
}

Transform& Transform::GetChild(int index) const
{
    KB_ASSERT(index >= 0 && index < childCount(), "child index out of range");
    return *m_children[std::size_t(index)];
}

int Transform::GetSiblingIndex() const
{
    // Roots have no parent list to search, so the owner answers for their order.
    if (m_parent == nullptr)
        return m_owner->RootSiblingIndex();
    const auto& siblings = m_parent->m_children;
    return int(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index)
{
    if (m_parent == nullptr)
    {
        m_owner->SetRootSiblingIndex(index);
        return;
    }
    auto& siblings = m_parent->m_children;
    // The index applies to the list without this transform: in A, B, C, moving A to 2 gives B, C,
    // A. Erasing first also makes the size the highest valid index for the clamp.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    index = std::clamp(index, 0, int(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling()
{
    // For a child the old size is one too many once it has been taken out, and the clamp in
    // SetSiblingIndex turns it into the end.
    SetSiblingIndex(m_parent != nullptr ? int(m_parent->m_children.size()) : 1 << 30);
}

Transform* Transform::Find(std::string_view path) const
{
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* child : m_children)
    {
        if (child->gameObject().name != head)
            continue;
        if (slash == std::string_view::npos)
            return child;
        // A matching name is not final: if the rest of the path fails under this child, the search
        // goes on with later siblings. With two children called Panel, "Panel/Button" finds the
        // button under the second when the first has none.
        if (Transform* found = child->Find(path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

}  // namespace kb
