/*
 * Runs a wheeled car on a Rigidbody and its wheel colliders: set-up, speed and slip angle, air
 * forces, wheel visuals, contact bookkeeping, resets and ray queries. OnEnable calls Setup, which
 * builds one m_wheelData entry per listed wheel or disables the component when something required
 * is absent. FixedUpdate then takes the entries through suspension, ground material and tire
 * forces, while Update steers and poses the wheels, except in the mode where FixedUpdate does
 * that. The two share the pause flags, and a single step lets one FixedUpdate through before one
 * Update. Queries that must not hit the car itself are bracketed by DisableCollidersRaycast and
 * EnableCollidersRaycast.
 */
#include "vehicle/RaveltController.h"

#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Session.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collision.h"
#include "platform/render/MeshFilter.h"
#include "vehicle/GroundMaterialManager.h"

namespace kb::RaveltPhysics {
namespace {

float Clamp01(float a) { return a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a); }
float ClampTo(float a, float lo, float hi) { return a < lo ? lo : (a > hi ? hi : a); }

constexpr float TWO_PI = 6.2831855f;
constexpr float AWAKE_MOTOR_TORQUE = 0.00001f;
constexpr float RAD_TO_DEG = 57.29578f;

}  // namespace

// Never equal to any real material nor to none, so the first lookup after activation always
// happens. Only its address is used.
const PhysicMaterial* RaveltController::FreshMaterial()
{
    // A function-local static is built once, so its address stays the same for the whole run and
    // can be compared against the cached material pointers.
    static const PhysicMaterial fresh("fresh");
    return &fresh;
}

// Returns a reference, so a caller can both read and replace the stored pointer. The local struct
// type is the key under which the Session holds it.
RaveltController*& RaveltController::CurrentSlot()
{
    struct Raising
    {
        RaveltController* car = nullptr;
    };
    return Session::Get<Raising>().car;
}

// A real change of state drops a step that was requested but not yet run, so it cannot fire in a
// later pause. Setting the same state again leaves a pending step alone.
void RaveltController::SetPaused(bool paused)
{
    if (paused != m_paused)
    {
        m_singleFixedStep = false;
        m_singleUpdateStep = false;
    }
    m_paused = paused;
}

// Does nothing unless paused, and ignores a new request until both halves of the previous one are
// used up. FixedUpdate clears the first flag and Update the second.
void RaveltController::SingleStep()
{
    if (m_paused && !m_singleFixedStep && !m_singleUpdateStep)
    {
        m_singleFixedStep = true;
        m_singleUpdateStep = true;
    }
}

// --- Activation set-up -------------------------------------------------------------------------

void RaveltController::OnEnable()
{
    Setup();
}

