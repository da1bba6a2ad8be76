/*
 * Draws one level cell from its record and the saved progress, and passes the list's choice on to
 * the game mode. UpdateContent does both, so refreshing the selected cell also sets the level to
 * play. UpdatePosition keeps the last scroll position, which OnEnable applies again when the cell
 * reappears.
 */
#include "parking/ScrollViewCell.h"

#include <charconv>

#include "data/SaveManager.h"
#include "menus/GameMode.h"
#include "parking/LevelRecordKeeper.h"
#include "parking/LevelRecords.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kb {
namespace {

int UnlockedCounter(const ParkingMap& map)
{
    const SaveManager* save = SaveManager::instance();
    // Without a save manager just the first level counts as open.
    return save != nullptr ? save->progressOf(map.code).unlocked : 1;
}

int LevelNumber(const std::string& text)
{
    int number = 0;
    // On text that is no number, or one too large, from_chars leaves the variable alone, so the
    // result is 0.
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

}  // namespace

void LevelListCell::UpdateContent(const LevelCellRecord& record)
{
    const int level = LevelNumber(record.message);
    const int unlocked = UnlockedCounter(*m_map);
    // Level 1 is open whatever the counter holds, even 0.
    const bool isOpen = level == 1 || level <= unlocked;
    if (message != nullptr)
    {
        message->text = record.message;
        message->gameObject().SetActive(isOpen);
    }
    if (lockNumber != nullptr)
        lockNumber->text = record.message;
    if (lockObj != nullptr)
        lockObj->SetActive(!isOpen);
    if (starsText != nullptr)
    {
        const int stars = isOpen && LevelRecordKeeper::IsSwitchedOn()
                              ? LevelRecords::Shared().Get(m_map->sceneName, level).stars
                              : 0;
        starsText->text.clear();
        // The stars > 0 test leaves the text empty for a level with no stars instead of showing
        // three outlines; 2 stars give "★★☆".
        for (int i = 0; i < 3 && stars > 0; ++i)
            starsText->text += i < stars ? "★" : "☆";
    }

    const RecyclingScrollViewBase* list = view();
    // The number, lock and stars above need no list; the tint and the choice below depend on its
    // selected index.
    if (list == nullptr)
        return;
    const bool isChosen = list->context.selectedIndex == index() && level <= unlocked;
    if (image != nullptr)
        image->color = isChosen ? ParkingMaps::LEVEL_LIST_SELECTED_TINT : m_map->levelListTint;
    // A selected locked level looks like any other cell and keeps the last open choice.
    if (isChosen)
        if (GameMode* mode = GameMode::instance())
            mode->SetLevelUI(m_map->code, list->context.selectedIndex + 1);
}

void LevelListCell::UpdatePosition(float position)
{
    currentPosition = position;
    ApplyScrollPose(position);
}

void LevelListCell::OnEnable() { ApplyScrollPose(currentPosition); }

}  // namespace kb
