#pragma once

namespace kb {

class Collider;
class Component;
class GameObject;
struct Collision;

/// Delivers physics notifications to components (their hooks are protected; this class is
/// their friend). A notification for a collider goes to every live component of the
/// collider's object and, when the collider belongs to a body on another object, to every
/// live component of the body's object too. Components of objects being destroyed get none.
class PhysicsDispatch
{
public:
    static void TriggerEnter(Collider& self, Collider& other);
    static void TriggerExit(Collider& self, Collider& other);
    static void CollisionEnter(Collider& self, const Collision& collision);
    static void CollisionStay(Collider& self, const Collision& collision);
    static void CollisionExit(Collider& self, const Collision& collision);

private:
    enum class Hook { TriggerEnter, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };
    static void Deliver(Collider& self, Hook hook, Collider* other, const Collision* collision);
    static void DeliverToObject(GameObject& object, Hook hook, Collider* other,
                                const Collision* collision);
};

}  // namespace kb
