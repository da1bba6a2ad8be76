/*
 * Reads and writes a controller's internal members through a reference, so a test can put it in a
 * chosen state and call one calculation without stepping a world. Setters store values as given
 * and recalculate nothing.
 */
#pragma once

#include "vehicle/RaveltController.h"

namespace kb::RaveltPhysics {

/// Test access to the controller's run-time state.
class RaveltControllerProbe
{
public:
    explicit RaveltControllerProbe(RaveltController& controller) : c(controller) {}

    // Leaving out the angle sets it to zero, clearing one from an earlier call.
    void SetSpeed(float speed, float speedAngle = 0.0f)
    {
        c.m_speed = speed;
        c.m_speedAngle = speedAngle;
    }
    void SetUsesHandbrake(bool uses) { c.m_usesHandbrake = uses; }
    void SetReferenceCandidate(Rigidbody* body, int count)
    {
        c.m_referenceCandidate = body;
        c.m_referenceCandidateCount = count;
    }
    int referenceCandidateCount() const { return c.m_referenceCandidateCount; }
    int sumImpactCount() const { return c.m_sumImpactCount; }
    int sumImpactHardness() const { return c.m_sumImpactHardness; }
    float lastImpactTime() const { return c.m_lastImpactTime; }
    int localDragHardness() const { return c.m_localDragHardness; }
    const VehicleFrame& frame() const { return c.m_vehicleFrame; }
    void SetFrame(const VehicleFrame& frame) { c.m_vehicleFrame = frame; }

    // Held by reference, so the controller must outlive the probe.
    RaveltController& c;
};

}  // namespace kb::RaveltPhysics
