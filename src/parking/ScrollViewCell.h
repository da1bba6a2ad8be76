#pragma once

#include <string>

#include "data/ParkingMaps.h"
#include "platform/ui/RecyclingScrollView.h"

namespace kb {

class GameObject;
class Image;
class Text;

/// One level of a map's level-select list: its number in decimal ("1" … "25").
struct LevelCellRecord
{
    std::string message;
};

using LevelListView = RecyclingScrollView<LevelCellRecord>;

/// A cell of a map's level-select list: the level number, or a lock for a level not open yet;
/// the selected open level is highlighted and becomes the level to play; a parked level shows
/// its best stars under the number (LevelRecords). Tapping a cell does
/// nothing by itself: the list's scroll position chooses.
class LevelListCell : public RecyclingScrollCell<LevelCellRecord>
{
public:
    Text* message = nullptr;      ///< the level number
    Image* image = nullptr;       ///< the cell's background, tinted by state
    GameObject* lockObj = nullptr;///< lock icon (with a small number) of a level not open
    Text* lockNumber = nullptr;   ///< the small number under the lock
    Text* starsText = nullptr;    ///< the level's best stars ("★★☆"), empty before its first park; may be null
    float currentPosition = 0.5f; ///< last position given, 0..1 across the view

    const ParkingMap& map() const { return *m_map; }

    void UpdateContent(const LevelCellRecord& record) override;
    void UpdatePosition(float position) override;
    /// Does nothing: a tap must not pick a level the scroll position did not.
    void OnPressedCell() {}

protected:
    explicit LevelListCell(const ParkingMap& map) : m_map(&map) {}
    void OnEnable() override;

private:
    const ParkingMap* m_map;
};

/// The cell of one map's list.
template <Enums::GameModes Map>
class ScrollViewCell final : public LevelListCell
{
public:
    ScrollViewCell() : LevelListCell(ParkingMaps::Of(Map)) {}
};

using ScrollViewCellIndustrial = ScrollViewCell<Enums::GameModes::Industrial>;
using ScrollViewCellNight = ScrollViewCell<Enums::GameModes::NightCity>;
using ScrollViewCellBackStreet = ScrollViewCell<Enums::GameModes::BackStreet>;

}  // namespace kb