// Returns false after disabling the component. The order matters: the vehicle frame feeds the
// parametric center of mass, and both feed the per-wheel values computed in the loop.
bool RaveltController::Setup()
{
    m_transform = &transform();
    m_rigidbody = GetComponent<Rigidbody>();
    m_groundMaterialManager = gameObject().scene().FindObjectOfType<GroundMaterialManager>();

    m_colliders.clear();
    std::vector<Collider*> all;
    gameObject().GetComponentsInChildren<Collider>(all, true);
    // Triggers and wheel colliders stay out of the list, which is the set of objects moved to
    // another layer during the car's own ray queries.
    for (Collider* c : all)
        if (!c->isTrigger && c->kind() != Collider::Kind::Wheel)
            m_colliders.push_back(c);
    // Must stay as long as m_colliders, since the masking methods index both lists with the same
    // i.
    m_colLayers.assign(m_colliders.size(), 0);

    if (m_rigidbody == nullptr)
    {
        // Without a body there is nothing to drive; treated like the other set-up faults.
        Log::Warning("vehicle", gameObject().name + ": a Rigidbody is required on the vehicle; component disabled");
        SetEnabled(false);
        return false;
    }
    m_rigidbody->SetMaxAngularVelocity(14.0f);
    m_rigidbody->SetMaxDepenetrationVelocity(8.0f);

    if (wheels.empty())
    {
        Log::Warning("vehicle", gameObject().name +
                                    ": the wheel list is empty; configure the wheels and wheel colliders first. "
                                    "Component disabled");
        SetEnabled(false);
        return false;
    }

    ComputeVehicleFrame(m_vehicleFrame);
    ConfigureCenterOfMass();
    m_usesHandbrake = false;
    m_wheelData.clear();
    m_wheelData.resize(wheels.size());

    for (std::size_t i = 0; i < wheels.size(); ++i)
    {
        WheelData& wd = m_wheelData[i];
        wd = WheelData{};
        wd.lastPhysicMaterial = FreshMaterial();
        const Wheel& wheel = wheels[i];
        // One missing collider stops the set-up of the whole car, because the per-step loops
        // dereference wd.collider without testing it.
        if (wheel.wheelCollider == nullptr)
        {
            Log::Error("vehicle", "A wheel collider is missing in the list of wheels for this vehicle: " +
                                      gameObject().name);
            SetEnabled(false);
            return false;
        }
        wd.collider = wheel.wheelCollider;
        wd.transform = &wheel.wheelCollider->transform();
        if (wheel.handbrake)
            m_usesHandbrake = true;
        // Has to run before ComputeForceDistance, which reads the spring target position written
        // here.
        AdjustSpring(*wd.collider);
        wd.forceDistance = ComputeForceDistance(*wd.collider);
        // 1 for a wheel at or ahead of the mean wheel z, 0 for one behind it. With wheels at z 1.3
        // and -1.5 the mean is -0.1, giving 1 and 0.
        wd.positionRatio = WheelLocalPosition(*wd.collider).z >= m_vehicleFrame.middlePoint ? 1.0f : 0.0f;
        // This is a copy, so later edits to the wheels list do not reach the running wheel until
        // Setup runs again.
        wd.wheel = wheel;
    }

    for (WheelData& wd : m_wheelData)
    {
        SetupWheelCollider(*wd.collider);
        AdjustSpring(*wd.collider);
        wd.collider->ConfigureVehicleSubsteps(1000.0f, 1, 1);
    }

    m_lastImpactedMaterial = FreshMaterial();
    return true;
}

// Goes from the collider's local center to world space and then into the car's space, so the
// result does not depend on where the car stands or how deep the wheel node is nested. Needs
// m_transform to be set.
Vector3 RaveltController::WheelLocalPosition(const WheelCollider& collider) const
{
    return m_transform->InverseTransformPoint(collider.transform().TransformPoint(collider.center));
}

// Works in two passes, as the front and rear split needs the mean z first. Wheels at z 1.3, 1.3,
// -1.5 and -1.5 give a middle of -0.1, a front of 1.3 and a rear of -1.5. Entries without a
// collider are skipped.
void RaveltController::ComputeVehicleFrame(VehicleFrame& frame) const
{
    frame = VehicleFrame{};
    int count = 0;
    float sumZ = 0.0f;
    float sumY = 0.0f;
    for (const Wheel& wheel : wheels)
    {
        if (wheel.wheelCollider == nullptr)
            continue;
        const Vector3 p = WheelLocalPosition(*wheel.wheelCollider);
        sumZ += p.z;
        sumY += p.y;
        ++count;
    }
    // With no usable wheel the frame keeps its default values, and the divisions below are not
    // reached.
    if (count == 0)
        return;
    frame.middlePoint = sumZ / float(count);
    frame.baseHeight = sumY / float(count);

    int front = 0, rear = 0;
    float frontZ = 0.0f, rearZ = 0.0f;
    for (const Wheel& wheel : wheels)
    {
        if (wheel.wheelCollider == nullptr)
            continue;
        const float z = WheelLocalPosition(*wheel.wheelCollider).z;
        if (z >= frame.middlePoint)
        {
            frontZ += z;
            ++front;
        }
        else
        {
            rearZ += z;
            ++rear;
        }
    }
    frame.frontPosition = front > 0 ? frontZ / float(front) : 0.0f;
    // If all wheels share one z they all count as front, so the rear takes the front position and
    // the distance between the axles becomes zero.
    frame.rearPosition = rear > 0 ? rearZ / float(rear) : frame.frontPosition;
}

