#pragma once

#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/ui/PointerEventData.h"

namespace kb {

class Image;
class Scrollbar;
class Text;

/// The P/R/D gear selector: a vertical scroll bar whose value picks the position. Dragging it
/// only changes the label; the gear changes when the finger lifts. The single `instance` is
/// read by the level managers and the tutorial (gear 2 = parked).
class GearScroll : public Component, public PointerHandler
{
public:
    /// Gear codes of `gear`.
    static constexpr int GEAR_D = 0;
    static constexpr int GEAR_R = 1;
    static constexpr int GEAR_P = 2;
    /// Selector positions counted from P upward (the argument of ChangeGear).
    static constexpr int POSITION_NONE = -1;
    static constexpr int POSITION_P = 0;
    static constexpr int POSITION_R = 1;
    static constexpr int POSITION_D = 2;

    /// The scene's selector (null when there is none): the gear the level managers and the
    /// tutorial read.
    static GearScroll* instance();

    int gear = GEAR_D;               ///< 0 = D, 1 = R, 2 = P
    Text* gearText = nullptr;        ///< label showing P, R or D
    Scrollbar* scroll = nullptr;     ///< the scroll bar on this object (taken at start), value 0..1
    Image* backgroundImg = nullptr;  ///< the image on this object (taken at start)
    Color clrRed = Color::FromBytes(255, 0, 0, 255);
    Color clrGreen = Color::FromBytes(0, 255, 0, 255);
    Color clrGrey = Color::FromBytes(255, 200, 0, 255);

    /// Value changed while dragging: label only.
    void OnChanged();
    std::uint32_t pointerEvents() const override { return Down | Up; }
    /// Pointer down on the selector: the background lights up.
    void OnPointerDown(PointerEventData& data) override;
    /// Pointer up: the background dims and the gear follows the position.
    void OnPointerUp(PointerEventData& data) override;
    /// Maps the scroll value to a position and calls ChangeGear.
    void SetFinalGear();
    /// i counts positions from P upward: 2 = D, 1 = R, 0 = P; any other i changes nothing.
    void ChangeGear(int i);
    /// Moves the scroll bar to a position (0 P, 1 R, 2 D) without a pointer (keys, tests).
    void SetPosition(int position);

    /// Position chosen by a scroll value: [0, 0.33) P, [0.33, 0.66) R, >= 0.66 D; negative or
    /// not a number: POSITION_NONE.
    static int PositionForValue(float value);
    /// Gear code for a position; -1 when the position is not one.
    static int GearForPosition(int position);
    /// Scroll value that sits in the middle of a position's band.
    static float ValueForPosition(int position);
    /// "P", "R", "D"; empty for no position.
    static const char* LabelForPosition(int position);
    Color ColorForPosition(int position) const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnScrollValue(float value);
    void ShowLabel(int position);
};

}  // namespace kb
