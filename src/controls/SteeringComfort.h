#pragma once

#include "platform/core/Component.h"

namespace kb {

class ControlButtons;

/// Wheel and tilt sensitivity and the tilt dead zone from the settings, applied to the steering
/// the panel hands the car (after the panel's update, before the car reads it): in the wheel
/// scheme the steering is multiplied by the wheel sensitivity; in the tilt scheme the tilt within
/// the dead zone is ignored, the rest rescaled to full travel and multiplied by the tilt
/// sensitivity. The arrows are not changed. With the defaults (1, 1, 0) nothing changes and no
/// per-frame work runs. Reports the driving comfort settings in the "comfort" state section.
class SteeringComfort : public Component
{
public:
    static constexpr float MIN_SENSITIVITY = 0.5f;
    static constexpr float MAX_SENSITIVITY = 2.0f;
    static constexpr float MAX_DEAD_ZONE = 0.3f;  ///< g of tilt

    ControlButtons* panel = nullptr;  ///< the panel on this object

    float wheelSensitivity = 1.0f;  ///< 0.5..2
    float tiltSensitivity = 1.0f;   ///< 0.5..2
    float tiltDeadZone = 0.0f;      ///< g, 0..0.3

    /// Reads the three values from the stored settings, clamped to their ranges.
    void ReadSettings();
    /// The steering after the comfort settings for a scheme (ControlButtons::SCHEME_*).
    float Apply(int scheme, float steer) const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
};

}  // namespace kb
