// The tire, drive, brake and steering model of RaveltController: one wheel at a time, every
// physics step, in the order UpdateSuspension, UpdateLocalFrame, UpdateGroundMaterial,
// ComputeTireForces, ApplyTireForces, UpdateWheelSleep.

#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "vehicle/RaveltController.h"

namespace kb::RaveltPhysics {
namespace {

float SignOf(float a) { return a >= 0.0f ? 1.0f : -1.0f; }
float Clamp01(float a) { return a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a); }
float ClampTo(float a, float lo, float hi) { return a < lo ? lo : (a > hi ? hi : a); }

// Sleep switch of the wheel collider: any non-zero torque keeps the body awake.
constexpr float AWAKE_MOTOR_TORQUE = 0.00001f;
constexpr float RAD_TO_DEG = 57.29578f;

}  // namespace

// --- Suspension and contact frame ----------------------------------------------------------

void RaveltController::UpdateSuspension(WheelData& wd)
{
    WheelCollider& wc = *wd.collider;
    wd.grounded = wc.GetGroundHit(wd.hit);
    wd.origin = wd.transform->TransformPoint(wc.center);
    // The hit is read after the world step; moving it one step ahead applies the forces where
    // the contact will be while they act.
    wd.hit.point += m_rigidbody->velocity() * Time::deltaTime();

    if (wd.grounded)
    {
        const float y = wd.transform->InverseTransformPoint(wd.hit.point).y;
        wd.suspensionCompression = 1.0f - (-y - wc.radius) / wc.suspensionDistance;
        if (wd.hit.force < 0.0f)
            wd.hit.force = 0.0f;
        wd.downforce = wd.hit.force;
    }
    else
    {
        wd.suspensionCompression = 0.0f;
        wd.downforce = 0.0f;
    }
}

void RaveltController::UpdateLocalFrame(WheelData& wd)
{
    WheelCollider& wc = *wd.collider;
    if (!wd.grounded)
    {
        // A wheel in the air touches nothing: its frame is its own (steer included) at full
        // droop, not the last ground it left, so the spin it keeps follows where it points now.
        const Vector3 up = wd.transform->up();
        const Vector3 steered = Quat::AngleAxis(wc.steerAngle, up) * wd.transform->forward();
        wd.hit = WheelHit{};
        wd.hit.point = wd.origin - up * (wc.suspensionDistance + wc.radius);
        wd.hit.normal = up;
        wd.hit.sidewaysDir = glm::normalize(glm::cross(up, steered));
        wd.hit.forwardDir = glm::normalize(glm::cross(wd.hit.sidewaysDir, up));
    }

    Vector3 u = m_rigidbody->GetPointVelocity(wd.hit.point);
    if (wd.hit.collider != nullptr)
    {
        Rigidbody* body = wd.hit.collider->attachedRigidbody();
        if (body != nullptr)
            u -= body->GetPointVelocity(wd.hit.point);
        if (body != m_referenceBody)
        {
            m_referenceCandidate = body;
            m_referenceCandidateCount++;
        }
    }

    const float normalSqr = glm::dot(wd.hit.normal, wd.hit.normal);
    if (normalSqr >= std::numeric_limits<float>::min())
        wd.velocity = u - wd.hit.normal * (glm::dot(u, wd.hit.normal) / normalSqr);
    else
        wd.velocity = u;

    wd.localVelocity.y = glm::dot(wd.hit.forwardDir, wd.velocity);
    wd.localVelocity.x = glm::dot(wd.hit.sidewaysDir, wd.velocity);

    if (!wd.grounded)
    {
        wd.localRigForce = Vector2(0.0f);
        return;
    }

    // The slope part holds the car on a slope at walking pace: full weight up to 0.5 m/s,
    // fading out by 1 m/s.
    float w = (glm::dot(wd.velocity, wd.velocity) - 1.0f) / -0.75f;
    Vector2 slopePart(0.0f);
    if (w > 0.0f)
    {
        w = std::min(w, 1.0f);
        const float c = glm::dot(Vec::up, wd.hit.normal);
        Vector3 vt;
        if (c > 0.000001f)
        {
            const Vector3 v = Vec::up * (wd.hit.force / c);
            vt = v - wd.hit.normal * (glm::dot(v, wd.hit.normal) / normalSqr);
        }
        else
        {
            vt = Vec::up * 100000.0f;
        }
        slopePart = Vector2(glm::dot(wd.hit.sidewaysDir, vt), glm::dot(wd.hit.forwardDir, vt)) * w;
    }

    // Half the wheel's load stops the contact point within one step.
    const float m = wd.hit.force / -Physics::gravity().y;
    const float k = m < 0.0f ? 0.0f : std::min(wc.sprungMass(), m) * -0.5f;
    wd.localRigForce = slopePart + wd.localVelocity * (k / Time::deltaTime());
}