// Called at set-up and, unless disallowRuntimeChanges is set, on each physics step, so edits to
// the center of mass settings take effect while driving.
void RaveltController::ConfigureCenterOfMass()
{
    Vector3 target;
    if (centerOfMassMode == CenterOfMassMode::Parametric)
    {
        const VehicleFrame& f = m_vehicleFrame;
        // The height is measured from the mean wheel height, and the position runs from 0 at the
        // rear axle to 1 at the front. With the rear at -1.5, the front at 1.3 and a position of
        // 0.5, z is -1.5 + 2.8 * 0.5 = -0.1.
        target = Vector3(0.0f, f.baseHeight + centerOfMassHeightOffset,
                         f.rearPosition + (f.frontPosition - f.rearPosition) * Clamp01(centerOfMassPosition));
    }
    else
    {
        // Without a marker transform the body keeps the center of mass it already has.
        if (centerOfMassTransform == nullptr)
            return;
        target = m_transform->InverseTransformPoint(centerOfMassTransform->position());
    }
    const Vector3 delta = target - m_rigidbody->centerOfMass();
    // The squared length is compared, so shifts under 0.00001 m are skipped and an unchanged
    // setting does not write to the body on each step.
    if (glm::dot(delta, delta) >= 1e-10f)
        m_rigidbody->SetCenterOfMass(target);
}

// Replaces both friction settings of the collider with the controller's own, so values authored on
// the collider have no effect once the car is active.
void RaveltController::SetupWheelCollider(WheelCollider& collider)
{
    collider.forwardFriction = m_colliderFriction;
    collider.sidewaysFriction = m_colliderFriction;
    collider.motorTorque = AWAKE_MOTOR_TORQUE;
}

// For 300 kg of sprung mass under 9.81 m/s² the load is 2943 N. With 0.2 m of travel the spring
// must be at least 14715 N/m; a 30000 N/m spring passes unchanged and gets the target 2943 / 6000
// = 0.49. The spring is only ever raised, so it does not soften again when the load falls.
void RaveltController::AdjustSpring(WheelCollider& collider)
{
    if (!collider.enabled())
        return;
    // The spring must at least carry the wheel's load within its travel; the target position
    // then puts the wheel where that load rests.
    const float load = -(collider.sprungMass() * Physics::gravity().y);
    JointSpring spring = collider.suspensionSpring;
    const float distance = collider.suspensionDistance;
    spring.spring = std::max(spring.spring, load / distance);
    spring.targetPosition = Clamp01(load / (spring.spring * distance));
    collider.suspensionSpring = spring;
}

float RaveltController::ComputeForceDistance(const WheelCollider& collider) const
{
    return collider.radius + (m_rigidbody->centerOfMass().y - collider.transform().localPosition().y) +
           collider.suspensionDistance * (1.0f - collider.suspensionSpring.targetPosition);
}

// --- Per frame ----------------------------------------------------------------------------------

void RaveltController::Update()
{
    if (m_paused)
    {
        // During a single step the frame waits until FixedUpdate has cleared its flag, so the
        // wheels are drawn from the state after that physics step.
        if (!m_singleUpdateStep || m_singleFixedStep)
            return;
        m_singleUpdateStep = false;
    }

    switch (wheelUpdateRate)
    {
    case UpdateRate::Disabled:
    {
        // The visuals are left alone in this mode, but steering still has to be updated for each
        // wheel.
        ComputeSteerAngle();
        const CarBasis car = ComputeCarBasis();
        for (WheelData& wd : m_wheelData)
            UpdateSteering(wd, car);
        break;
    }
    case UpdateRate::OnFixedUpdate:
        // Fast mode is posed inside FixedUpdate, so there is nothing to do here. Accurate mode
        // falls through and is posed once per frame like OnUpdate.
        if (wheelPositionMode == PositionMode::Fast)
            break;
        [[fallthrough]];
    case UpdateRate::OnUpdate:
    {
        // An interpolated body is drawn between steps, so its own colliders would be in the
        // way of the wheel rays: hide them from queries meanwhile.
        const bool maskOwn = m_rigidbody->interpolation != Rigidbody::Interpolation::None &&
                             wheelPositionMode == PositionMode::Accurate;
        if (maskOwn)
            DisableCollidersRaycast();
        ComputeSteerAngle();
        // A paused frame gets here only in a single step, so the wheels turn by one physics step's
        // worth instead of the frame time.
        const float dt = m_paused ? Time::fixedDeltaTime() : Time::deltaTime();
        const CarBasis car = ComputeCarBasis();
        for (WheelData& wd : m_wheelData)
        {
            UpdateSteering(wd, car);
            UpdateWheelPose(wd, dt);
        }
        // The masking calls must not nest: a second disable before this one would record the
        // ignore layer over the saved layers.
        if (maskOwn)
            EnableCollidersRaycast();
        break;
    }
    }

    if (processContacts)
        UpdateDragState(Vector3(0.0f), Vector3(0.0f), m_localDragHardness);
}

