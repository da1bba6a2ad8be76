#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace kb::RaveltPhysics {

class RaveltController;
class TireMarksRenderer;
class TireParticleEmitter;
struct WheelData;

/// Per-wheel state of the tire effects.
struct TireFxData
{
    TireMarksRenderer* lastRenderer = nullptr;    ///< renderer of the open strip
    int lastMarksIndex = -1;                      ///< last point of the open strip; -1 = none open
    float marksDelta = 0.0f;                      ///< s since the last mark point
    TireParticleEmitter* lastEmitter = nullptr;   ///< emitter in use
    float lastParticleTime = -1.0f;               ///< emission clock; -1 = not emitting
    float slipTime = 0.0f;                        ///< s of accumulated slip, weighted by load and slip
};

/// Skid marks and smoke of the car's wheels. Every frame it reads each wheel's contact, slip
/// and load from the RaveltController on the same object and feeds the marks renderer and the
/// particle emitter of the surface row under the wheel (GroundMaterial), so marks and smoke
/// differ by surface and a surface without them shows nothing.
class RaveltTireEffects : public Component
{
public:
    float tireWidth = 0.2f;           ///< m, mark width and particle spawn spread
    float minSlip = 1.0f;             ///< m/s of combined slip where marks and smoke begin
    float maxSlip = 5.0f;             ///< m/s of combined slip of full marks and smoke
    float intensity = 1.0f;           ///< scale of the mark pressure
    float updateInterval = 0.02f;     ///< s between the points of a continuing strip
    float minIntensityTime = 0.5f;    ///< s of accumulated slip where smoke begins to grow
    float maxIntensityTime = 6.0f;    ///< s of accumulated slip of full smoke
    float limitIntensityTime = 10.0f; ///< s, cap of the accumulated slip

    const std::vector<TireFxData>& fxData() const { return m_fxData; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void UpdateTireMarks(const WheelData& wd, TireFxData& fx, float dt);
    void UpdateTireParticles(const WheelData& wd, TireFxData& fx, float dt);

    RaveltController* m_vehicle = nullptr;
    std::vector<TireFxData> m_fxData;
};

}  // namespace kb::RaveltPhysics