void RaveltController::UpdateGroundMaterial(WheelData& wd)
{
    if (!wd.grounded || wd.hit.collider == nullptr)
        return;
    CachedGroundMaterial(wd.hit.collider->sharedMaterial.get(), wd.lastPhysicMaterial, wd.groundMaterial);
}

// --- Tire forces ---------------------------------------------------------------------------

void RaveltController::ComputeTireForces(WheelData& wd)
{
    const float radius = wd.collider->radius;
    const float vy = wd.localVelocity.y;
    const float p = wd.positionRatio;

    const float throttle = wd.wheel.drive ? throttleInput : 0.0f;
    const float throttleSign = SignOf(throttle);
    float driveSlip = throttleSign == SignOf(vy) ? maxDriveSlip : maxDriveSlip - vy * throttleSign;

    float brakeDemand = 0.0f;
    BrakeValues brakeValues;
    if (wd.wheel.brake && wd.wheel.handbrake)
    {
        brakeDemand = std::max(brakeInput, handbrakeInput);
        brakeValues = handbrakeInput >= brakeInput
                          ? ComputeBrakeValues(wd, handbrakeMode, maxHandbrakeSlip, maxHandbrakeRatio)
                          : ComputeBrakeValues(wd, brakeMode, maxBrakeSlip, maxBrakeRatio);
    }
    else if (wd.wheel.brake)
    {
        brakeDemand = brakeInput;
        brakeValues = ComputeBrakeValues(wd, brakeMode, maxBrakeSlip, maxBrakeRatio);
    }
    else if (wd.wheel.handbrake)
    {
        brakeDemand = handbrakeInput;
        brakeValues = ComputeBrakeValues(wd, handbrakeMode, maxHandbrakeSlip, maxHandbrakeRatio);
    }
    float brakeSlip = brakeValues.brakeSlip;
    float brakeRatio = brakeValues.brakeRatio;

    // With no pedal the demand is -rollingResistance: a free-rolling wheel brakes lightly.
    const float demand = std::fabs(throttle) * (rollingResistance + 1.0f) - rollingResistance -
                         brakeDemand * (1.0f - rollingResistance);
    float force;
    if (demand >= 0.0f)
    {
        wd.isBraking = false;
        const float maxForce = GetRampBalancedValue(maxDriveForce, driveBalance, p);
        force = ComputeDriveForce(throttleSign * demand * maxForce, maxForce);
    }
    else
    {
        wd.isBraking = true;
        force = GetRampBalancedValue(maxBrakeForce, brakeBalance, p) * -demand;
    }
    wd.demandedForce = force;

    if (wd.grounded)
    {
        if (tractionControl)
            driveSlip += (0.1f - driveSlip) * Clamp01(tractionControlRatio);
        if (brakeAssist && brakeInput > handbrakeInput)
        {
            const float a = Clamp01(brakeAssistRatio);
            brakeSlip += (0.1f - brakeSlip) * a;
            brakeRatio += (0.1f * brakeRatio - brakeRatio) * a;
        }

        wd.tireSlip.x = wd.localVelocity.x;
        wd.tireSlip.y = vy - wd.angularVelocity * radius;

        float grip = defaultGroundGrip;
        float drag = defaultGroundDrag;
        if (wd.groundMaterial != nullptr)
        {
            grip = wd.groundMaterial->grip;
            drag = wd.groundMaterial->drag;
        }
        const float limit = grip * GetBalancedValue(tireFriction, tireFrictionBalance, p) * wd.downforce;

        // The sideways slip scales the longitudinal slip the force demands, so a tire that is
        // sliding sideways also slips along.
        const float demandedSlip = std::fabs(force * wd.tireSlip.x) / limit;
        if (!std::isnan(demandedSlip))
        {
            float slip;
            if (wd.isBraking)
            {
                slip = std::min(demandedSlip, std::max(std::fabs(brakeRatio * vy), brakeSlip));
            }
            else
            {
                slip = std::min(demandedSlip, driveSlip);
                if (slip < 0.1f && force != 0.0f)
                    slip = 0.1f;
            }
            if (std::fabs(wd.tireSlip.y) < slip)
                wd.tireSlip.y = slip * SignOf(wd.tireSlip.y);
        }

        const float slipLength = glm::length(wd.tireSlip);
        const Vector2 direction = slipLength > 0.00001f ? wd.tireSlip / slipLength : Vector2(0.0f);
        wd.rawTireForce = Vector2(std::fabs(direction.x) * limit, std::fabs(direction.y) * limit);

        wd.tireForce.x = ClampTo(wd.localRigForce.x, -wd.rawTireForce.x, wd.rawTireForce.x);
        if (wd.isBraking)
        {
            const float m = std::min(wd.rawTireForce.y, force);
            wd.tireForce.y = ClampTo(wd.localRigForce.y, -m, m);
        }
        else
        {
            wd.tireForce.y = ClampTo(force, -wd.rawTireForce.y, wd.rawTireForce.y);
        }

        wd.dragForce = wd.localVelocity * (-0.001f * drag * limit * glm::length(wd.localVelocity));
    }
    else
    {
        wd.tireSlip = Vector2(0.0f);
        wd.tireForce = Vector2(0.0f);
        wd.dragForce = Vector2(0.0f);
    }

    // The share of force the tire could not transmit becomes wheel spin (or lock).
    const float forceToMaxSlip = wd.isBraking ? brakeForceToMaxSlip : driveForceToMaxSlip;
    const float excess = Clamp01((std::fabs(force) - std::fabs(wd.tireForce.y)) / forceToMaxSlip);
    const float slipOffset = wd.isBraking ? -ClampTo(brakeRatio * excess * vy, -brakeSlip, brakeSlip)
                                          : SignOf(force) * driveSlip * excess;
    wd.angularVelocity = (vy + slipOffset) / radius;
}