// --- Per physics step ------------------------------------------------------------------------------

void RaveltController::FixedUpdate()
{
    if (m_paused)
    {
        if (!m_singleFixedStep)
            return;
        m_singleFixedStep = false;
    }

    if (!disallowRuntimeChanges)
        ConfigureCenterOfMass();

    // The clamped values are written back to the public inputs, so whatever was set since the last
    // step is in range before the tire code runs.
    throttleInput = ClampTo(throttleInput, -1.0f, 1.0f);
    brakeInput = ClampTo(brakeInput, 0.0f, 1.0f);
    handbrakeInput = ClampTo(handbrakeInput, 0.0f, 1.0f);

    // Follow moving ground only when more than half of the wheels touched it last step.
    if (int(m_wheelData.size()) / 2 < m_referenceCandidateCount)
        m_referenceBody = m_referenceCandidate;

    Vector3 v = m_rigidbody->velocity();
    if (m_referenceBody != nullptr)
        v -= m_referenceBody->velocity();
    const Vector3 forward = m_transform->forward();
    // Signed speed along the car's nose, relative to the ground body when there is one; it is
    // negative when reversing.
    m_speed = glm::dot(v, forward);
    // The slip angle is measured in the car's own ground plane: the velocity's part along the
    // car's up axis is left out, so a car that sits nose-up on its springs, or runs up a ramp,
    // does not read its pitch as sliding (the steering assist would steer it off a straight line).
    const Vector3 up = m_transform->up();
    const Vector3 vFlat = v - up * glm::dot(v, up);
    const float lengths = glm::length(vFlat) * glm::length(forward);
    // At standstill, or when moving straight along the up axis, there is no direction to measure,
    // and the division below would give NaN.
    if (lengths < 1e-15f)
    {
        m_speedAngle = 0.0f;
    }
    else
    {
        // Rounding can push the cosine slightly past 1, where acos returns NaN, hence the clamp.
        // acos has no sign, so the next test adds it: equal forward and rightward speed gives 45
        // degrees, equal forward and leftward speed -45.
        m_speedAngle = std::acos(ClampTo(glm::dot(vFlat, forward) / lengths, -1.0f, 1.0f)) * RAD_TO_DEG;
        if (glm::dot(vFlat, m_transform->right()) < 0.0f)
            m_speedAngle = -m_speedAngle;
    }

    // The static load per wheel: 1200 kg on four wheels under 9.81 m/s² gives 2943 N. The value 1
    // is never used, as ComputeExtendedTireData runs under the same flag.
    const float referenceDownforce =
        computeExtendedTireData ? m_rigidbody->mass() * glm::length(Physics::gravity()) / float(m_wheelData.size())
                                : 1.0f;

    // Cleared only after the test above has read last step's count. With four wheels that test is
    // 4 / 2 < count, so it takes three.
    m_referenceCandidateCount = 0;
    const bool poseHere = wheelUpdateRate == UpdateRate::OnFixedUpdate && wheelPositionMode == PositionMode::Fast;
    if (poseHere)
        ComputeSteerAngle();

    const CarBasis car{up, forward, m_transform->right()};
    int grounded = 0;
    for (WheelData& wd : m_wheelData)
    {
        if (!disallowRuntimeChanges)
            AdjustSpring(*wd.collider);
        if (poseHere)
            UpdateSteering(wd, car);
        UpdateSuspension(wd);
        UpdateLocalFrame(wd);
        UpdateGroundMaterial(wd);
        ComputeTireForces(wd);
        ApplyTireForces(wd);
        UpdateWheelSleep(wd);
        // Comes after the suspension and tire calls because the pose is built from the wheel's
        // hit, compression and angular velocity.
        if (poseHere)
            UpdateWheelPose(wd, Time::deltaTime());
        if (computeExtendedTireData)
            ComputeExtendedTireData(wd, referenceDownforce);
        if (wd.grounded)
            ++grounded;
    }

    UpdateAerodynamics(grounded);

    if (processContacts)
        HandleImpacts();
}

