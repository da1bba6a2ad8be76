/*
 * Sends a driver's wishes to the attached input player as finger presses, releases and drags.
 * Presses and releases go through Hold, which compares them with m_held, so a caller can repeat
 * the same wish every frame without it being sent again.
 */
#include "autopilot/HeldControls.h"

#include <utility>

#include "controls/GearScroll.h"
#include "platform/input/InputScriptPlayer.h"

namespace kb {

namespace {

// Indexed by Control, so the order must match GAS, BRAKE, LEFT, RIGHT.
constexpr const char* CONTROL_NAMES[] = {"gas", "brake", "leftArrow", "rightArrow"};

}  // namespace

void HeldControls::Hold(Control control, bool isHeld)
{
    // Without a player m_held stays unchanged too, so nothing is recorded as held that was not
    // pressed.
    if (m_held[control] == isHeld || m_fingers == nullptr)
        return;
    m_held[control] = isHeld;
    isHeld ? m_fingers->Press(CONTROL_NAMES[control]) : m_fingers->Release(CONTROL_NAMES[control]);
}

void HeldControls::ReleaseAll()
{
    for (int control = 0; control < CONTROL_COUNT; ++control)
        Hold(Control(control), false);
}

void HeldControls::DragGearTo(int gear)
{
    if (m_fingers == nullptr)
        return;
    // Any gear other than P and R drags down.
    const float dy = gear == GearScroll::GEAR_P ? SHIFT_DRAG_PIXELS : gear == GearScroll::GEAR_R ? 0.0f : -SHIFT_DRAG_PIXELS;
    m_fingers->Drag("gearSelector", Vector2(0.0f, dy), SHIFT_DRAG_SECONDS);
}

void HeldControls::ShiftTo(int gear)
{
    Hold(GAS, false);
    Hold(BRAKE, true);
    DragGearTo(gear);
}

void HeldControls::Steer(const PanelFinger::Presses& presses)
{
    // Two passes, because a single one would press left before letting go of right when going from
    // right to left.
    const std::pair<PanelFinger::Hold, Control> arrows[] = {{presses.left, LEFT}, {presses.right, RIGHT}};
    for (const auto& [hold, control] : arrows)
        if (hold == PanelFinger::Hold::Release)
            Hold(control, false);
    for (const auto& [hold, control] : arrows)
        if (hold == PanelFinger::Hold::Press)
            Hold(control, true);
}

void HeldControls::Pedals(const PanelFinger::Presses& presses)
{
    if (presses.gas != PanelFinger::Hold::Keep)
        Hold(GAS, presses.gas == PanelFinger::Hold::Press);
    if (presses.brake != PanelFinger::Hold::Keep)
        Hold(BRAKE, presses.brake == PanelFinger::Hold::Press);
}

}  // namespace kb
