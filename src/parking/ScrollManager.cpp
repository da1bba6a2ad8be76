/*
 * Feeds a map's level numbers to its scrolling list and picks the cell to open on. Start fills the
 * list before it selects, then starts a sequence that fills it once more after a short delay.
 */
#include "parking/ScrollManager.h"

#include <string>

#include "data/SaveManager.h"

namespace kb {

std::vector<LevelCellRecord> LevelListManager::BuildData() const
{
    std::vector<LevelCellRecord> data;
    data.reserve(std::size_t(m_map->levelCount));
    for (int level = 1; level <= m_map->levelCount; ++level)
        data.push_back({std::to_string(level)});
    return data;
}

void LevelListManager::Start()
{
    if (scrollView == nullptr)
        return;
    Listen<&LevelListManager::HandleSelectedIndexChanged>(scrollView->selectionChanged());
    scrollView->UpdateData(BuildData());
    // The highest open level; the counter passes the level count once the last level is won.
    const SaveManager* save = SaveManager::instance();
    const int unlocked = save != nullptr ? save->progressOf(m_map->code).unlocked : 1;
    // Levels count from 1 and cells from 0: with 25 levels, a counter of 7 selects index 6, while
    // 25 or 26 both select 24, the last cell.
    scrollView->UpdateSelection(unlocked < m_map->levelCount ? unlocked - 1 : m_map->levelCount - 1);
    StartSequence(RefreshLater());
}

Sequence LevelListManager::RefreshLater()
{
    // Qualified because the member Wait would otherwise hide the awaitable of the same name.
    co_await kb::Wait(REFRESH_SECONDS);
    Wait();
}

void LevelListManager::Wait()
{
    if (scrollView != nullptr)
        scrollView->UpdateData(BuildData());
}

}  // namespace kb
