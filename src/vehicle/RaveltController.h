#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/CommonTools.h"
#include "vehicle/GroundMaterial.h"

namespace kb::RaveltPhysics {

class GroundMaterialManager;

/// Configuration of one wheel, authored in the car template.
struct Wheel
{
    WheelCollider* wheelCollider = nullptr;  ///< the physics wheel; required
    Transform* wheelTransform = nullptr;     ///< the visual wheel mesh node; optional
    bool steer = false;                      ///< this wheel steers
    bool drive = false;                      ///< this wheel receives drive force
    bool brake = true;                       ///< this wheel receives the foot brake
    bool handbrake = false;                  ///< this wheel receives the handbrake
};

/// The wheel layout summarised in car-local coordinates.
struct VehicleFrame
{
    float frontPosition = 0.0f;  ///< m, mean local z of the front wheels
    float rearPosition = 0.0f;   ///< m, mean local z of the rear wheels (frontPosition without rear wheels)
    float baseHeight = 0.0f;     ///< m, mean local y of all wheels
    float middlePoint = 0.0f;    ///< m, mean local z of all wheels; wheels at or ahead of it are front
};

/// Run-time state of one wheel; created at activation, read by audio and tire effects.
struct WheelData
{
    Wheel wheel;                          ///< the configuration entry
    WheelCollider* collider = nullptr;    ///< cached wheel.wheelCollider
    Transform* transform = nullptr;       ///< the wheel collider's node
    Vector3 origin{0.0f};                 ///< world position of the collider centre, per step
    float forceDistance = 0.0f;           ///< m, contact point up to the centre of mass height
    float steerAngle = 0.0f;              ///< degrees, in the car's frame
    bool grounded = false;                ///< a ground hit was reported this step
    WheelHit hit;                         ///< the ground hit (virtual contact in the air)
    GroundMaterial* groundMaterial = nullptr;  ///< surface row of the current ground; may be null
    float suspensionCompression = 0.0f;   ///< 0 fully extended .. 1 fully compressed; 0 in the air
    float downforce = 0.0f;               ///< N, suspension force, never negative; 0 in the air
    Vector3 velocity{0.0f};               ///< m/s, contact velocity relative to the ground, in the ground plane
    Vector2 localVelocity{0.0f};          ///< m/s, x sideways, y forward
    Vector2 localRigForce{0.0f};          ///< N, force that would cancel the contact's motion
    bool isBraking = false;               ///< the longitudinal force is a brake force this step
    float demandedForce = 0.0f;           ///< N, drive force (signed) or brake force (magnitude) asked this step
    Vector2 tireSlip{0.0f};               ///< m/s, x sideways, y longitudinal
    Vector2 tireForce{0.0f};              ///< N, tire force applied this step
    Vector2 dragForce{0.0f};              ///< N, rolling drag
    Vector2 rawTireForce{0.0f};           ///< N, friction limit split along the slip direction
    float angularVelocity = 0.0f;         ///< rad/s, wheel spin
    float angularPosition = 0.0f;         ///< rad, visual spin in (-2pi, 2pi)
    const PhysicMaterial* lastPhysicMaterial = nullptr;  ///< cache key of groundMaterial
    RaycastHit rayHit;                    ///< point and normal under the wheel for the effects
    float positionRatio = 0.0f;           ///< 1 front wheel, 0 rear wheel
    float combinedTireSlip = 0.0f;        ///< m/s, only with computeExtendedTireData
    float downforceRatio = 0.0f;          ///< suspension force / reference downforce, only with computeExtendedTireData
};

/// The car: configures the wheel colliders as suspension only, runs the tire, drive, brake,
/// steering and aerodynamic model every physics step, poses the visual wheels every frame and
/// condenses body collisions into impact events and a scrape state.
class RaveltController : public Component
{
public:
    enum class CenterOfMassMode { Transform = 0, Parametric = 1 };
    enum class BrakeMode { Slip = 0, Ratio = 1 };
    enum class UpdateRate { OnUpdate = 0, OnFixedUpdate = 1, Disabled = 2 };
    enum class PositionMode { Accurate = 0, Fast = 1 };

    /// Raised (through `current`) at most every impactInterval seconds while processContacts.
    using OnImpact = Event<>;

