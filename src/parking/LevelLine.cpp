/*
 * Builds and updates the small plate showing level, parking place and coins. Build creates the
 * nodes and stores the manager, Start decides whether the plate stays, and LateUpdate then polls
 * the manager and the save each frame. Refresh compares those numbers with the last shown ones and
 * writes only the text that changed; new words force a rewrite.
 */
#include "parking/LevelLine.h"

#include <nlohmann/json.hpp>

#include "data/CoinFormat.h"
#include "data/SaveManager.h"
#include "data/SettingsKeys.h"
#include "menus/UiPalette.h"
#include "parking/GameManagers.h"
#include "platform/core/GameObject.h"
#include "platform/core/StateReport.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "services/LocalizationService.h"

namespace kb {

bool LevelLine::IsSwitchedOn()
{
    return StoredSettings::GetInt(SettingsKeys::LEVEL_LINE, SettingsKeys::LEVEL_LINE_DEFAULT) != 0;
}

std::string LevelLine::Caption(const std::string& levelWord, const std::string& placeWord, int level, int place,
                               int count)
{
    std::string caption = levelWord + " " + std::to_string(level);
    // With level 3, place 1 and count 3 this gives "Level 3 · place 1/3"; a count of 1 or 0 leaves
    // just "Level 3".
    if (count > 1)
        caption += "  \u00b7  " + placeWord + " " + std::to_string(place) + "/" + std::to_string(count);
    return caption;
}

LevelLine& LevelLine::Build(UiBuilder canvas, ParkingLevelManager& manager)
{
    // Keep must fill this pointer before the Children callback runs, since the callback stores the
    // labels through it.
    LevelLine* line = nullptr;
    // Right of the pause button, where a level has no reset button; under the mirror's reach.
    canvas.Node("levelLine", UiPlace::At(UiAnchor::TOP_LEFT, {96.0f, -16.0f}, {250.0f, 62.0f}))
        .Plate(Color(0.05f, 0.06f, 0.08f, 0.45f))
        .RaycastTarget(false)
        .With<LevelLine>()
        .Keep(line)
        .Children([&](UiBuilder& plate) {
            plate.Node("levelLineText", UiPlace::At(UiAnchor::TOP_LEFT, {10.0f, -4.0f}, {236.0f, 28.0f}))
                .Label("Level 1", {.fontSize = 20, .color = Colors::white, .alignment = TextAnchor::MiddleLeft, .wrap = false})
                .Keep(line->levelText);
            plate.Node("coin", UiPlace::At(UiAnchor::BOTTOM_LEFT, {10.0f, 5.0f}, {22.0f, 22.0f}))
                .IconOrColor("coin", UiPalette::GOLD);
            plate.Node("levelLineCoins", UiPlace::At(UiAnchor::BOTTOM_LEFT, {38.0f, 2.0f}, {200.0f, 28.0f}))
                .Label("0", {.fontSize = 20, .color = UiPalette::GOLD, .alignment = TextAnchor::MiddleLeft, .wrap = false})
                .Keep(line->coinsText);
        });
    line->manager = &manager;
    return *line;
}

// The stored setting is looked at here and not in LateUpdate, so switching it later does not hide
// a running line.
void LevelLine::Start()
{
    if (!IsSwitchedOn() || (manager != nullptr && manager->isTutorial))
    {
        gameObject().SetActive(false);
        return;
    }
    ReadWords();
    Refresh(true);
}

void LevelLine::OnEnable()
{
    ListenWhileEnabled<&LevelLine::ReadWords>(LocalizationService::OnChangeLocalization);
    // The section stays registered while the line is disabled, so a hidden line can still report
    // shown as false.
    StateReport::AddSection(this, "levelLine", [this](nlohmann::json& out) {
        out["shown"] = gameObject().activeInHierarchy();
        out["text"] = levelText != nullptr ? levelText->text : "";
        out["coins"] = coinsText != nullptr ? coinsText->text : "";
    });
}

// The report callback captures this, so it has to go before the object does.
void LevelLine::OnDestroy() { StateReport::RemoveSections(this); }

void LevelLine::ReadWords()
{
    if (LocalizationService* texts = LocalizationService::Instance())
    {
        m_levelWord = texts->GetTextByKey("hudLevel");
        m_placeWord = texts->GetTextByKey("hudPlace");
    }
    // Forced because a language change alters the words but none of the numbers Refresh compares.
    Refresh(true);
}

void LevelLine::LateUpdate() { Refresh(false); }

void LevelLine::Refresh(bool force)
{
    if (manager == nullptr)
        return;
    const int level = manager->selectedLevel;
    const int count = manager->LevelFinishCount();
    // The manager's index counts from 0, the caption from 1.
    const int place = manager->currentFinishIndex + 1;
    const SaveManager* save = SaveManager::instance();
    const int coins = save != nullptr ? save->PlayerMoney() : 0;
    if (force || level != m_level || count != m_count || place != m_place)
    {
        m_level = level;
        m_count = count;
        m_place = place;
        // The shown place stops at the count: index 3 of 3 places gives place 4, shown as 3/3. The
        // inner max keeps the limit at 1 when the count is 0.
        if (levelText != nullptr)
            levelText->text = Caption(m_levelWord, m_placeWord, level, std::min(place, std::max(count, 1)), count);
    }
    // Checked apart from the caption, so earning coins leaves the first line untouched.
    if (force || coins != m_coins)
    {
        m_coins = coins;
        if (coinsText != nullptr)
            coinsText->text = FormatCoins(coins);
    }
}

}  // namespace kb
