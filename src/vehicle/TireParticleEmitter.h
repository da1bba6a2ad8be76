#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Color.h"
#include "platform/render/ParticleSystem.h"

namespace kb::RaveltPhysics {

/// Smoke or dust of one surface: emits particles on request into the ParticleSystem on its
/// object, at a steady rate per wheel, with a lifetime from the wheel's load and slip (or
/// speed). One parameter record is reused for every particle.
class TireParticleEmitter : public Component
{
public:
    enum class Mode
    {
        PressureAndSkid = 0,      ///< lifetime from the load and the slip
        PressureAndVelocity = 1,  ///< lifetime from the load and the speed
    };

    Mode mode = Mode::PressureAndSkid;
    float emissionRate = 10.0f;      ///< particles per second per wheel, > 0
    float emissionShuffle = 0.0f;    ///< random jitter of the emission clock, in emission periods
    float maxLifetime = 7.0f;        ///< s at full intensity
    float minVelocity = 1.0f;        ///< m/s, PressureAndVelocity: speed of no smoke
    float maxVelocity = 15.0f;       ///< m/s, PressureAndVelocity: speed of full smoke
    float tireVelocityRatio = 0.5f;  ///< share of the tire's slip velocity given to the particles
    Color Color1{1.0f, 1.0f, 1.0f, 1.0f};   ///< particle colour
    Color Color2{0.5f, 0.5f, 0.5f, 1.0f};   ///< second colour when randomColor
    bool randomColor = false;        ///< each particle's colour between Color1 and Color2

    /// Emits the particles due since `lastParticleTime` (game time; negative = not emitting)
    /// and returns the value to pass next time, or -1 when emission stops (inactive, zero
    /// lifetime).
    float EmitParticle(const Vector3& position, const Vector3& wheelVelocity, const Vector3& tireVelocity,
                       float pressureRatio, float intensityRatio, float lastParticleTime);

    /// The particle system emitted into (null before activation or without one).
    ParticleSystem* particles() const { return m_particles; }

protected:
    void OnEnable() override;

private:
    ParticleSystem* m_particles = nullptr;
    ParticleSystem::EmitParams m_emitParams;
};

}  // namespace kb::RaveltPhysics
