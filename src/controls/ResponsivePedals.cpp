/*
 * Reads the stored switch when the component starts, then holds the gas input at zero in each
 * update that finds the brake pressed.
 */
#include "controls/ResponsivePedals.h"

#include "controls/UIController.h"
#include "data/SettingsKeys.h"
#include "platform/storage/StoredSettings.h"

namespace kb {

bool ResponsivePedals::IsSwitchedOn()
{
    return StoredSettings::GetInt(SettingsKeys::RESPONSIVE_PEDALS, SettingsKeys::RESPONSIVE_PEDALS_DEFAULT) != 0;
}

void ResponsivePedals::Start() { SetEnabled(IsSwitchedOn()); }

void ResponsivePedals::Update()
{
    // With either pedal unset, nothing is changed.
    if (gasButton != nullptr && brakeButton != nullptr && brakeButton->pressing)
        gasButton->input = 0.0f;
}

}  // namespace kb