    // --- Tuning --------------------------------------------------------------------------
    std::vector<Wheel> wheels;                                       ///< the wheels
    CenterOfMassMode centerOfMassMode = CenterOfMassMode::Parametric;  ///< how the centre of mass is placed
    float centerOfMassPosition = 0.5f;       ///< Parametric: 0 rear axle line .. 1 front axle line
    float centerOfMassHeightOffset = 0.0f;   ///< m, Parametric: height above baseHeight
    Transform* centerOfMassTransform = nullptr;  ///< Transform mode: node marking the centre of mass
    float maxSpeedForward = 27.78f;          ///< m/s, >= 0
    float maxSpeedReverse = 12.0f;           ///< m/s, >= 0
    float tireFriction = 1.0f;               ///< tire friction coefficient
    float rollingResistance = 0.05f;         ///< share of the demand spent on rolling resistance
    float antiRoll = 0.2f;                   ///< lateral force point lift: 0 contact .. 1 centre-of-mass height
    float maxSteerAngle = 35.0f;             ///< degrees, each side
    float aeroDrag = 0.0f;                   ///< N/(m/s)^2, >= 0
    float aeroDownforce = 1.0f;              ///< N/(m/s)^2
    float driveBalance = 0.5f;               ///< 0 all rear .. 1 all front
    float brakeBalance = 0.5f;               ///< 0 all rear .. 1 all front
    float tireFrictionBalance = 0.5f;        ///< 0 all rear .. 1 all front
    float aeroBalance = 0.5f;                ///< aero force point, 0 rear axle line .. 1 front
    float handlingBias = 0.5f;               ///< shifts the steered wheels' lateral force; 0.5 neutral
    float maxDriveForce = 2000.0f;           ///< N, >= 0
    float forceCurveShape = 0.5f;            ///< bias of the drive force over speed
    float maxDriveSlip = 4.0f;               ///< m/s, >= 0
    float driveForceToMaxSlip = 1000.0f;     ///< N of untransmitted drive force for full drive slip, >= 1
    float maxBrakeForce = 3000.0f;           ///< N, >= 0
    float brakeForceToMaxSlip = 1000.0f;     ///< N of untransmitted brake force for full brake slip, >= 1
    BrakeMode brakeMode = BrakeMode::Slip;   ///< foot brake model
    float maxBrakeSlip = 2.0f;               ///< m/s, Slip mode limit, >= 0
    float maxBrakeRatio = 0.5f;              ///< Ratio mode limit
    BrakeMode handbrakeMode = BrakeMode::Slip;  ///< handbrake model
    float maxHandbrakeSlip = 10.0f;          ///< m/s, >= 0
    float maxHandbrakeRatio = 1.0f;          ///< Ratio mode limit
    bool tractionControl = false;
    float tractionControlRatio = 1.0f;       ///< 0..1
    bool brakeAssist = false;
    float brakeAssistRatio = 1.0f;           ///< 0..1
    bool steeringLimit = false;
    float steeringLimitRatio = 0.5f;
    bool steeringAssist = true;
    float steeringAssistRatio = 0.5f;

    // --- Inputs (written by RaveltStandardInput every physics step) -----------------------
    float steerInput = 0.0f;      ///< -1 full left .. +1 full right (not clamped; the angle is)
    float throttleInput = 0.0f;   ///< -1 .. +1, negative drives backwards
    float brakeInput = 0.0f;      ///< 0 .. 1
    float handbrakeInput = 0.0f;  ///< 0 .. 1

    UpdateRate wheelUpdateRate = UpdateRate::OnUpdate;        ///< when wheels are posed and steered
    PositionMode wheelPositionMode = PositionMode::Accurate;  ///< how the visual wheel height is found
    float sleepVelocity = 0.2f;         ///< m/s, contact speed below which a wheel may let the body sleep
    float defaultGroundGrip = 1.0f;     ///< grip of ground without a GroundMaterial
    float defaultGroundDrag = 0.0f;     ///< drag of ground without a GroundMaterial
    bool disallowRuntimeChanges = false;       ///< skip the per-step centre of mass, spring and force distance updates
    bool disableSteerAngleCorrection = false;  ///< pass the steer angle to the collider uncorrected
    bool processContacts = false;       ///< impact and scrape detection on
    float impactThreeshold = 0.6f;      ///< m/s of normal speed separating impacts from scrapes
    float impactInterval = 0.2f;        ///< s, minimum between impact events
    float impactIntervalRandom = 0.4f;  ///< random spread of the interval, as a fraction
    float impactMinSpeed = 2.0f;        ///< m/s, collision speed that counts as impact when it begins
    bool computeExtendedTireData = false;  ///< compute combinedTireSlip and downforceRatio
    OnImpact onImpact;                  ///< impact event; handlers read `current()`

