#pragma once

namespace kb {
class PhysicMaterial;
}

namespace kb::RaveltPhysics {

class TireMarksRenderer;
class TireParticleEmitter;

/// One row of a scene's surface table: what a physics surface material means to the car.
struct GroundMaterial
{
    enum class SurfaceType { Hard = 0, Soft = 1 };

    const PhysicMaterial* physicMaterial = nullptr;  ///< key: the ground collider's surface material
    float grip = 1.0f;                               ///< multiplier of the tire force limit, >= 0
    float drag = 0.1f;                               ///< rolling drag coefficient, >= 0
    TireMarksRenderer* marksRenderer = nullptr;      ///< where skid marks are drawn; optional
    TireParticleEmitter* particleEmitter = nullptr;  ///< smoke or dust emitter; optional
    SurfaceType surfaceType = SurfaceType::Hard;     ///< impact and drag hardness
};

}  // namespace kb::RaveltPhysics
