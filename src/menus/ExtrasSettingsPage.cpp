/*
 * Builds the second settings page and keeps its ten cells in step with the stored settings. The
 * CELLS table drives everything: an index into it picks a cell's place on the page, its caption,
 * its storage key and its list of values. Showing the page reads the stored values and maps each
 * to the nearest listed step; pressing a cell moves to the next step, stores it and refreshes the
 * text. The build hides the page at first, and a separate button swaps it with the first page.
 */
#include "menus/ExtrasSettingsPage.h"

#include <cmath>
#include <cstdio>

#include "data/SettingsKeys.h"
#include "menus/SoundManager.h"
#include "menus/UiPalette.h"
#include "platform/core/GameObject.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "services/LocalizationService.h"
#include "services/UILocalization.h"

namespace kb {
namespace {

using K = SettingsKeys;

constexpr float COLUMN_WIDTH = 420.0f;
constexpr float ROW_HEIGHT = 66.0f;
constexpr float CAPTION_WIDTH = 250.0f;
constexpr float VALUE_WIDTH = 150.0f;
constexpr int ROWS = 5;

// The fallback is used only when no localization service exists; a key the service doesn't know is
// left to the service.
std::string LocalizedText(const char* key, const char* fallback)
{
    LocalizationService* texts = LocalizationService::Instance();
    return texts != nullptr ? texts->GetTextByKey(key) : std::string(fallback);
}

// Lays out one caption and its value button, filling columns of five from the top. Index 7 is
// column 1, row 2: x = 420 and y = -10 - 2 * 66 = -142. Its caption starts at 440 and its button
// at 690, which ends at 840, the right edge of the second column. The value text is kept in the
// owner's slot of the same index, where Show finds it.
template <auto Handler>
void CellButton(UiBuilder& page, int index, const char* name, ExtrasSettingsPage& owner)
{
    const ExtrasSettingsPage::Cell& cell = ExtrasSettingsPage::CELLS[std::size_t(index)];
    const float x = float(index / ROWS) * COLUMN_WIDTH;
    const float y = -10.0f - float(index % ROWS) * ROW_HEIGHT;
    page.Node("Caption", UiPlace::At(UiAnchor::TOP_LEFT, {x + 20.0f, y}, {CAPTION_WIDTH, 56.0f}))
        .Label(cell.fallback, {.fontSize = 24, .alignment = TextAnchor::MiddleLeft, .bestFit = true, .maxSize = 24})
        .With<UILocalization>(LabelKey(cell.labelKey));
    page.Node(name, UiPlace::At(UiAnchor::TOP_LEFT, {x + CAPTION_WIDTH + 20.0f, y}, {VALUE_WIDTH, 56.0f}))
        .Plate("button_pill", UiPalette::BLUE)
        .Button()
        .ListenClick<Handler>(owner)
        .Children([&](UiBuilder& button) {
            button.Node("Value", UiPlace::Stretch(14.0f, 4.0f, 14.0f, 4.0f))
                .Label("", UiTextStyle::Caption(26))
                .RaycastTarget(false)
                .Keep(owner.valueTexts[std::size_t(index)]);
        });
}

}  // namespace

// The first step of each cell is also its default when nothing is stored, which is why the lists
// don't run in ascending order: sensitivities begin at 1.0, and the two settings that are off by
// default begin with 0. The order of the rows must match the indices used in Build.
const std::array<ExtrasSettingsPage::Cell, 10> ExtrasSettingsPage::CELLS = {{
    {"settingsSensors", "Parking sensors", K::PARKING_SENSORS, false, 2, {1.0f, 0.0f}},
    {"settingsViews", "Extra views", K::EXTRA_VIEWS, false, 2, {1.0f, 0.0f}},
    {"settingsHornLights", "Horn and headlights", K::HORN_AND_LIGHTS, false, 2, {1.0f, 0.0f}},
    {"settingsLevelLine", "Level line", K::LEVEL_LINE, false, 2, {1.0f, 0.0f}},
    {"settingsStars", "Stars and records", K::STARS_AND_RECORDS, false, 2, {1.0f, 0.0f}},
    {"settingsResponsivePedals", "Responsive pedals", K::RESPONSIVE_PEDALS, false, 2, {0.0f, 1.0f}},
    {"settingsLeftHanded", "Left-handed", K::LEFT_HANDED, false, 2, {0.0f, 1.0f}},
    {"settingsWheelSensitivity", "Wheel sensitivity", K::WHEEL_SENSITIVITY, true, 6, {1.0f, 1.25f, 1.5f, 2.0f, 0.5f, 0.75f}},
    {"settingsTiltSensitivity", "Tilt sensitivity", K::TILT_SENSITIVITY, true, 6, {1.0f, 1.25f, 1.5f, 2.0f, 0.5f, 0.75f}},
    {"settingsTiltDeadZone", "Tilt dead zone", K::TILT_DEAD_ZONE, true, 5, {0.0f, 0.05f, 0.1f, 0.2f, 0.3f}},
}};

ExtrasSettingsPage& ExtrasSettingsPage::Build(UiBuilder& area, GameObject& firstPage)
{
    ExtrasSettingsPage* owner = nullptr;
    // Keep must fill the owner before the children are built, because each cell dereferences it
    // for its click handler and text slot.
    area.Node("SecondPage", UiPlace::Stretch()).With<ExtrasSettingsPage>().Keep(owner).Children([&](UiBuilder& page) {
        CellButton<&ExtrasSettingsPage::ToggleParkingSensors>(page, 0, "ToggleParkingSensors", *owner);
        CellButton<&ExtrasSettingsPage::ToggleExtraViews>(page, 1, "ToggleExtraViews", *owner);
        CellButton<&ExtrasSettingsPage::ToggleHornAndLights>(page, 2, "ToggleHornAndLights", *owner);
        CellButton<&ExtrasSettingsPage::ToggleLevelLine>(page, 3, "ToggleLevelLine", *owner);
        CellButton<&ExtrasSettingsPage::ToggleStarsAndRecords>(page, 4, "ToggleStarsAndRecords", *owner);
        CellButton<&ExtrasSettingsPage::ToggleResponsivePedals>(page, 5, "ToggleResponsivePedals", *owner);
        CellButton<&ExtrasSettingsPage::ToggleLeftHanded>(page, 6, "ToggleLeftHanded", *owner);
        CellButton<&ExtrasSettingsPage::StepWheelSensitivity>(page, 7, "StepWheelSensitivity", *owner);
        CellButton<&ExtrasSettingsPage::StepTiltSensitivity>(page, 8, "StepTiltSensitivity", *owner);
        CellButton<&ExtrasSettingsPage::StepTiltDeadZone>(page, 9, "StepTiltDeadZone", *owner);
    });
    owner->firstPage = &firstPage;
    owner->secondPage = &owner->gameObject();
    // Above the rows' top left corner, level with the panel's title and clear of it and of the
    // menu frame's close button at the top right.
    area.Node("NextSettingsPage", UiPlace::At(UiAnchor::TOP_LEFT, {0.0f, 58.0f}, {150.0f, 46.0f}))
        .Plate("button_pill", UiPalette::GREY)
        .Button()
        .ListenClick<&ExtrasSettingsPage::NextSettingsPage>(*owner)
        .Children([](UiBuilder& button) {
            button.Node("Value", UiPlace::Stretch(12.0f, 4.0f, 12.0f, 4.0f))
                .Label("More", UiTextStyle::Caption(24))
                .RaycastTarget(false)
                .With<UILocalization>(LabelKey("settingsMore"));
        });
    // Hidden only after the cells exist; the button that brings the page back sits outside it, so
    // it stays usable.
    owner->gameObject().SetActive(false);
    return *owner;
}

// Finds the step closest to a stored value that may not be in the list. The comparison is strict,
// so a tie keeps the earlier step: 1.75 lies 0.25 from both 1.5 and 2.0 and gives 1.5. For an
// on/off cell, a stored 5 is nearer to 1 than to 0 and reads as on.
int ExtrasSettingsPage::StepOf(const Cell& cell, float stored)
{
    int nearest = 0;
    for (int i = 1; i < cell.stepCount; ++i)
        if (std::fabs(cell.steps[std::size_t(i)] - stored) < std::fabs(cell.steps[std::size_t(nearest)] - stored))
            nearest = i;
    return nearest;
}

std::string ExtrasSettingsPage::ValueText(const Cell& cell, int step, const std::string& on, const std::string& off)
{
    const float value = cell.steps[std::size_t(step)];
    if (!cell.isFloat)
        return value != 0.0f ? on : off;
    char text[16];
    // Compared by content, since equal key strings need not share an address.
    if (cell.key == std::string_view(K::TILT_DEAD_ZONE))
        std::snprintf(text, sizeof text, "%.2f g", double(value));
    else
        std::snprintf(text, sizeof text, "%.2f\u00d7", double(value));
    return text;
}

// Looks at the page's own switch, so it stays true while a parent, such as the whole menu, is
// hidden.
bool ExtrasSettingsPage::isSecondPageShown() const { return secondPage != nullptr && secondPage->activeSelf(); }

void ExtrasSettingsPage::Awake() { ReadAll(); }

// Read again at each showing, so values changed elsewhere while the page was hidden appear.
void ExtrasSettingsPage::OnEnable() { ReadAll(); }

float ExtrasSettingsPage::Stored(const Cell& cell) const
{
    // The getter must match the type StepCell writes, float or int, for the same key.
    if (cell.isFloat)
        return StoredSettings::GetFloat(cell.key, cell.steps[0]);
    return float(StoredSettings::GetInt(cell.key, int(cell.steps[0])));
}

void ExtrasSettingsPage::ReadAll()
{
    // Nothing is written back here: a stored value between two steps is shown as the nearest one
    // but stays as it is until its cell is pressed.
    for (std::size_t i = 0; i < CELLS.size(); ++i)
    {
        m_steps[i] = StepOf(CELLS[i], Stored(CELLS[i]));
        Show(int(i));
    }
}

void ExtrasSettingsPage::Show(int index)
{
    // The slot is null until the cell has been built, and a read before that updates only the
    // step.
    Text* text = valueTexts[std::size_t(index)];
    if (text != nullptr)
        text->text = ValueText(CELLS[std::size_t(index)], m_steps[std::size_t(index)],
                               LocalizedText("settingsOn", "On"), LocalizedText("settingsOff", "Off"));
}

void ExtrasSettingsPage::StepCell(int index)
{
    const Cell& cell = CELLS[std::size_t(index)];
    int& step = m_steps[std::size_t(index)];
    // Wraps after the last step used. Wheel sensitivity goes from 2.0 (step 3) to 0.5, then 0.75,
    // and then (5 + 1) % 6 = 0 returns it to 1.0.
    step = (step + 1) % cell.stepCount;
    const float value = cell.steps[std::size_t(step)];
    if (cell.isFloat)
        StoredSettings::SetFloat(cell.key, value);
    else
        StoredSettings::SetInt(cell.key, int(value));
    Show(index);
    if (SoundManager* sound = SoundManager::instance())
        sound->PlayButtonSound();
}

void ExtrasSettingsPage::NextSettingsPage()
{
    // Worked out before either page is switched, because the test reads the second page's active
    // state, which the next call changes.
    const bool showSecond = !isSecondPageShown();
    if (secondPage != nullptr)
        secondPage->SetActive(showSecond);
    if (firstPage != nullptr)
        firstPage->SetActive(!showSecond);
    if (SoundManager* sound = SoundManager::instance())
        sound->PlayButtonSound();
}

nlohmann::json ExtrasSettingsPage::StateJson() const
{
    nlohmann::json cells = nlohmann::json::object();
    // Reports the text on the button, not the stored number, under the setting's storage key. A
    // cell without a text gives an empty string.
    for (std::size_t i = 0; i < CELLS.size(); ++i)
        cells[CELLS[i].key] = valueTexts[i] != nullptr ? valueTexts[i]->text : "";
    return {{"secondPage", isSecondPageShown()}, {"cells", cells}};
}

}  // namespace kb
