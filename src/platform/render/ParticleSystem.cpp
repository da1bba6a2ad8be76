/*
 * Keeps particles in a fixed-size buffer whose first m_count entries are alive. Emit appends or
 * replaces, and Simulate, run from LateUpdate, ages and moves them and closes the gaps left by
 * expired ones. AlphaOf and SizeOf derive the look from a particle's age without changing it.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/render/Registry.h"

namespace kb {

void ParticleSystem::Awake()
{
    m_particles.assign(std::size_t(std::max(maxParticles, 1)), Particle{});
    m_count = 0;
}

void ParticleSystem::OnEnable() { Registry<ParticleSystem>::Add(this); }
void ParticleSystem::OnDisable() { Registry<ParticleSystem>::Remove(this); }
const std::vector<ParticleSystem*>& ParticleSystem::all() { return Registry<ParticleSystem>::list(); }

void ParticleSystem::Emit(const EmitParams& params)
{
    // A changed capacity takes effect once the buffer is empty (allocates only then).
    if (m_count == 0 && int(m_particles.size()) != std::max(maxParticles, 1))
        m_particles.assign(std::size_t(std::max(maxParticles, 1)), Particle{});
    // Written as a negation so that a NaN lifetime is rejected as well.
    if (!(params.startLifetime > 0.0f))
        return;
    Particle p;
    p.position = params.position;
    p.velocity = params.velocity;
    p.rotation = params.rotation;
    p.angularVelocity = params.angularVelocity;
    p.lifetime = params.startLifetime;
    p.size = std::max(params.startSize, 0.0f);
    p.color = params.startColor;
    p.seed = params.randomSeed;
    if (m_count < int(m_particles.size()))
    {
        m_particles[std::size_t(m_count++)] = p;
        return;
    }
    // Full: the particle closest to its end makes room, so the newest always shows.
    int oldest = 0;
    float least = 1e30f;
    for (int i = 0; i < m_count; ++i)
    {
        // Time left decides, not age: a particle with 0.5 s left is replaced before an older one
        // with 4 s left.
        float left = m_particles[std::size_t(i)].lifetime - m_particles[std::size_t(i)].age;
        if (left < least)
        {
            least = left;
            oldest = i;
        }
    }
    m_particles[std::size_t(oldest)] = p;
}

// The buffer stays allocated; a changed maxParticles is picked up by the next Emit.
void ParticleSystem::Clear() { m_count = 0; }

void ParticleSystem::Simulate(float dt)
{
    if (dt <= 0.0f)
        return;
    const Vector3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
    // Drag 2 over a 0.1 s step keeps 0.8 of the speed. The floor at 0 stops a long step from
    // reversing the motion.
    const float damping = std::max(0.0f, 1.0f - drag * dt);
    int kept = 0;
    for (int i = 0; i < m_count; ++i)
    {
        Particle p = m_particles[std::size_t(i)];
        p.age += dt;
        if (p.age >= p.lifetime)
            continue;
        p.velocity = (p.velocity + gravity * dt) * damping;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        // `kept` never passes `i`, so survivors move down over entries already read and keep their
        // order.
        m_particles[std::size_t(kept++)] = p;
    }
    m_count = kept;
}

void ParticleSystem::LateUpdate() { Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

float ParticleSystem::AlphaOf(const Particle& p) const
{
    float t = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
    float fadeIn = fadeInTime > 0.0f ? Mathf::Clamp01(p.age / fadeInTime) : 1.0f;
    // The lower limit avoids dividing by zero. With a share of 0.25 and a lifetime of 4 s, fading
    // starts at 3 s and reaches half at 3.5 s.
    float share = Mathf::Clamp(fadeOutShare, 0.001f, 1.0f);
    float fadeOut = Mathf::Clamp01((1.0f - t) / share);
    return fadeIn * fadeOut * (float(p.color.a) / 255.0f);
}

float ParticleSystem::SizeOf(const Particle& p) const
{
    float t = p.lifetime > 0.0f ? Mathf::Clamp01(p.age / p.lifetime) : 1.0f;
    // sizeOverLifetime is the factor reached at the end of life: size 2 with factor 3 is 4 at half
    // the lifetime.
    return p.size * Mathf::Lerp(1.0f, sizeOverLifetime, t);
}

}  // namespace kb
