#pragma once

#include <string>

#include "platform/core/Component.h"

namespace kb {

class ParkingLevelManager;
class Text;
class UiBuilder;

/// The level line at the top left of a parking level: "Level 3 · place 1/3" (the place only on
/// levels with more than one) over the player's coins, small and clear of the controls. Hidden
/// during the driving tutorial, whose prompts use the top of the screen, and when switched off
/// in the settings. The text is rebuilt only when a shown number changes.
class LevelLine : public Component
{
public:
    /// Whether the level line is switched on in the stored settings (on by default).
    static bool IsSwitchedOn();
    /// The first line for a level and place (place and count from 1; the place only when
    /// count > 1), with the localized words.
    static std::string Caption(const std::string& levelWord, const std::string& placeWord, int level, int place,
                               int count);

    /// Builds the line ("levelLine") under `canvas` for `manager`.
    static LevelLine& Build(UiBuilder canvas, ParkingLevelManager& manager);

    ParkingLevelManager* manager = nullptr;
    Text* levelText = nullptr;  ///< "levelLineText"
    Text* coinsText = nullptr;  ///< "levelLineCoins"

protected:
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void ReadWords();
    void Refresh(bool force);

    std::string m_levelWord = "Level";
    std::string m_placeWord = "place";
    int m_level = -1;
    int m_place = -1;
    int m_count = -1;
    int m_coins = -1;
};

}  // namespace kb
