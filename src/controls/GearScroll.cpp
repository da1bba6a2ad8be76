/*
 * Maps a scrollbar's value to one of three positions, shows the position's letter and colour while
 * it moves, and sets the gear once the pointer is let go. Value changes run through OnScrollValue
 * to OnChanged, which touches only the label; OnPointerUp commits through SetFinalGear and
 * ChangeGear. SetPosition does both steps for callers without a pointer.
 */
#include "controls/GearScroll.h"

#include <cmath>

#include "platform/core/SingleInstance.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"

namespace kb {

namespace {
constexpr Color BACKGROUND_HELD{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color BACKGROUND_IDLE{1.0f, 1.0f, 1.0f, 0.3137255f};
}  // namespace

int GearScroll::PositionForValue(float value)
{
    // NaN fails every comparison, so without this test it would fall through to POSITION_D. The
    // upper bounds below are exclusive: 0.33 is already R and 0.66 already D.
    if (std::isnan(value) || value < 0.0f)
        return POSITION_NONE;
    if (value < 0.33f)
        return POSITION_P;
    if (value < 0.66f)
        return POSITION_R;
    return POSITION_D;
}

int GearScroll::GearForPosition(int position)
{
    switch (position)
    {
    case POSITION_D: return GEAR_D;
    case POSITION_R: return GEAR_R;
    case POSITION_P: return GEAR_P;
    default: return -1;
    }
}

// Each value must stay inside the range PositionForValue gives the same position (0.0 P, 0.5 R,
// 1.0 D), because SetPosition reads the gear back from the scrollbar.
float GearScroll::ValueForPosition(int position)
{
    switch (position)
    {
    case POSITION_P: return 0.0f;
    case POSITION_R: return 0.5f;
    default: return 1.0f;
    }
}

const char* GearScroll::LabelForPosition(int position)
{
    switch (position)
    {
    case POSITION_P: return "P";
    case POSITION_R: return "R";
    case POSITION_D: return "D";
    default: return "";
    }
}

Color GearScroll::ColorForPosition(int position) const
{
    switch (position)
    {
    case POSITION_P: return clrGrey;
    case POSITION_R: return clrRed;
    default: return clrGreen;
    }
}

GearScroll* GearScroll::instance() { return SingleInstanceSlot<GearScroll>(); }

void GearScroll::Awake() { ClaimSingleInstance(SingleInstanceSlot<GearScroll>(), *this, false); }

void GearScroll::OnDestroy() { ReleaseSingleInstance(SingleInstanceSlot<GearScroll>(), *this); }

void GearScroll::Start()
{
    scroll = GetComponent<Scrollbar>();
    backgroundImg = GetComponent<Image>();
    if (scroll != nullptr)
        Listen<&GearScroll::OnScrollValue>(scroll->onValueChanged);
    if (gearText != nullptr)
        gearText->color = clrGreen;
}

void GearScroll::OnScrollValue(float value)
{
    (void)value;
    OnChanged();
}

void GearScroll::OnChanged()
{
    if (scroll == nullptr)
        return;
    int position = PositionForValue(scroll->value());
    if (position != POSITION_NONE)
        ShowLabel(position);
}

void GearScroll::ShowLabel(int position)
{
    if (gearText == nullptr)
        return;
    // A one-letter label; comparing first keeps layout caches when the label is unchanged.
    const char label = LabelForPosition(position)[0];
    if (gearText->text.size() != 1 || gearText->text[0] != label)
        gearText->text = std::string(1, label);
    gearText->color = ColorForPosition(position);
}

void GearScroll::OnPointerDown(PointerEventData& data)
{
    (void)data;
    if (backgroundImg != nullptr)
        backgroundImg->color = BACKGROUND_HELD;
}

void GearScroll::OnPointerUp(PointerEventData& data)
{
    (void)data;
    if (backgroundImg != nullptr)
        backgroundImg->color = BACKGROUND_IDLE;
    SetFinalGear();
}

void GearScroll::SetFinalGear()
{
    if (scroll == nullptr)
        return;
    ChangeGear(PositionForValue(scroll->value()));
}

void GearScroll::ChangeGear(int i)
{
    int code = GearForPosition(i);
    // A position without a gear leaves the previous gear in place.
    if (code >= 0)
        gear = code;
}

void GearScroll::SetPosition(int position)
{
    // Unknown positions stop here, since ValueForPosition would answer 1.0 for them and move the
    // selector to D.
    if (GearForPosition(position) < 0)
        return;
    if (scroll == nullptr)
    {
        // With no scrollbar to read back from, the gear is set directly and the label is left
        // alone.
        ChangeGear(position);
        return;
    }
    scroll->SetValue(ValueForPosition(position));
    // SetValue only notifies on a change; the label must show the position either way.
    ShowLabel(position);
    // Commits the way a pointer release does; the notification from SetValue reaches only the
    // label, never the gear.
    SetFinalGear();
}

}  // namespace kb
