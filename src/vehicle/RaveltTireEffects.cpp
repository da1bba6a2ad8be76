/*
 * Each frame turns the controller's wheel data into skid marks and smoke, wheel by wheel. Wheel i
 * keeps its own state at index i of m_fxData: the open strip, the emission clock and the
 * accumulated slip. Marks depend on the present slip and load, while smoke also needs slip built
 * up over time. Leaving the ground or changing to another renderer or emitter ends the strip or
 * restarts the clock.
 */
#include "vehicle/RaveltTireEffects.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "vehicle/RaveltController.h"
#include "vehicle/TireMarksRenderer.h"
#include "vehicle/TireParticleEmitter.h"

namespace kb::RaveltPhysics {
namespace {
float Clamp01(float a) { return a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a); }
// Equal bounds give 0 instead of a division by zero. With bounds 1 and 5, a slip of 3 gives 0.5.
float Ratio(float value, float lo, float hi) { return hi == lo ? 0.0f : Clamp01((value - lo) / (hi - lo)); }
}  // namespace

void RaveltTireEffects::OnEnable()
{
    m_vehicle = GetComponent<RaveltController>();
    if (m_vehicle == nullptr)
    {
        Log::Warning("vehicle", gameObject().name +
                                    ": RaveltTireEffects needs a RaveltController on the same object; component disabled");
        SetEnabled(false);
        return;
    }
    m_vehicle->computeExtendedTireData = true;
}

void RaveltTireEffects::Update()
{
    if (m_vehicle == nullptr || m_vehicle->paused())
        return;
    const std::vector<WheelData>& wheelData = m_vehicle->wheelData();
    // A changed wheel count resets the state of all wheels, so open strips end and accumulated
    // slip is lost.
    if (m_fxData.size() != wheelData.size())
        m_fxData.assign(wheelData.size(), TireFxData{});
    const float dt = Time::deltaTime();
    for (std::size_t i = 0; i < wheelData.size(); ++i)
    {
        UpdateTireMarks(wheelData[i], m_fxData[i], dt);
        UpdateTireParticles(wheelData[i], m_fxData[i], dt);
    }
}

void RaveltTireEffects::UpdateTireMarks(const WheelData& wd, TireFxData& fx, float dt)
{
    // Only a grounded wheel with an open strip waits; lift-off falls through at once and closes
    // it. With 0.008 s frames and a 0.02 s interval, three frames add up to 0.024 and the fourth
    // places the point.
    if (fx.lastMarksIndex != -1 && wd.grounded && fx.marksDelta < updateInterval)
    {
        fx.marksDelta += dt;
        return;
    }
    const float step = fx.marksDelta == 0.0f ? dt : fx.marksDelta;
    fx.marksDelta = 0.0f;

    // Moving bodies get no marks: the strip would stay behind in the air.
    if (!wd.grounded || (wd.hit.collider != nullptr && wd.hit.collider->attachedRigidbody() != nullptr))
    {
        fx.lastMarksIndex = -1;
        return;
    }

    TireMarksRenderer* renderer = wd.groundMaterial != nullptr ? wd.groundMaterial->marksRenderer : nullptr;
    // The index came from the previous renderer, so it must not be passed to another one.
    if (renderer != fx.lastRenderer)
    {
        fx.lastRenderer = renderer;
        fx.lastMarksIndex = -1;
    }
    if (renderer == nullptr)
        return;

    // At intensity 1, a downforceRatio of 1 gives pressure 0.5, and 2 or more gives full pressure.
    const float pressure = Clamp01(intensity * wd.downforceRatio * 0.5f);
    const float skid = Ratio(wd.combinedTireSlip, minSlip, maxSlip);
    const Transform& node = *wd.transform;
    // The contact point moved back under the collider's centre, and ahead by the time since
    // the last point so the strip keeps up with the wheel.
    const Vector3 point = wd.rayHit.point - node.right() * wd.collider->center.x + wd.velocity * step;
    fx.lastMarksIndex = renderer->AddMark(point, wd.rayHit.normal, pressure, skid, tireWidth, fx.lastMarksIndex);
}

void RaveltTireEffects::UpdateTireParticles(const WheelData& wd, TireFxData& fx, float dt)
{
    if (!wd.grounded)
    {
        fx.lastParticleTime = -1.0f;
        // Slip drains in the air rather than resetting, so a short hop keeps most of the smoke
        // built up.
        fx.slipTime = std::max(fx.slipTime - dt, 0.0f);
        return;
    }

    TireParticleEmitter* emitter = wd.groundMaterial != nullptr ? wd.groundMaterial->particleEmitter : nullptr;
    if (emitter != fx.lastEmitter)
    {
        fx.lastEmitter = emitter;
        fx.lastParticleTime = -1.0f;
    }
    if (emitter == nullptr)
    {
        fx.slipTime = std::max(fx.slipTime - dt, 0.0f);
        return;
    }

    const Transform& node = *wd.transform;
    const Vector3 spawn = wd.rayHit.point + node.up() * tireWidth * 0.5f + Random::insideUnitSphere() * tireWidth;
    const float pressure = Clamp01(wd.downforceRatio);
    const float c = Ratio(wd.combinedTireSlip, minSlip, maxSlip);
    // Slip builds up weighted by load and skid, but drains in real time: pressure 1 and c 0.5 add
    // 0.5 s per second.
    if (c > 0.0f && emitter->mode == TireParticleEmitter::Mode::PressureAndSkid)
        fx.slipTime += pressure * c * dt;
    else
        fx.slipTime -= dt;
    // A cap above maxIntensityTime leaves a reserve: from 10 s, slip can drain for 4 s before d
    // falls below 1.
    fx.slipTime = std::clamp(fx.slipTime, 0.0f, limitIntensityTime);
    const float d = Ratio(fx.slipTime, minIntensityTime, maxIntensityTime);
    fx.lastParticleTime = emitter->EmitParticle(spawn, wd.velocity, node.forward() * wd.tireSlip.y, pressure, c * d,
                                                fx.lastParticleTime);
}

}  // namespace kb::RaveltPhysics
