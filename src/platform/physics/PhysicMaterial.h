#pragma once

#include <string>

namespace kb {

/// Surface of a collider for body-to-body contacts. Colliders share materials by pointer
/// (`std::shared_ptr<PhysicMaterial>`), so a material is also an identity: two colliders
/// have "the same surface" when they hold the same object. Values are read at every step.
class PhysicMaterial
{
public:
    /// How the values of the two touching surfaces are combined. When the two colliders ask
    /// for different modes, the later one in this list wins (Maximum over Multiply over ...).
    enum class Combine { Average, Minimum, Multiply, Maximum };

    PhysicMaterial() = default;
    explicit PhysicMaterial(std::string materialName) : name(std::move(materialName)) {}

    std::string name;                          ///< shown in logs and used by surface tables
    float dynamicFriction = 0.6f;              ///< Coulomb friction while sliding, >= 0
    float staticFriction = 0.6f;               ///< stored; contacts use dynamicFriction
    float bounciness = 0.0f;                   ///< restitution, 0 (no bounce) .. 1
    Combine frictionCombine = Combine::Average;
    Combine bounceCombine = Combine::Average;
};

}  // namespace kb
