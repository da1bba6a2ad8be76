#pragma once

#include "platform/core/EngineSystem.h"

namespace kb {

/// Steps the physics world of the scene of surviving objects and of the active scene once
/// per fixed step (after the FixedUpdate pass), then delivers that step's trigger and
/// collision notifications. Add it once: `engine.AddSystem<PhysicsSystem>()`.
class PhysicsSystem : public EngineSystem
{
public:
    PhysicsSystem() = default;

    void FixedStep(float stepSeconds) override;
    void OnSceneUnloading(Scene& scene) override;

    /// Number of steps taken so far.
    long long stepCount() const { return m_stepCount; }

private:
    long long m_stepCount = 0;
};

}  // namespace kb
