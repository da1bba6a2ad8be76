#pragma once

#include <vector>

#include "data/ParkingMaps.h"
#include "parking/ScrollViewCell.h"
#include "platform/core/Component.h"

namespace kb {

/// A map's level-select list in the menu: fills the list with the map's levels, opens it on
/// the highest open level and refreshes every cell half a second later. Starts the first time
/// its panel is shown; closing and reopening the panel keeps the selection.
class LevelListManager : public Component
{
public:
    LevelListView* scrollView = nullptr;  ///< the map's list view
    static constexpr float REFRESH_SECONDS = 0.5f;

    const ParkingMap& map() const { return *m_map; }
    /// The records "1" … "N" of the map's N levels.
    std::vector<LevelCellRecord> BuildData() const;
    /// Builds the data again and refreshes every cell.
    void Wait();
    /// The selection changed: nothing to do (the cells tell the level choice).
    void HandleSelectedIndexChanged(int index) { (void)index; }

protected:
    explicit LevelListManager(const ParkingMap& map) : m_map(&map) {}
    void Start() override;

private:
    Sequence RefreshLater();
    const ParkingMap* m_map;
};

/// The level-select list of one map.
template <Enums::GameModes Map>
class ScrollManager final : public LevelListManager
{
public:
    ScrollManager() : LevelListManager(ParkingMaps::Of(Map)) {}
};

using ScrollManagerIndustrial = ScrollManager<Enums::GameModes::Industrial>;
using ScrollManagerNight = ScrollManager<Enums::GameModes::NightCity>;
using ScrollManagerBackStreet = ScrollManager<Enums::GameModes::BackStreet>;

}  // namespace kb
