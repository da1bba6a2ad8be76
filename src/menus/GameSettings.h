#pragma once

#include "menus/SettingsPanel.h"

namespace kb {

/// The settings panel of the levels, over a paused game. Its effects slider also sets the
/// master listener volume. Its start reads the stored choices and volumes without playing the
/// menu music, resetting the listener or choosing a first-start language; the sliders take the
/// stored volumes without running their handlers, as the level has set the master volume from
/// "fx" already and the faded menu music must stay silent.
class GameSettings : public SettingsPanel
{
protected:
    void Start() override;
    bool setsMasterVolume() const override { return true; }
    const char* stateSection() const override { return "gameSettings"; }
};

}  // namespace kb