float RaveltController::ComputeDriveForce(float demandedForce, float maxForce)
{
    const float v = m_speed;
    const float maxSpeed = v < 0.0f ? maxSpeedReverse : maxSpeedForward;
    const bool opposesMotion = (demandedForce > 0.0f && v < 0.0f) || (demandedForce < 0.0f && v > 0.0f);
    const float absSpeed = std::fabs(v);

    if (absSpeed < maxSpeed)
    {
        if (!opposesMotion)
            maxForce = CommonTools::BiasedLerp(1.0f - absSpeed / maxSpeed, forceCurveShape, m_forceBiasCtx) * maxForce;
        return ClampTo(demandedForce, -maxForce, maxForce);
    }

    // At or beyond top speed the wheel pushes against the motion, harder with the overspeed.
    const float counter = SignOf(v) * std::max(1.0f - absSpeed / maxSpeed, -1.0f) * maxForce;
    if (opposesMotion)
        return ClampTo(counter + demandedForce, -maxForce, maxForce);
    return counter;
}

RaveltController::BrakeValues RaveltController::ComputeBrakeValues(const WheelData& wd, BrakeMode mode,
                                                                   float maxSlip, float maxRatio) const
{
    if (mode == BrakeMode::Slip)
        return {maxSlip, 1.0f};
    return {std::fabs(wd.localVelocity.y), maxRatio};
}

float RaveltController::GetBalancedValue(float value, float bias, float positionRatio)
{
    return (bias * positionRatio + (1.0f - bias) * (1.0f - positionRatio)) * value * 2.0f;
}

float RaveltController::GetRampBalancedValue(float value, float bias, float positionRatio)
{
    return (Clamp01(2.0f * bias) * positionRatio + Clamp01(2.0f * (1.0f - bias)) * (1.0f - positionRatio)) * value;
}

// --- Force application and sleep --------------------------------------------------------------

void RaveltController::ApplyTireForces(WheelData& wd)
{
    if (!wd.grounded)
        return;
    if (!disallowRuntimeChanges)
        wd.forceDistance = ComputeForceDistance(*wd.collider);
    // A sleeping body would ignore the forces, and applying them would wake it: the wheels'
    // sleep switch (UpdateWheelSleep) is what wakes the car when it has to move again.
    if (m_rigidbody->IsSleeping())
        return;

    const float longitudinal = wd.tireForce.y + wd.dragForce.y;
    const float lateral = wd.tireForce.x + wd.dragForce.x;
    const Vector3 longForce = wd.hit.forwardDir * longitudinal;
    const Vector3 latForce = wd.hit.sidewaysDir * lateral;
    const Vector3 latPoint = GetSidewaysForceAppPoint(wd, wd.hit.point);
    m_rigidbody->AddForceAtPosition(longForce, wd.hit.point);
    m_rigidbody->AddForceAtPosition(latForce, latPoint);

    if (wd.hit.collider != nullptr)
    {
        Rigidbody* other = wd.hit.collider->attachedRigidbody();
        if (other != nullptr && !other->isKinematic())
        {
            other->AddForceAtPosition(-longForce, wd.hit.point);
            other->AddForceAtPosition(-latForce, latPoint);
        }
    }
}

Vector3 RaveltController::GetSidewaysForceAppPoint(const WheelData& wd, const Vector3& contactPoint) const
{
    Vector3 point = contactPoint + wd.transform->up() * (antiRoll * wd.forceDistance);
    if (wd.wheel.steer && wd.steerAngle != 0.0f && SignOf(wd.steerAngle) != SignOf(wd.tireSlip.x))
        point += wd.transform->forward() *
                 ((m_vehicleFrame.frontPosition - m_vehicleFrame.rearPosition) * (handlingBias - 0.5f));
    return point;
}

