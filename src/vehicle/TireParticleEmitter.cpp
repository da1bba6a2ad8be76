/*
 * Turns a wheel's load, slip and speed into particles at a rate that does not depend on the frame
 * rate. The caller keeps one clock value per wheel and passes back what EmitParticle last
 * returned; the emitter stores no clock itself, so several wheels can share it. A returned -1
 * makes the next call start afresh.
 */
#include "vehicle/TireParticleEmitter.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace kb::RaveltPhysics {
namespace {
float Clamp01(float a) { return a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a); }
}  // namespace

void TireParticleEmitter::OnEnable()
{
    m_particles = GetComponent<ParticleSystem>();
    // It emits only on request.
    if (m_particles != nullptr)
        m_particles->Stop();
}

float TireParticleEmitter::EmitParticle(const Vector3& position, const Vector3& wheelVelocity,
                                        const Vector3& tireVelocity, float pressureRatio, float intensityRatio,
                                        float last)
{
    if (!isActiveAndEnabled() || emissionRate <= 0.0f)
        return -1.0f;
    const float now = Time::time();
    if (last < 0.0f)
        last = now - 1.0f / emissionRate;

    // The small allowance keeps float rounding of `now - last` from dropping a particle that
    // is due (a fresh emission starts one period back so that one particle comes at once).
    const float due = std::trunc((now - last) * emissionRate + 1e-4f);
    // Handing back the clock unchanged lets short frames add up: at 10 particles and 60 frames per
    // second, the sixth frame gives 6 / 60 × 10 = 1.
    if (due < 1.0f)
        return last;

    float lifetime = 0.0f;
    if (mode == Mode::PressureAndSkid)
    {
        lifetime = maxLifetime * pressureRatio * intensityRatio;
    }
    else if (mode == Mode::PressureAndVelocity)
    {
        const float speed = Vec::Magnitude(wheelVelocity) + Vec::Magnitude(tireVelocity);
        // Equal limits would divide by zero, so they give ratio 0, which ends emission below.
        const float ratio = maxVelocity == minVelocity ? 0.0f : Clamp01((speed - minVelocity) / (maxVelocity - minVelocity));
        lifetime = maxLifetime * pressureRatio * ratio;
    }
    else
    {
        return -1.0f;
    }
    if (lifetime <= 0.0f)
        return -1.0f;

    const int count = int(due);
    m_emitParams.position = position;
    m_emitParams.velocity = wheelVelocity * 0.9f + tireVelocity * tireVelocityRatio;
    m_emitParams.angularVelocity = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // The draws per particle: lifetime, size, rotation, colour, seed.
        const float l = lifetime * Random::Range(0.6f, 1.4f);
        m_emitParams.startLifetime = l;
        // Size follows lifetime: at full intensity it runs from 0.6 × 0.8 = 0.48 to 1.4 × 1.4 =
        // 1.96. A zero maxLifetime has already returned above.
        m_emitParams.startSize = (l / maxLifetime) * Random::Range(0.8f, 1.4f);
        m_emitParams.rotation = Random::Range(0.0f, 360.0f);
        Color color = Color1;
        if (randomColor)
        {
            const float t = Clamp01(Random::Range(0.0f, 1.0f));
            color = Color(Color1.r + (Color2.r - Color1.r) * t, Color1.g + (Color2.g - Color1.g) * t,
                          Color1.b + (Color2.b - Color1.b) * t, Color1.a + (Color2.a - Color1.a) * t);
        }
        m_emitParams.startColor = Color32::FromColor(color);
        m_emitParams.randomSeed = std::uint32_t(Random::Range(0, 20000));
        if (m_particles != nullptr)
            m_particles->Emit(m_emitParams);
    }
    // With rate 8 and shuffle 0.3 the clock shifts by at most 0.3 / 8 = 0.0375 s, so the next
    // particle is due 0.0875 to 0.1625 s from now.
    return now + Random::Range(-emissionShuffle, emissionShuffle) / emissionRate;
}

}  // namespace kb::RaveltPhysics
