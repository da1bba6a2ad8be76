#pragma once

#include "platform/core/Component.h"

namespace kb {

class UIController;

/// "Responsive pedals": while the brake pedal is held, the gas pedal's ramp is dropped to 0 at
/// once, so the brake acts from the first frame (otherwise the gas falls at its own rate and
/// any gas above 0.1 overrides the brake for a while). Runs after the pedals' ramps and before
/// the panel reads them. Off by default; switched on in the settings.
class ResponsivePedals : public Component
{
public:
    UIController* gasButton = nullptr;    ///< the gas pedal
    UIController* brakeButton = nullptr;  ///< the brake pedal

    /// Whether responsive pedals are switched on in the stored settings (off by default).
    static bool IsSwitchedOn();

protected:
    void Start() override;
    void Update() override;
};

}  // namespace kb