    /// The car whose onImpact is being raised; null otherwise.
    static RaveltController* current() { return CurrentSlot(); }

    // --- Read-only state --------------------------------------------------------------------
    float speed() const { return m_speed; }            ///< m/s, forward, signed
    float speedAngle() const { return m_speedAngle; }  ///< degrees, velocity vs forward, + to the right
    float steerAngle() const { return m_steerAngle; }  ///< degrees
    const std::vector<WheelData>& wheelData() const { return m_wheelData; }
    std::vector<WheelData>& wheelData() { return m_wheelData; }
    Transform* cachedTransform() const { return m_transform; }
    Rigidbody* cachedRigidbody() const { return m_rigidbody; }
    const VehicleFrame& vehicleFrame() const { return m_vehicleFrame; }
    Rigidbody* referenceBody() const { return m_referenceBody; }

    // Impact (valid while onImpact is raised) and scrape state (valid at any time).
    Vector3 localImpactPosition() const { return m_sumImpactPosition; }  ///< car-local point
    Vector3 localImpactVelocity() const { return m_sumImpactVelocity; }  ///< car-local m/s
    bool isHardImpact() const { return m_sumImpactHardness >= 0; }
    Vector3 localDragPosition() const { return m_localDragPosition; }  ///< car-local point
    Vector3 localDragVelocity() const { return m_localDragVelocity; }  ///< car-local m/s
    bool isHardDrag() const { return m_localDragHardness >= 0; }

    bool invertVisualWheelSpinDirection = false;  ///< reverses the visual spin only
    bool paused() const { return m_paused; }
    /// Changing the value clears any pending single step.
    void SetPaused(bool paused);

    // --- Operations ---------------------------------------------------------------------------
    /// Upright with the same heading, 1.6 m higher, at rest.
    void ResetVehicle();
    /// Upright reset after a stunt; nothing at speed >= 5 m/s or with fewer than four wheels.
    void ResetForStunt();
    /// Ray from `from` towards `to` ignoring the car; the hit point, or `to` on a miss.
    Vector3 RaycastOthers(const Vector3& from, const Vector3& to, int layerMask);
    /// Sphere cast ignoring the car; the hit distance, or maxDistance on a miss.
    float SphereRaycastOthers(const Vector3& origin, const Vector3& direction, float radius, float maxDistance,
                              int layerMask);
    /// While paused: lets exactly one physics step and one frame update run.
    void SingleStep();
    /// Authoring aid: fits every wheel collider to its wheel mesh.
    void AdjustWheelColliders();
    /// Authoring aid: turns the centre-of-mass node into Parametric settings.
    void FromTransformToParametricCoM();

    // --- Tire model, one wheel at a time (called by the physics step in this order) -----------
    void UpdateSuspension(WheelData& wd);
    void UpdateLocalFrame(WheelData& wd);
    void UpdateGroundMaterial(WheelData& wd);
    void ComputeTireForces(WheelData& wd);
    void ApplyTireForces(WheelData& wd);
    void UpdateWheelSleep(WheelData& wd);
    void ComputeExtendedTireData(WheelData& wd, float referenceDownforce);

    // --- Steering ------------------------------------------------------------------------------
    /// Sets m_steerAngle from steerInput, speed and speed angle.
    void ComputeSteerAngle();
    /// The car's axes in world space, taken once for a pass over the wheels (the car does not
    /// move while its wheels are gone through).
    struct CarBasis
    {
        Vector3 up;
        Vector3 forward;
        Vector3 right;
    };
    CarBasis ComputeCarBasis() const;
    /// Sets wd.steerAngle and the collider's steer angle.
    void UpdateSteering(WheelData& wd, const CarBasis& car);
    /// Angle about the car's vertical equivalent to `inputSteerAngle` about the tilted wheel axis.
    float FixSteerAngle(const WheelData& wd, float inputSteerAngle, const CarBasis& car) const;