// Uses the world velocity, not the speed relative to moving ground. Drag acts in the air as well,
// while downforce needs at least one wheel on the ground.
void RaveltController::UpdateAerodynamics(int groundedWheels)
{
    const Vector3 w = m_rigidbody->velocity();
    const float speedSqr = glm::dot(w, w);
    const float speedAbs = std::sqrt(speedSqr);
    const Vector3 d = speedAbs > 0.00001f ? w / speedAbs : Vector3(0.0f);
    const VehicleFrame& f = m_vehicleFrame;
    // Both forces act at the height of the center of mass, between the rear axle at balance 0 and
    // the front axle at 1, so aeroBalance decides which axle they load more.
    const Vector3 point = m_transform->TransformPoint(
        Vector3(0.0f, m_rigidbody->centerOfMass().y,
                f.rearPosition + Clamp01(aeroBalance) * (f.frontPosition - f.rearPosition)));

    const Vector3 drag = -d * speedSqr * aeroDrag;
    if (drag != Vector3(0.0f))
        m_rigidbody->AddForceAtPosition(drag, point);
    if (groundedWheels > 0)
    {
        // The dot product scales the force by how far the motion follows the nose: sliding at 60
        // degrees to it leaves half, and a pure sideways slide none.
        const Vector3 down = m_transform->up() * (-glm::dot(d, m_transform->forward()) * speedSqr * aeroDownforce);
        if (down != Vector3(0.0f))
            m_rigidbody->AddForceAtPosition(down, point);
    }
}

// --- Wheel pose ---------------------------------------------------------------------------------------

void RaveltController::UpdateWheelPose(WheelData& wd, float dt)
{
    if (wd.wheel.wheelTransform == nullptr)
    {
        // rayHit is filled from the wheel's own contact even without a visual, so it holds a
        // contact point in this case too.
        wd.rayHit.point = wd.hit.point;
        wd.rayHit.normal = wd.hit.normal;
        return;
    }
    WheelCollider& wc = *wd.collider;
    GameObject& visual = wd.wheel.wheelTransform->gameObject();
    if (!wc.enabled() || !wc.gameObject().activeInHierarchy())
    {
        if (visual.activeSelf())
            visual.SetActive(false);
        return;
    }

    const float spin = invertVisualWheelSpinDirection ? -wd.angularVelocity * dt : wd.angularVelocity * dt;
    // Wrapping at a full turn keeps the angle small; a growing float would lose precision and make
    // the rotation jerky.
    wd.angularPosition = std::fmod(wd.angularPosition + spin, TWO_PI);

    // Distance of the visual below the wheel node, with the wheel sunk by 5% of its radius. With
    // 0.2 m of travel, compression 0.5 and radius 0.34 it is 0.1 + 0.017 = 0.117 m.
    const float fastOffset = wc.suspensionDistance * (1.0f - wd.suspensionCompression) + wc.radius * 0.05f;
    float offset;
    if (wheelPositionMode == PositionMode::Fast)
    {
        offset = fastOffset;
        wd.rayHit.point = wd.hit.point;
        wd.rayHit.normal = wd.hit.normal;
    }
    else
    {
        const Vector3 down = -wd.transform->up();
        const float length = wc.suspensionDistance + wc.radius;
        if (Physics::Raycast(wd.origin, down, wd.rayHit, length, ~(1 << IGNORE_RAYCAST_LAYER),
                             QueryTriggerInteraction::Ignore))
        {
            const Collider* other = wd.rayHit.collider;
            // The ray does not consult the layer collision table, so a hit on a layer the wheel is
            // set to ignore is dropped in favor of the wheel's own contact.
            if (other != nullptr &&
                Physics::GetIgnoreLayerCollision(other->gameObject().layer(), wc.gameObject().layer()))
            {
                offset = fastOffset;
                wd.rayHit.point = wd.hit.point;
                wd.rayHit.normal = wd.hit.normal;
            }
            else
            {
                // Subtracting 95% of the radius gives the same 5% sink as the fast formula: a 0.44
                // m ray with radius 0.34 gives 0.44 - 0.323 = 0.117 m.
                offset = wd.rayHit.distance - wc.radius * 0.95f;
            }
        }
        else
        {
            // Nothing within reach, so the wheel hangs at full travel, which equals the fast
            // offset at zero compression.
            offset = wc.suspensionDistance + wc.radius * 0.05f;
        }
    }

    if (!visual.activeSelf())
        visual.SetActive(true);
    Transform& node = *wd.transform;
    // The right-hand factor applies first: the wheel spins about its axle and is then steered, so
    // the axle turns with the steering. Swapping the two would make a steered wheel wobble.
    const Quaternion turn = Quat::AngleAxis(wd.steerAngle, Vec::up) *
                            Quat::AngleAxis(wd.angularPosition * RAD_TO_DEG, Vec::right);
    wd.wheel.wheelTransform->SetPositionAndRotation(node.position() - node.up() * offset, node.rotation() * turn);
}

