#pragma once

#include "menus/SettingsPanel.h"

namespace kb {

/// The menu's settings panel. It sits on the menu's managers, not on its sliding panel, so its
/// start runs when the menu scene starts: the menu music at the stored volumes (applied
/// explicitly, so they hold after a fade and when a slider already had the value), the master
/// volume back to 1, the first-start language from the device, then the stored choices.
class Settings : public SettingsPanel
{
public:
    /// The language index for a device language name ("German" -> 3); 0 for any other.
    static int LanguageIndexOfDevice(std::string_view deviceLanguage);

protected:
    void Start() override;
    bool setsMasterVolume() const override { return false; }
    const char* stateSection() const override { return "settings"; }

private:
    /// On the first start only: "language" from the device, then "defaultLanguage" = 1.
    static void ChooseFirstStartLanguage();
};

}  // namespace kb
