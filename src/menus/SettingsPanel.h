#pragma once

#include <array>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"

namespace kb {

class ExtrasSettingsPage;
class Image;
class Slider;
class Text;
class UiBuilder;

/// What the menu's settings panel (Settings) and the level's (GameSettings) share: the five
/// settings, their cycling buttons and volume sliders, and the stored-settings keys they write
/// ("control", "graphic", "language", "music", "fx"; data/SettingsKeys.h). A stored index out
/// of its range is stored back unchanged and leaves its text as it was; the next press of its
/// button wraps it to 0.
class SettingsPanel : public Component
{
public:
    static constexpr int CONTROL_COUNT = 3;   ///< arrows, steering wheel, tilt
    static constexpr int GRAPHIC_COUNT = 3;   ///< low, mid, high
    static constexpr int LANGUAGE_COUNT = 6;  ///< as Enums::Languages

    int controlIndex = 0;    ///< 0 arrows, 1 steering wheel, 2 tilt
    int graphicIndex = 2;    ///< 0 low, 1 mid, 2 high
    int languageIndex = 0;   ///< as Enums::Languages
    float musicVolume = 0.5f;  ///< 0..1
    float fxVolume = 0.5f;     ///< 0..1

    Slider* musicSlider = nullptr;
    Slider* fxSlider = nullptr;
    /// [0] the control scheme's name, [1] the graphics level's name.
    std::array<Text*, 2> configTexts{};
    Image* languageFlag = nullptr;
    ExtrasSettingsPage* extrasPage = nullptr;  ///< the second page (driving extras and comfort)

    /// Next control scheme (after tilt: arrows); button sound.
    void Control();
    /// Next graphics level (after high: low); button sound.
    void GraphicQuality();
    /// Next language (after French: English); button sound.
    void Language();
    /// Music volume from its slider: music channel, "music".
    void MusicSound();
    /// Effects volume from its slider: effects channel, "fx" (and, in a level, the master volume).
    void FxSound();
    /// Shows the scheme's name and stores "control".
    void SelectControl();
    /// Sets the renderer's quality level (3, 4, 5), shows its name and stores "graphic".
    void SelectGraphic();
    /// Shows the flag, switches the text tables, stores "language", then refreshes the other
    /// two names in the new language.
    void SelectLanguage();

    /// The panel's rows under `area` (a content rectangle about 840 x 340 units or more): the
    /// control, graphics and language buttons and the music and effects sliders on the first
    /// page ("FirstPage"), each named after its handler and wired to `panel`; the driving
    /// extras on the second (ExtrasSettingsPage) and the page button above the rows.
    static void BuildRows(UiBuilder& area, SettingsPanel& panel);

    /// The six flag pictures in language order: icons of the shared atlas, so a level finds
    /// them too.
    static constexpr std::array<const char*, LANGUAGE_COUNT> LANGUAGE_FLAGS = {
        "flag_en", "flag_tr", "flag_es", "flag_de", "flag_it", "flag_fr"};
    /// The text tables' names in language order.
    static constexpr std::array<const char*, LANGUAGE_COUNT> LANGUAGE_NAMES = {
        "English", "Turkish", "Spanish", "German", "Italian", "French"};

    /// The panel's state-snapshot section.
    nlohmann::json StateJson() const;

protected:
    /// The level panel also sets the master listener volume from the effects slider.
    virtual bool setsMasterVolume() const = 0;
    /// Name of the panel's state-snapshot section.
    virtual const char* stateSection() const = 0;
    /// Reads "music" and "fx" into the fields and the sliders (without running their handlers).
    void ReadVolumes();
    /// Reads "control", "graphic" and "language" and applies them.
    void ReadAndSelectAll();

    void Awake() override;
    void OnDestroy() override;

private:
    void ButtonSound();
    void OnMusicSlider(float value);
    void OnFxSlider(float value);
};

}  // namespace kb