// --- Collisions --------------------------------------------------------------------------------------

void RaveltController::OnCollisionEnter(const Collision& collision)
{
    const Vector3 rv = collision.relativeVelocity;
    // Compares squares to avoid a square root; the limit is 4 m/s. The time is recorded even when
    // processContacts is off.
    if (glm::dot(rv, rv) > 4.0f * 4.0f)
        m_lastStrongImpactTime = Time::time();
    if (processContacts)
        ProcessContacts(collision, true);
}

void RaveltController::OnCollisionStay(const Collision& collision)
{
    if (processContacts)
        ProcessContacts(collision, false);
}

void RaveltController::CachedGroundMaterial(const PhysicMaterial* material, const PhysicMaterial*& cache,
                                            GroundMaterial*& result)
{
    // Both cache and result are the caller's variables and change together, so the manager is
    // asked only when the material differs from the last one. Without a manager neither is
    // touched.
    if (m_groundMaterialManager != nullptr && material != cache)
    {
        cache = material;
        result = m_groundMaterialManager->GetGroundMaterial(material);
    }
}

// --- Resets --------------------------------------------------------------------------------------------

void RaveltController::ResetVehicle()
{
    // Only the yaw is kept; dropping pitch and roll sets an overturned car level, and clearing
    // both velocities stops it from carrying its motion on.
    const float yaw = m_transform->localEulerAngles().y;
    m_rigidbody->MoveRotation(Quat::Euler(0.0f, yaw, 0.0f));
    m_rigidbody->MovePosition(m_rigidbody->position() + Vec::up * 1.6f);
    m_rigidbody->SetVelocity(Vector3(0.0f));
    m_rigidbody->SetAngularVelocity(Vector3(0.0f));
}

void RaveltController::ResetForStunt()
{
    if (m_speed >= 5.0f)
        return;
    // Reads wheels 0 to 3; a car with fewer wheels is left alone.
    if (m_wheelData.size() < 4)
        return;
    bool g[4];
    for (int i = 0; i < 4; ++i)
    {
        WheelHit hit;
        // Ground contact is sampled before the car is turned level below, since it must describe
        // how the car was stuck.
        g[i] = m_wheelData[std::size_t(i)].collider->GetGroundHit(hit);
    }
    const Vector3 p = m_transform->position();
    m_transform->SetRotation(Quat::Euler(0.0f, m_transform->eulerAngles().y, 0.0f));
    const auto wheelNode = [this](int i) { return m_wheelData[std::size_t(i)].transform->position(); };
    // Lifts the car by 3 m. The first matching pair of airborne wheels then picks one coordinate
    // from a wheel of the opposite pair; with all four in the air the first branch wins, and with
    // no such pair the car only rises.
    Vector3 target(p.x, p.y + 3.0f, p.z);
    if (!g[0] && !g[2])
        target.x = wheelNode(1).x;
    else if (!g[1] && !g[3])
        target.x = wheelNode(0).x;
    else if (!g[2] && !g[3])
        target.z = wheelNode(0).z;
    else if (!g[0] && !g[1])
        target.z = wheelNode(2).z;
    m_transform->SetPosition(target);
}

// --- Own-collider masking and queries ---------------------------------------------------------------

void RaveltController::DisableCollidersRaycast()
{
    for (std::size_t i = 0; i < m_colliders.size(); ++i)
    {
        GameObject& object = m_colliders[i]->gameObject();
        m_colLayers[i] = object.layer();
        object.SetLayer(IGNORE_RAYCAST_LAYER);
    }
}

void RaveltController::EnableCollidersRaycast()
{
    for (std::size_t i = 0; i < m_colliders.size(); ++i)
        m_colliders[i]->gameObject().SetLayer(m_colLayers[i]);
}

// Returns the hit point, or the end point when the way is clear. The mask should leave out
// IGNORE_RAYCAST_LAYER, because that is where the car's own colliders are during the query.
Vector3 RaveltController::RaycastOthers(const Vector3& from, const Vector3& to, int layerMask)
{
    const Vector3 delta = to - from;
    const float length = glm::length(delta);
    RaycastHit hit;
    DisableCollidersRaycast();
    // The length test comes first, so equal end points never reach the division by zero and simply
    // return the end point.
    const bool isHit = length > 0.0f && Physics::Raycast(from, delta / length, hit, length, layerMask,
                                                         QueryTriggerInteraction::Ignore);
    EnableCollidersRaycast();
    return isHit ? hit.point : to;
}

