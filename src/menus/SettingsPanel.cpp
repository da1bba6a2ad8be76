/*
 * Builds the rows of a settings page and carries each choice from the control to the running game
 * and on to the stored settings. A press advances an index, a Select method applies and stores it,
 * and the button sound follows; a slider move goes through MusicSound or FxSound, which read the
 * slider, set the channel and store the volume. The indices and volumes in the panel are the
 * shared state, loaded by ReadVolumes and ReadAndSelectAll. Widget pointers may be null, in which
 * case the choice is still applied and stored without them.
 */
#include "menus/SettingsPanel.h"

#include "data/SettingsKeys.h"
#include "menus/ExtrasSettingsPage.h"
#include "menus/SoundManager.h"
#include "menus/UiPalette.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/StateReport.h"
#include "platform/render/QualitySettings.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "services/LocalizationService.h"
#include "services/UILocalization.h"

namespace kb {
namespace {

// Indexed by controlIndex, so the order here fixes what each stored number means. Reordering would
// change the scheme's name shown for settings already saved.
constexpr std::array<const char*, SettingsPanel::CONTROL_COUNT> CONTROL_KEYS = {TextKey("arrow"), TextKey("steering"),
                                                                               TextKey("tilt")};
constexpr std::array<const char*, SettingsPanel::GRAPHIC_COUNT> GRAPHIC_KEYS = {TextKey("low"), TextKey("mid"),
                                                                               TextKey("high")};
// Translates graphicIndex (0 to 2) into the renderer's own level. The stored value is the index,
// not the level, so these levels can change without touching saved settings.
constexpr std::array<int, SettingsPanel::GRAPHIC_COUNT> QUALITY_LEVELS = {QualitySettings::LOW, QualitySettings::MID,
                                                                          QualitySettings::HIGH};

// Guards the table lookups below: an index comes from storage and may hold any integer, including
// a negative one.
bool InRange(int index, int count) { return index >= 0 && index < count; }
/// The cycling rule: one up, and past the top (or from any stored value beyond it) back to 0.
int NextIndex(int index, int count) { return index + 1 >= count || index + 1 < 0 ? 0 : index + 1; }

// Without a localization service the key itself is returned, so a label shows something instead of
// staying blank.
std::string LocalizedText(const char* key)
{
    LocalizationService* texts = LocalizationService::Instance();
    return texts != nullptr ? texts->GetTextByKey(key) : std::string(key);
}

// The pitch from row to row. Row 4 starts at -10 - 4 x 66 = -274 and is 56 high, so five rows end
// 330 units below the top of the area.
constexpr float ROW_HEIGHT = 66.0f;
constexpr float CAPTION_WIDTH = 300.0f;
constexpr float VALUE_WIDTH = 420.0f;

/// A row's caption at the left of the content area, `row` rows down from the top.
void Caption(UiBuilder& area, int row, const char* key, const char* fallback)
{
    area.Node("Caption", UiPlace::At(UiAnchor::TOP_LEFT, {40.0f, -10.0f - float(row) * ROW_HEIGHT}, {CAPTION_WIDTH, 56.0f}))
        .Label(fallback, {.fontSize = 30, .alignment = TextAnchor::MiddleLeft, .bestFit = true, .maxSize = 30})
        .With<UILocalization>(LabelKey(key));
}

// The value column starts at x = 300 + 80 = 380 and ends at 380 + 420 = 800. It uses the same row
// formula as Caption, which keeps a caption and its control level.
UiPlace ValuePlace(int row)
{
    return UiPlace::At(UiAnchor::TOP_LEFT, {CAPTION_WIDTH + 80.0f, -10.0f - float(row) * ROW_HEIGHT}, {VALUE_WIDTH, 56.0f});
}

/// A cycling button whose caption is the current choice (kept in `text`).
template <auto Handler>
void CycleButton(UiBuilder& area, int row, const char* name, Text*& text, SettingsPanel& panel)
{
    // The handler is a template argument, so each button is bound to its method at compile time.
    // The caption starts empty and is filled when the matching Select method runs; it takes no
    // raycasts, which leaves the press to the button beneath.
    area.Node(name, ValuePlace(row))
        .Plate("button_pill", UiPalette::BLUE)
        .Button()
        .ListenClick<Handler>(panel)
        .Children([&](UiBuilder& button) {
            button.Node("Value", UiPlace::Stretch(20.0f, 4.0f, 20.0f, 4.0f))
                .Label("", UiTextStyle::Caption(28))
                .RaycastTarget(false)
                .Keep(text);
        });
}

// Builds track, fill and handle, then hands the two inner rectangles to the slider. The local
// pointers are filled by Keep inside the nested callbacks, so the assignments must come after the
// whole tree is built.
Slider& VolumeSlider(UiBuilder& area, int row, const char* name, Color color)
{
    Slider* slider = nullptr;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    const UiPlace value = ValuePlace(row);
    // The track is 28 high in a row of 56, so it is moved down by (56 - 28) / 2 = 14 to sit in the
    // middle of the row.
    area.Node(name, UiPlace::At(UiAnchor::TOP_LEFT, value.position + Vector2(0.0f, -14.0f), {VALUE_WIDTH, 28.0f}))
        .Plate("button_pill", Color(0.0f, 0.0f, 0.0f, 0.45f))
        .With<Slider>()
        .Keep(slider)
        .Children([&](UiBuilder& track) {
            track.Node("FillArea", UiPlace::Stretch(4.0f, 4.0f, 4.0f, 4.0f)).Children([&](UiBuilder& fillArea) {
                fillArea.Node("Fill", UiPlace::Centered({0.0f, 0.0f}, Vector2(0.0f)))
                    .Plate("button_pill", color)
                    .RaycastTarget(false)
                    .Keep(fillRect);
            });
            // Inset by 18 at both ends, nearly half the handle's 40, so that the handle stays
            // roughly within the track at either end of its travel.
            track.Node("HandleArea", UiPlace::Stretch(18.0f, 0.0f, 18.0f, 0.0f)).Children([&](UiBuilder& handleArea) {
                handleArea.Node("Handle", UiPlace::Centered({0.0f, 0.0f}, {40.0f, 40.0f})).Icon("button_round").Keep(handleRect);
            });
        });
    slider->fillRect = fillRect;
    slider->handleRect = handleRect;
    return *slider;
}

}  // namespace

// The section name is virtual, so it is asked for here and not in a constructor, where the derived
// class's override could not be reached. The callback holds this panel's pointer, hence the
// removal in OnDestroy.
void SettingsPanel::Awake()
{
    StateReport::AddSection(this, stateSection(), [this](nlohmann::json& out) { out = StateJson(); });
}

void SettingsPanel::OnDestroy() { StateReport::RemoveSections(this); }

// Fills the panel's widget pointers as it builds, so it has to run before the stored choices are
// read for them to appear on screen. The row number given to a caption and to its control must
// match.
void SettingsPanel::BuildRows(UiBuilder& content, SettingsPanel& panel)
{
    // The five rows are the first page; the driving extras are the second, one press away.
    UiBuilder area = content.Node("FirstPage", UiPlace::Stretch());
    Caption(area, 0, "controls", "Controls");
    CycleButton<&SettingsPanel::Control>(area, 0, "Control", panel.configTexts[0], panel);
    Caption(area, 1, "graphics", "Graphics");
    CycleButton<&SettingsPanel::GraphicQuality>(area, 1, "GraphicQuality", panel.configTexts[1], panel);
    Caption(area, 2, "language", "Language");
    // Built by hand because it also carries a flag. Its text belongs to the UILocalization
    // component through the "languageName" key, which is why SelectLanguage changes the flag but
    // writes no caption.
    area.Node("Language", ValuePlace(2))
        .Plate("button_pill", UiPalette::BLUE)
        .Button()
        .ListenClick<&SettingsPanel::Language>(panel)
        .Children([&](UiBuilder& button) {
            button.Node("languageFlag", UiPlace::At(UiAnchor::MIDDLE_LEFT, {24.0f, 0.0f}, {64.0f, 44.0f}))
                .Icon(LANGUAGE_FLAGS[0])
                .Keep(panel.languageFlag);
            button.Node("Value", UiPlace::Stretch(100.0f, 4.0f, 20.0f, 4.0f))
                .Label("English", UiTextStyle::Caption(28))
                .RaycastTarget(false)
                .With<UILocalization>(LabelKey("languageName"));
        });
    Caption(area, 3, "music", "Music");
    panel.musicSlider = &VolumeSlider(area, 3, "MusicSound", UiPalette::GREEN);
    // The listener is the wrapper that takes a float and ignores it: MusicSound reads the slider
    // itself, so it can also be called when nothing has moved.
    panel.Listen<&SettingsPanel::OnMusicSlider>(panel.musicSlider->onValueChanged);
    Caption(area, 4, "effects", "Effects");
    panel.fxSlider = &VolumeSlider(area, 4, "FxSound", UiPalette::GOLD);
    panel.Listen<&SettingsPanel::OnFxSlider>(panel.fxSlider->onValueChanged);
    // Built last, since it is handed the finished first page's object along with the content area
    // that holds both pages.
    panel.extrasPage = &ExtrasSettingsPage::Build(content, area.object());
}

void SettingsPanel::ButtonSound()
{
    if (SoundManager* sound = SoundManager::instance())
        sound->PlayButtonSound();
}

// Advances, applies, then sounds. From 0 the presses give 1, 2 and 0 again; a stored 7 goes
// straight to 0, because 7 + 1 is past the count.
void SettingsPanel::Control()
{
    controlIndex = NextIndex(controlIndex, CONTROL_COUNT);
    SelectControl();
    ButtonSound();
}

void SettingsPanel::GraphicQuality()
{
    graphicIndex = NextIndex(graphicIndex, GRAPHIC_COUNT);
    SelectGraphic();
    ButtonSound();
}

void SettingsPanel::Language()
{
    languageIndex = NextIndex(languageIndex, LANGUAGE_COUNT);
    SelectLanguage();
    ButtonSound();
}

void SettingsPanel::OnMusicSlider(float) { MusicSound(); }
void SettingsPanel::OnFxSlider(float) { FxSound(); }

// With no slider the volume field keeps its value and is applied and stored as it is. Storing does
// not depend on a sound service being there.
void SettingsPanel::MusicSound()
{
    if (musicSlider != nullptr)
        musicVolume = musicSlider->value();
    SoundManager* sound = SoundManager::instance();
    if (sound != nullptr && sound->musicSource != nullptr)
        sound->musicSource->volume = musicVolume;
    StoredSettings::SetFloat(SettingsKeys::MUSIC, musicVolume);
}

void SettingsPanel::FxSound()
{
    if (fxSlider != nullptr)
        fxVolume = fxSlider->value();
    SoundManager* sound = SoundManager::instance();
    if (sound != nullptr && sound->sfxAudioSource != nullptr)
        sound->sfxAudioSource->volume = fxVolume;
    StoredSettings::SetFloat(SettingsKeys::FX, fxVolume);
    // A panel that answers false leaves the listener alone, so a master volume set elsewhere
    // survives moves of the effects slider.
    if (setsMasterVolume())
        AudioListener::SetVolume(fxVolume);
}

// Only the caption depends on the range check. The index is stored either way, which is how an
// unknown stored value passes through unchanged.
void SettingsPanel::SelectControl()
{
    if (InRange(controlIndex, CONTROL_COUNT) && configTexts[0] != nullptr)
        configTexts[0]->text = LocalizedText(CONTROL_KEYS[std::size_t(controlIndex)]);
    StoredSettings::SetInt(SettingsKeys::CONTROL, controlIndex);
}

void SettingsPanel::SelectGraphic()
{
    if (InRange(graphicIndex, GRAPHIC_COUNT))
    {
        QualitySettings::SetQualityLevel(QUALITY_LEVELS[std::size_t(graphicIndex)]);
        // Checked separately from the quality level, so the renderer is switched even when there
        // is no caption to update.
        if (configTexts[1] != nullptr)
            configTexts[1]->text = LocalizedText(GRAPHIC_KEYS[std::size_t(graphicIndex)]);
    }
    StoredSettings::SetInt(SettingsKeys::GRAPHIC, graphicIndex);
}

// The text table is switched before the control and graphics names are looked up again; the other
// way round they would still appear in the old language.
void SettingsPanel::SelectLanguage()
{
    if (InRange(languageIndex, LANGUAGE_COUNT))
    {
        if (languageFlag != nullptr)
            languageFlag->sprite = SpriteAtlas::Shared().Get(LANGUAGE_FLAGS[std::size_t(languageIndex)]);
        if (LocalizationService* texts = LocalizationService::Instance())
            texts->Localization(LANGUAGE_NAMES[std::size_t(languageIndex)]);
    }
    StoredSettings::SetInt(SettingsKeys::LANGUAGE, languageIndex);
    // These two calls do more than refresh captions: they also store "control" and "graphic" and
    // set the quality level again, so both indices must already be loaded.
    SelectControl();
    SelectGraphic();
}

// Only loads. The sliders are set without notifying, so no handler runs and neither channel
// changes; a caller that wants the volumes heard must follow with MusicSound and FxSound.
void SettingsPanel::ReadVolumes()
{
    musicVolume = StoredSettings::GetFloat(SettingsKeys::MUSIC, SettingsKeys::MUSIC_DEFAULT);
    fxVolume = StoredSettings::GetFloat(SettingsKeys::FX, SettingsKeys::FX_DEFAULT);
    if (musicSlider != nullptr)
        musicSlider->SetValueWithoutNotify(musicVolume);
    if (fxSlider != nullptr)
        fxSlider->SetValueWithoutNotify(fxVolume);
}

// All three indices are read before anything is selected. SelectLanguage stores the other two as
// well, so calling it earlier would overwrite the saved choices with the fields' initial values.
void SettingsPanel::ReadAndSelectAll()
{
    controlIndex = StoredSettings::GetInt(SettingsKeys::CONTROL, SettingsKeys::CONTROL_DEFAULT);
    graphicIndex = StoredSettings::GetInt(SettingsKeys::GRAPHIC, SettingsKeys::GRAPHIC_DEFAULT);
    languageIndex = StoredSettings::GetInt(SettingsKeys::LANGUAGE, SettingsKeys::LANGUAGE_DEFAULT);
    SelectControl();
    SelectGraphic();
    SelectLanguage();
}

// The quality level and master volume are read live from their systems, not from the panel's
// fields, so a choice that was stored but not applied shows up as a difference. Missing captions
// become empty strings and a missing extras page becomes null.
nlohmann::json SettingsPanel::StateJson() const
{
    return {{"extras", extrasPage != nullptr ? extrasPage->StateJson() : nlohmann::json()},
            {"controlIndex", controlIndex},
            {"graphicIndex", graphicIndex},
            {"languageIndex", languageIndex},
            {"musicVolume", musicVolume},
            {"fxVolume", fxVolume},
            {"controlText", configTexts[0] != nullptr ? configTexts[0]->text : ""},
            {"graphicText", configTexts[1] != nullptr ? configTexts[1]->text : ""},
            {"qualityLevel", QualitySettings::GetQualityLevel()},
            {"masterVolume", AudioListener::volume()}};
}

}  // namespace kb
