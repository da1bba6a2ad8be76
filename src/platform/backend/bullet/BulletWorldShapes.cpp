// Shapes and static or trigger collision objects of the Bullet world.

#include "platform/backend/bullet/BulletWorldImpl.h"

namespace kb::bullet {

// Builds Bullet collision shapes from descriptions and places them in the world as static or
// trigger objects. CreateShape returns null for a description it cannot use. CreateObject hangs a
// shape on an object by raw pointer, so the shape has to outlive its objects. The world keeps both
// until they are destroyed. Creating, moving or destroying an object without a body also raises
// fixedVersion, which tells RayCastNear to gather its neighbourhood again.
Shape* World::CreateShape(const ShapeDesc& desc, void* user)
{
    auto shape = std::make_unique<Shape>();
    shape->user = user;
    shape->owner = desc.owner;
    constexpr float PI = 3.14159265358979f;
    switch (desc.type)
    {
    case ShapeDesc::Type::Box:
    {
        // The sign is dropped and a zero extent becomes 1e-4, so a flat box keeps some thickness;
        // an infinite one is refused below.
        const Vector3 h = glm::max(glm::abs(desc.halfExtents), Vector3(1e-4f));
        if (!IsFinite(h))
            return nullptr;
        // These are the outer half extents: Bullet takes the margin off inside them, so changing
        // the margin leaves the faces in place.
        auto box = std::make_unique<btBoxShape>(ToBt(h));
        // Small boxes keep their edges: the margin never exceeds a fifth of the thinnest side.
        box->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
        shape->shape = std::move(box);
        shape->volume = 8.0f * h.x * h.y * h.z;
        break;
    }
    case ShapeDesc::Type::Sphere:
    {
        const float r = std::max(std::abs(desc.radius), 1e-4f);
        if (!std::isfinite(r))
            return nullptr;
        shape->shape = std::make_unique<btSphereShape>(r);
        shape->volume = 4.0f / 3.0f * PI * r * r * r;
        break;
    }
    case ShapeDesc::Type::Capsule:
    {
        const float r = std::max(std::abs(desc.radius), 1e-4f);
        const float h = std::max(desc.height, 0.0f);
        if (!std::isfinite(r) || !std::isfinite(h))
            return nullptr;
        // Without a straight part the capsule is a sphere, and the volume formula below then gives
        // the sphere's.
        if (h <= 0.0f)
        {
            shape->shape = std::make_unique<btSphereShape>(r);
        }
        else if (desc.axis == 0)
        {
            shape->shape = std::make_unique<btCapsuleShapeX>(r, h);
        }
        else if (desc.axis == 2)
        {
            shape->shape = std::make_unique<btCapsuleShapeZ>(r, h);
        }
        else
        {
            shape->shape = std::make_unique<btCapsuleShape>(r, h);
        }
        // The height counts only the straight part between the caps: radius 0.5 and height 1 make
        // a capsule 2 long, with a volume of about 1.31.
        shape->volume = PI * r * r * (h + 4.0f / 3.0f * r);
        break;
    }
    case ShapeDesc::Type::ConvexHull:
    {
        if (desc.vertices == nullptr || desc.vertexCount < 4)
            return nullptr;
        auto hull = std::make_unique<btConvexHullShape>();
        Vector3 min(1e30f), max(-1e30f);
        for (int i = 0; i < desc.vertexCount; ++i)
        {
            const Vector3 p = desc.vertices[i] * desc.scale;
            if (!IsFinite(p))
                return nullptr;
            // False puts off the bounds update, which recalcLocalAabb then does once for all
            // points.
            hull->addPoint(ToBt(p), false);
            min = glm::min(min, p);
            max = glm::max(max, p);
        }
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        const Vector3 size = max - min;
        // This is the volume of the bounding box, not of the hull: a tetrahedron with three unit
        // edges along the axes counts as 1, though it fills a sixth.
        shape->volume = size.x * size.y * size.z;
        shape->centre = 0.5f * (min + max);
        shape->shape = std::move(hull);
        break;
    }
    case ShapeDesc::Type::TriangleMesh:
    {
        if (desc.vertices == nullptr || desc.indices == nullptr || desc.indexCount < 3 ||
            desc.vertexCount < 3)
            return nullptr;
        // Bullet reads vertices through these indices unchecked, so one past the end would read
        // outside the array.
        for (int i = 0; i < desc.indexCount; ++i)
            if (desc.indices[i] >= std::uint32_t(desc.vertexCount))
                return nullptr;
        btIndexedMesh mesh;
        // Left-over indices are dropped: 7 indices make 2 triangles.
        mesh.m_numTriangles = desc.indexCount / 3;
        // Bullet keeps these pointers and copies nothing, so the caller's index and vertex arrays
        // must stay alive and in place as long as the shape.
        mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(desc.indices);
        mesh.m_triangleIndexStride = 3 * int(sizeof(std::uint32_t));
        mesh.m_numVertices = desc.vertexCount;
        mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(desc.vertices);
        mesh.m_vertexStride = int(sizeof(Vector3));
        mesh.m_indexType = PHY_INTEGER;
        mesh.m_vertexType = PHY_FLOAT;
        shape->meshInterface = std::make_unique<btTriangleIndexVertexArray>();
        shape->meshInterface->addIndexedMesh(mesh, PHY_INTEGER);
        auto tri = std::make_unique<btBvhTriangleMeshShape>(shape->meshInterface.get(), true);
        // The shared vertices are unscaled, so Bullet applies the scale; setting it rebuilds the
        // triangle tree, which a scale of 1 spares.
        if (desc.scale != Vector3(1.0f))
            tri->setLocalScaling(ToBt(desc.scale));
        shape->shape = std::move(tri);
        break;
    }
    }
    shape->shape->setUserPointer(shape.get());
    return KeepOwned(m_impl->shapes, std::move(shape));
}

void World::DestroyShape(Shape* shape)
{
    if (IsOwned(m_impl->shapes, shape))
        DropOwned(m_impl->shapes, shape);
}

void World::SetShapeFilter(Shape* shape, const ShapeFilter& filter)
{
    shape->filter = filter;
}

void World::SetShapeSurface(Shape* shape, const Surface& surface)
{
    shape->surface = surface;
}

Object* World::CreateObject(Shape* shape, const Vector3& position, const Quaternion& rotation,
                            bool isTrigger, Body* ownerBody)
{
    auto object = std::make_unique<Object>();
    object->record.kind = isTrigger ? ObjectKind::Trigger : ObjectKind::Static;
    object->record.body = ownerBody;
    object->shape = shape;
    btCollisionObject& co = object->object;
    co.setCollisionShape(shape->shape.get());
    co.setWorldTransform(MakeTransform(position, rotation));
    co.setUserPointer(&object->record);
    int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (isTrigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    co.setCollisionFlags(flags);
    co.setFriction(shape->surface.friction);
    // Fixed objects and triggers without a body never pair with each other.
    const bool isFixed = ownerBody == nullptr;
    // Bullet pairs two objects only when each one's group is in the other's mask. A body's trigger
    // is in the default group, so it still meets fixed objects.
    const int group = isFixed ? int(btBroadphaseProxy::StaticFilter)
                              : int(btBroadphaseProxy::DefaultFilter);
    const int mask = isFixed ? int(btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter)
                             : int(btBroadphaseProxy::AllFilter);
    // Adding computes the broadphase box, so the shape and transform must be set by now.
    m_impl->world.addCollisionObject(&co, group, mask);
    Object* raw = KeepOwned(m_impl->objects, std::move(object));
    if (isTrigger)
        m_impl->triggers.push_back(raw);
    if (isFixed)
        ++m_impl->fixedVersion;
    else
        m_impl->bodyTriggers.push_back(raw);
    return raw;
}

void World::DestroyObject(Object* object)
{
    if (!IsOwned(m_impl->objects, object))
        return;
    // The world and the lists hold raw pointers to the object, so it leaves them all before
    // DropOwned.
    m_impl->world.removeCollisionObject(&object->object);
    auto& triggers = m_impl->triggers;
    triggers.erase(std::remove(triggers.begin(), triggers.end(), object), triggers.end());
    if (object->record.body == nullptr)
        ++m_impl->fixedVersion;
    else
        std::erase(m_impl->bodyTriggers, object);
    DropOwned(m_impl->objects, object);
}

// Refreshes the broadphase box at once, so queries find the object at its new place. Moving a
// body's trigger leaves fixedVersion alone, since RayCastNear tests those afresh on each ray.
void World::SetObjectPose(Object* object, const Vector3& position, const Quaternion& rotation)
{
    object->object.setWorldTransform(MakeTransform(position, rotation));
    m_impl->world.updateSingleAabb(&object->object);
    if (object->record.body == nullptr)
        ++m_impl->fixedVersion;
}

void World::GetObjectBounds(const Object* object, Vector3& min, Vector3& max) const
{
    btVector3 lo, hi;
    // Computed from the shape at its current pose, not read from the broadphase.
    object->object.getCollisionShape()->getAabb(object->object.getWorldTransform(), lo, hi);
    min = FromBt(lo);
    max = FromBt(hi);
}

}  // namespace kb::bullet