float RaveltController::SphereRaycastOthers(const Vector3& origin, const Vector3& direction, float radius,
                                            float maxDistance, int layerMask)
{
    RaycastHit hit;
    DisableCollidersRaycast();
    const bool isHit = Physics::SphereCast(origin, radius, direction, hit, maxDistance, layerMask,
                                           QueryTriggerInteraction::Ignore);
    EnableCollidersRaycast();
    // A clear path returns maxDistance, so the caller cannot tell it from a hit at exactly that
    // distance.
    return isHit ? hit.distance : maxDistance;
}

// --- Authoring aids ----------------------------------------------------------------------------------

void RaveltController::AdjustWheelColliders()
{
    for (Wheel& wheel : wheels)
    {
        if (wheel.wheelCollider == nullptr)
            continue;
        WheelCollider& wc = *wheel.wheelCollider;
        if (wheel.wheelTransform == nullptr)
        {
            Log::Error("vehicle", wc.gameObject().name + ": A Wheel transform is required");
            continue;
        }
        Transform& mesh = *wheel.wheelTransform;
        // Places the collider half the suspension travel above the mesh, so a wheel at half
        // compression is posed back near its modelled place.
        wc.transform().SetPositionAndRotation(mesh.position() + mesh.up() * (wc.suspensionDistance * 0.5f),
                                              mesh.rotation());
        std::vector<MeshFilter*> filters;
        mesh.gameObject().GetComponentsInChildren<MeshFilter>(filters, true);
        bool any = false;
        Bounds bounds;
        for (MeshFilter* filter : filters)
        {
            if (filter->mesh == nullptr)
                continue;
            // Bounds are scaled but not moved or turned, so the radius assumes meshes modelled
            // around the axle with their height along y. A half height of 0.5 at scale 0.68 gives
            // 0.34.
            const Vector3 scale = filter->transform().lossyScale();
            const Bounds& b = filter->mesh->bounds();
            const Vector3 min = Vec::Scale(b.min(), scale);
            const Vector3 max = Vec::Scale(b.max(), scale);
            if (!any)
            {
                bounds = Bounds::FromMinMax(min, max);
                any = true;
            }
            else
            {
                bounds.Encapsulate(min);
                bounds.Encapsulate(max);
            }
        }
        if (!any)
        {
            Log::Warning("vehicle", mesh.gameObject().name +
                                        ": Couldn't calculate radius. There are no meshes in the Wheel transform or "
                                        "its children");
            // The collider has already been moved by now; only its radius keeps the old value.
            continue;
        }
        // A round wheel has equal extents along y and z. A larger difference only warns, and the
        // radius is still taken from the height.
        if (std::fabs(bounds.extents.y - bounds.extents.z) > 0.01f)
            Log::Warning("vehicle", mesh.gameObject().name +
                                        ": The Wheel mesh might not be a correct wheel. The calculated radius is "
                                        "different along forward and vertical axis.");
        wc.radius = bounds.extents.y;
    }
}

// The inverse of the parametric branch in ConfigureCenterOfMass. With the rear at -1.5, the front
// at 1.3 and the marker at z -0.1, the position is 1.4 / 2.8 = 0.5. A marker beyond an axle is
// clamped to it, and its sideways offset is dropped.
void RaveltController::FromTransformToParametricCoM()
{
    if (centerOfMassTransform == nullptr)
        return;
    // Lets the conversion work before the first activation, when Setup has not yet stored the
    // transform that ComputeVehicleFrame relies on.
    if (m_transform == nullptr)
        m_transform = &transform();
    VehicleFrame frame;
    ComputeVehicleFrame(frame);
    const Vector3 q = m_transform->InverseTransformPoint(centerOfMassTransform->position());
    // Axles at the same z would divide by zero, so the position falls back to 0.
    centerOfMassPosition = frame.frontPosition == frame.rearPosition
                               ? 0.0f
                               : Clamp01((q.z - frame.rearPosition) / (frame.frontPosition - frame.rearPosition));
    centerOfMassHeightOffset = q.y - frame.baseHeight;
    centerOfMassMode = CenterOfMassMode::Parametric;
}

}  // namespace kb::RaveltPhysics