    // --- Helpers ----------------------------------------------------------------------------
    struct BrakeValues
    {
        float brakeSlip = 0.0f;   ///< m/s
        float brakeRatio = 0.0f;
    };
    /// N; drive force after the speed curve and the top-speed limit (uses speed()).
    float ComputeDriveForce(float demandedForce, float maxForce);
    BrakeValues ComputeBrakeValues(const WheelData& wd, BrakeMode mode, float maxSlip, float maxRatio) const;
    static float GetBalancedValue(float value, float bias, float positionRatio);
    static float GetRampBalancedValue(float value, float bias, float positionRatio);
    Vector3 GetSidewaysForceAppPoint(const WheelData& wd, const Vector3& contactPoint) const;
    static float ComputeCombinedSlip(const Vector2& localVelocity, const Vector2& tireSlip);

    // --- Impact and scrape detection ----------------------------------------------------------
    void ProcessContacts(const Collision& collision, bool begin);
    void UpdateDragState(const Vector3& localPosition, const Vector3& localVelocity, int hardness);
    void HandleImpacts();
    /// Hardness of a surface row: +1 hard, -1 soft, 0 without a row.
    static int HardnessOf(const GroundMaterial* groundMaterial);

    /// Physics layer the car's colliders move to around own queries (skipped by ray queries).
    static constexpr int IGNORE_RAYCAST_LAYER = 2;

protected:
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionStay(const Collision& collision) override;

private:
    friend class RaveltControllerProbe;  // tests set run-time state directly

    /// Stands for a fresh, empty surface material: equal to no real material and not to none.
    static const PhysicMaterial* FreshMaterial();
    /// Where current() is kept for the run.
    static RaveltController*& CurrentSlot();
    bool Setup();
    void ComputeVehicleFrame(VehicleFrame& frame) const;
    void ConfigureCenterOfMass();
    void SetupWheelCollider(WheelCollider& collider);
    void AdjustSpring(WheelCollider& collider);
    float ComputeForceDistance(const WheelCollider& collider) const;
    void UpdateWheelPose(WheelData& wd, float dt);
    void UpdateAerodynamics(int groundedWheels);
    void CachedGroundMaterial(const PhysicMaterial* material, const PhysicMaterial*& cache, GroundMaterial*& result);
    void DisableCollidersRaycast();
    void EnableCollidersRaycast();
    Vector3 WheelLocalPosition(const WheelCollider& collider) const;

    Transform* m_transform = nullptr;
    Rigidbody* m_rigidbody = nullptr;
    GroundMaterialManager* m_groundMaterialManager = nullptr;
    Rigidbody* m_referenceBody = nullptr;
    Rigidbody* m_referenceCandidate = nullptr;
    int m_referenceCandidateCount = 0;
    std::vector<WheelData> m_wheelData;
    float m_speed = 0.0f;
    float m_speedAngle = 0.0f;
    float m_steerAngle = 0.0f;
    bool m_usesHandbrake = false;
    CommonTools::BiasLerpContext m_forceBiasCtx;
    VehicleFrame m_vehicleFrame;
    bool m_paused = false;
    bool m_singleFixedStep = false;
    bool m_singleUpdateStep = false;
    std::vector<Collider*> m_colliders;
    std::vector<int> m_colLayers;
    WheelFrictionCurve m_colliderFriction;  // all zero: the wheel collider adds no tire friction
    float m_lastStrongImpactTime = 0.0f;

    // Impact and scrape detection.
    int m_sumImpactCount = 0;
    Vector3 m_sumImpactPosition{0.0f};
    Vector3 m_sumImpactVelocity{0.0f};
    int m_sumImpactHardness = 0;
    float m_lastImpactTime = 0.0f;
    Vector3 m_localDragPosition{0.0f};
    Vector3 m_localDragVelocity{0.0f};
    int m_localDragHardness = 0;
    const PhysicMaterial* m_lastImpactedMaterial = FreshMaterial();
    GroundMaterial* m_impactedGroundMaterial = nullptr;
};

}  // namespace kb::RaveltPhysics
