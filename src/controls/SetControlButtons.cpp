/*
 * Shows one of three control groups and moves the brake pedal to the bottom corner that goes with
 * it. Enabling the component picks the scheme from the stored setting; the three public methods
 * apply one directly and leave the setting as it is.
 */
#include "controls/SetControlButtons.h"

#include "data/SettingsKeys.h"
#include "platform/core/GameObject.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/RectTransform.h"

namespace kb {

void SetControlButtons::OnEnable()
{
    int stored = StoredSettings::GetInt(SettingsKeys::CONTROL, SettingsKeys::CONTROL_DEFAULT);
    // Any stored number other than 1 or 2 falls back to the arrows.
    if (stored == 1)
        Steering();
    else if (stored == 2)
        Tilt();
    else
        Arrow();
}

void SetControlButtons::Show(bool showArrow, bool showSteering, bool showTilt)
{
    if (arrow != nullptr)
        arrow->SetActive(showArrow);
    if (steering != nullptr)
        steering->SetActive(showSteering);
    if (tilt != nullptr)
        tilt->SetActive(showTilt);
}

void SetControlButtons::PlaceBrake(bool bottomLeft, float x)
{
    if (brakeRect == nullptr)
        return;
    // Anchors and pivot share this corner, so x = -100 puts the pedal's right edge 100 units
    // inside the parent's right edge.
    Vector2 corner = bottomLeft ? Vector2(0.0f, 0.0f) : Vector2(1.0f, 0.0f);
    brakeRect->anchorMin = corner;
    brakeRect->anchorMax = corner;
    brakeRect->pivot = corner;
    brakeRect->anchoredPosition = Vector2(x, 0.0f);
}

void SetControlButtons::Tilt()
{
    Show(false, false, true);
    PlaceBrake(true, 0.0f);
}

void SetControlButtons::Steering()
{
    Show(false, true, false);
    PlaceBrake(false, -100.0f);
}

void SetControlButtons::Arrow()
{
    Show(true, false, false);
    PlaceBrake(false, -100.0f);
}

}  // namespace kb