void RaveltController::UpdateWheelSleep(WheelData& wd)
{
    const bool slow = glm::length(wd.localVelocity) < sleepVelocity;
    const bool calm = Time::time() - m_lastStrongImpactTime > 0.2f;
    // A tire with no measurable slip has no slip direction, so its split friction limit reads
    // zero although the whole limit is there to hold the contact: with that reading, the rig
    // force of a stopped wheel (a fraction of a newton from velocity noise) would keep the car
    // awake forever. Such a wheel holds what its brake and the friction limit allow.
    Vector2 capacity = wd.rawTireForce;
    if (wd.grounded && wd.isBraking && glm::length(wd.tireSlip) <= 0.00001f)
    {
        const float grip = wd.groundMaterial != nullptr ? wd.groundMaterial->grip : defaultGroundGrip;
        const float limit = grip * GetBalancedValue(tireFriction, tireFrictionBalance, wd.positionRatio) * wd.downforce;
        capacity = Vector2(limit, std::min(limit, wd.demandedForce));
    }
    const bool held = (wd.isBraking && capacity.y >= std::fabs(wd.localRigForce.y) &&
                       capacity.x >= std::fabs(wd.localRigForce.x)) ||
                      (m_usesHandbrake && handbrakeInput > 0.1f);
    wd.collider->motorTorque = slow && calm && held ? 0.0f : AWAKE_MOTOR_TORQUE;
}

void RaveltController::ComputeExtendedTireData(WheelData& wd, float referenceDownforce)
{
    wd.combinedTireSlip = ComputeCombinedSlip(wd.localVelocity, wd.tireSlip);
    wd.downforceRatio = wd.hit.force / referenceDownforce;
}

float RaveltController::ComputeCombinedSlip(const Vector2& localVelocity, const Vector2& tireSlip)
{
    const float s = glm::length(localVelocity);
    if (s > 0.01f)
    {
        const float lateral = localVelocity.x * tireSlip.x / s;
        return std::sqrt(tireSlip.y * tireSlip.y + lateral * lateral);
    }
    return std::sqrt(tireSlip.x * tireSlip.x + tireSlip.y * tireSlip.y);
}

// --- Steering -------------------------------------------------------------------------------------

void RaveltController::ComputeSteerAngle()
{
    float angle = maxSteerAngle * steerInput;
    const float f = Clamp01((m_speed - 0.1f) / 2.9f);

    if (steeringLimit)
    {
        // IEEE division on purpose: +0 gives +inf (no limit), -0 (reversing) gives -inf.
        const float rho = ClampTo(3.0f / (f * m_speed * steeringLimitRatio), 0.0f, 1.0f);
        const float limitAngle = std::asin(rho) * RAD_TO_DEG;
        const float limit = std::min(std::max(limitAngle, std::fabs(m_speedAngle)), maxSteerAngle);
        angle = ClampTo(angle, -limit, limit);
    }
    if (steeringAssist)
        angle += f * m_speedAngle * steeringAssistRatio * Clamp01(std::fabs(m_speedAngle) - 2.0f);

    m_steerAngle = ClampTo(angle, -maxSteerAngle, maxSteerAngle);
}

RaveltController::CarBasis RaveltController::ComputeCarBasis() const
{
    return {m_transform->up(), m_transform->forward(), m_transform->right()};
}

void RaveltController::UpdateSteering(WheelData& wd, const CarBasis& car)
{
    if (wd.wheel.steer)
        wd.steerAngle = wd.positionRatio < 0.5f ? -m_steerAngle : m_steerAngle;
    else
        wd.steerAngle = 0.0f;
    wd.collider->steerAngle = disableSteerAngleCorrection ? wd.steerAngle : FixSteerAngle(wd, wd.steerAngle, car);
}

float RaveltController::FixSteerAngle(const WheelData& wd, float inputSteerAngle, const CarBasis& car) const
{
    const Vector3 axisUp = wd.transform->up();
    const Vector3 d = Quat::AngleAxis(inputSteerAngle, axisUp) * wd.transform->forward();
    const Vector3 carUp = car.up;
    const float upSqr = glm::dot(carUp, carUp);
    const Vector3 flat = upSqr >= std::numeric_limits<float>::min() ? d - carUp * (glm::dot(d, carUp) / upSqr) : d;
    const Vector3 forward = car.forward;
    const float lengths = glm::length(flat) * glm::length(forward);
    if (lengths < 1e-15f)
        return 0.0f;
    const float cosine = ClampTo(glm::dot(flat, forward) / lengths, -1.0f, 1.0f);
    const float angle = std::acos(cosine) * RAD_TO_DEG;
    return glm::dot(flat, car.right) < 0.0f ? -angle : angle;
}

}  // namespace kb::RaveltPhysics
