#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"

namespace kb {

/// Camera-facing billboards that appear only when emitted on request (tire smoke, dust,
/// sparks). Each particle moves with its velocity (plus gravity), turns, grows by
/// `sizeOverLifetime` and fades out towards the end of its life. The particle buffer is made
/// once (maxParticles); when full, a new particle replaces the oldest.
class ParticleSystem : public Component
{
public:
    /// One particle's start values (reused by the caller for every emit).
    struct EmitParams
    {
        Vector3 position{0.0f};          ///< world metres
        float rotation = 0.0f;           ///< degrees about the view axis
        Vector3 velocity{0.0f};          ///< m/s
        float angularVelocity = 0.0f;    ///< degrees per second
        float startLifetime = 1.0f;      ///< seconds, > 0
        float startSize = 1.0f;          ///< metres across
        Color32 startColor{};
        std::uint32_t randomSeed = 0;    ///< picks the particle's variation (sprite flip, growth)
    };

    struct Particle
    {
        Vector3 position{0.0f};
        Vector3 velocity{0.0f};
        float rotation = 0.0f;
        float angularVelocity = 0.0f;
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 1.0f;
        Color32 color{};
        std::uint32_t seed = 0;
    };

    int maxParticles = 1000;             ///< buffer size; a change applies when no particle is live
    float gravityModifier = 0.0f;        ///< share of 9.81 m/s^2 pulling down (negative rises)
    float drag = 0.5f;                   ///< per second, slows particles down
    float sizeOverLifetime = 2.0f;       ///< size multiplier reached at the end of life
    float fadeInTime = 0.1f;             ///< seconds from transparent to full colour
    float fadeOutShare = 0.6f;           ///< last share of the lifetime over which it fades
    MaterialPtr material;                ///< null: a soft white puff, alpha blended
    bool useUnscaledTime = false;

    /// Adds one particle now (no allocation).
    void Emit(const EmitParams& params);
    /// Stops emitting by itself (nothing here emits on its own) and keeps live particles.
    void Stop() { m_isPlaying = false; }
    void Play() { m_isPlaying = true; }
    bool isPlaying() const { return m_isPlaying; }
    /// Removes every live particle.
    void Clear();
    int particleCount() const { return m_count; }
    /// Live particles, oldest first in ring order; valid until the next Emit or update.
    const Particle* particles() const { return m_particles.data(); }
    /// Ages and moves the particles (the engine calls it each frame).
    void Simulate(float deltaSeconds);
    /// 0..1 opacity of a particle at its age.
    float AlphaOf(const Particle& p) const;
    /// Current size of a particle at its age.
    float SizeOf(const Particle& p) const;

    static const std::vector<ParticleSystem*>& all();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    std::vector<Particle> m_particles;
    int m_count = 0;
    bool m_isPlaying = false;
};

}  // namespace kb
