#pragma once

#include "autopilot/PanelFinger.h"

namespace kb {

class InputScriptPlayer;

/// The driving panel's controls a driver's fingers hold (gas, brake, the two arrows), pressed
/// and let go through the input player only when that changes, and the gear selector dragged
/// from its middle to a gear. Serves the parking autopilot and the course driver.
class HeldControls
{
public:
    enum Control { GAS, BRAKE, LEFT, RIGHT, CONTROL_COUNT };
    /// Seconds a drag of the gear selector takes, and its pixels from the middle (R) to P (up)
    /// and to D (down).
    static constexpr float SHIFT_DRAG_SECONDS = 0.3f;
    static constexpr float SHIFT_DRAG_PIXELS = 160.0f;
    /// Seconds after a drag of the gear selector for the gear to change.
    static constexpr float SHIFT_WAIT_SECONDS = 0.45f;

    /// The player the fingers press through; null presses nothing.
    void Attach(InputScriptPlayer* fingers) { m_fingers = fingers; }
    void Hold(Control control, bool isHeld);
    void ReleaseAll();
    bool isHeld(Control control) const { return m_held[control]; }
    /// A change of gear as a driver makes it: off the gas, on the brake, then the drag to `gear`.
    void ShiftTo(int gear);
    /// The arrows of `presses`: off one before onto the other.
    void Steer(const PanelFinger::Presses& presses);
    /// The pedals of `presses`.
    void Pedals(const PanelFinger::Presses& presses);

private:
    /// A finger lands on the selector's middle (R) and drags up to P or down to D.
    void DragGearTo(int gear);

    InputScriptPlayer* m_fingers = nullptr;
    bool m_held[CONTROL_COUNT] = {};
};

}  // namespace kb
