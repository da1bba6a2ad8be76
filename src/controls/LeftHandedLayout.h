#pragma once

#include "platform/core/Component.h"

namespace kb {

class RectTransform;

/// The left-handed layout: the pedals and the gear selector move to the left edge and the
/// steering (arrows, wheel, tilt picture) and signals to the right, each placed as the mirror
/// image of where it was built; the two arrows keep left before right. The top row (pause,
/// reset, mirror, camera) stays. Off by default; switched on in the settings, applied once at
/// start.
class LeftHandedLayout : public Component
{
public:
    /// The panel's objects that change sides.
    static constexpr const char* SWAPPED[] = {"gas",    "brake",         "pedalBacking", "gearBacking",
                                              "gearSelector", "steeringWheel", "tiltWheel", "signals",
                                              "leftArrow", "rightArrow"};

    /// Whether the left-handed layout is switched on in the stored settings (off by default).
    static bool IsSwitchedOn();
    /// Places `rect` as its mirror image across the middle of its parent.
    static void Mirror(RectTransform& rect);

    bool isApplied = false;  ///< the layout has been mirrored

    /// Mirrors the panel's controls now (once; a second call does nothing).
    void Apply();

protected:
    void Start() override;
};

}  // namespace kb
