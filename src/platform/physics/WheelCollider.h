#pragma once

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"

namespace kb {

/// Spring of a suspension.
struct JointSpring
{
    float spring = 35000.0f;       ///< N/m, >= 0
    float damper = 4500.0f;        ///< N·s/m, >= 0
    float targetPosition = 0.5f;   ///< rest point along the travel, 0 = fully extended .. 1 = fully compressed
};

/// Slip-to-force curve of a tire: rises from (0, 0) to the extremum, falls to the
/// asymptote, scaled by stiffness. Stored only: the wheel collider applies no tire force.
struct WheelFrictionCurve
{
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;        ///< 0 turns the curve off
};

/// What a grounded wheel touches; a wheel in the air has none.
struct WheelHit
{
    Vector3 point{0.0f};           ///< world contact point on the ground
    Vector3 normal{0.0f};          ///< unit ground normal
    Vector3 forwardDir{0.0f};      ///< unit, the wheel's rolling direction (steer included) in the ground plane
    Vector3 sidewaysDir{0.0f};     ///< unit, the wheel's axle direction in the ground plane (to its right)
    float force = 0.0f;            ///< N, suspension force, applied along the ground normal, >= 0
    float forwardSlip = 0.0f;      ///< always 0: this collider models no tire
    float sidewaysSlip = 0.0f;     ///< always 0
    Collider* collider = nullptr;  ///< the collider touched
};

/// A suspension-only wheel. Every step it casts a ray from its centre (the wheel centre with
/// the suspension fully compressed) down its object's local -y axis over
/// `suspensionDistance + radius`, and on a hit applies spring × compression + damper ×
/// compression speed (measured along the suspension axis) along the ground normal at the
/// contact point to its body, and the
/// opposite force to a dynamic ground body. It applies no tire friction, drive or brake at
/// all: the game computes every tire force itself. The ray skips triggers, the wheel's own
/// body, and layers set not to collide with the wheel's layer.
///
/// A wheel collider is not a shape: bodies and queries do not touch it.
class WheelCollider : public Collider
{
public:
    WheelCollider() : Collider(Kind::Wheel) {}

    Vector3 center{0.0f};            ///< local metres: the wheel centre at full compression
    float radius = 0.5f;             ///< metres, > 0
    float suspensionDistance = 0.3f; ///< metres of travel, >= 0
    JointSpring suspensionSpring;
    float mass = 20.0f;              ///< kg of the wheel; stored
    float wheelDampingRate = 0.25f;  ///< stored
    float forceAppPointDistance = 0.0f; ///< stored; forces act at the contact point
    /// Degrees about the suspension axis, positive turns the front to the right.
    float steerAngle = 0.0f;
    /// N·m. Only a sleep switch here: any non-zero value keeps the body awake.
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;        ///< N·m; stored
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction;

    /// kg the spring carries at rest: the body's mass shared among all enabled wheels of the
    /// body so that their weighted positions balance at the centre of mass. 0 without a body.
    float sprungMass() const { return m_sprungMass; }
    /// Stored for the game; the suspension is stepped once per physics step.
    void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold,
                                  int stepsAboveThreshold);
    float substepSpeedThreshold() const { return m_substepSpeedThreshold; }
    int substepsBelowThreshold() const { return m_substepsBelow; }
    int substepsAboveThreshold() const { return m_substepsAbove; }

    /// The ground touched at the last step. False in the air, and for a wheel out of the world
    /// (disabled) or without a body.
    bool isGrounded() const { return m_isGrounded; }
    /// False (hit left unchanged) when not grounded.
    bool GetGroundHit(WheelHit& hit) const;
    /// 0 fully extended .. 1 fully compressed, at the last step; 0 in the air.
    float compression() const { return m_compression; }
    /// World centre of the wheel at the last step's suspension length, and the node's
    /// rotation turned by steerAngle.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    /// Always 0: the wheel does not spin on its own.
    float rpm() const { return 0.0f; }

protected:
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    /// In the air: no hit, no compression.
    void ClearGround();
    /// Out of the world or without a body: nothing under it and no weight on it either.
    void Detach();

    WheelHit m_hit;
    bool m_isGrounded = false;
    float m_compression = 0.0f;
    float m_sprungMass = 0.0f;
    float m_substepSpeedThreshold = 5.0f;
    int m_substepsBelow = 5;
    int m_substepsAbove = 5;
};

}  // namespace kb
