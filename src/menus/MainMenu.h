#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/ObjectTemplate.h"

namespace kb {

/// The menu's panel handlers: the bottom bar's and side columns' buttons and the back buttons
/// of every panel, each named after its scene object. Every handler but RateAndGiveGold plays
/// the button sound; the back handlers of the mode choice, the garage, the settings and a
/// map's level list show an interstitial on about half of the closings. At start it opens the
/// map buttons of the maps the player has opened and starts the menu tutorial on a first visit.
class MainMenu : public Component
{
public:
    /// Template of the guided tour of the menu (TutorialMenuTemplate), created at start while
    /// "tutorial_menu" is absent; an empty template starts nothing.
    ObjectTemplate tutorialMenu;
    /// The guided tour was started on this visit.
    bool isTutorial = false;
    /// The game's store page and the maker's page of other games.
    std::string rate = "https://kerbside.example/store/kerbside";
    std::string otherGames = "https://kerbside.example/store/maker";

    void Next();
    void NextBack();
    void OpenGarage();
    void GarageBack();
    void GarageNext();
    void Settings();
    void SettingsBack();
    void DailyBonus();
    void DailyBonusBack();
    void Gift();
    void GiftBack();
    void RateStar();
    void RateStarBack();
    /// The rating reward: 10000 coins once per installation ("rate"), paid and saved at the
    /// tap, the panel out 2 s later; every tap opens the store page. Plays no button sound.
    void RateAndGiveGold();
    void Rate();
    void OtherGames();
    void ModeIndustrial() { ShowLevelList(0); }
    void ModeNightCity() { ShowLevelList(1); }
    void ModeBackStreet() { ShowLevelList(2); }
    void ModeIndustrialBack() { HideLevelList(0); }
    void ModeNightCityBack() { HideLevelList(1); }
    void ModeBackStreetBack() { HideLevelList(2); }

    /// Offsets of the slides, interface units.
    static constexpr float PANEL_SHOWN_Y = 0.0f;
    static constexpr float PANEL_HIDDEN_Y = -600.0f;
    static constexpr float BAR_HIDDEN_Y = -200.0f;
    static constexpr float LEFT_COLUMN_SHOWN_X = 10.0f;
    static constexpr float LEFT_COLUMN_HIDDEN_X = -200.0f;
    static constexpr float RIGHT_COLUMN_SHOWN_X = -10.0f;
    static constexpr float RIGHT_COLUMN_HIDDEN_X = 200.0f;
    static constexpr int RATE_REWARD = 10000;               ///< coins
    static constexpr float RATE_PANEL_DELAY_SECONDS = 2.0f; ///< scaled game clock

protected:
    void Start() override;

private:
    void ButtonSound();
    void ChanceInterstitial();
    /// Slides panel `index` up and the bottom bar and side columns away.
    void OpenPanelOverMenu(int index);
    /// Brings the bottom bar and side columns back.
    void MenuBarsBack();
    void ShowLevelList(int mapIndex);
    void HideLevelList(int mapIndex);
    void OpenLink(const std::string& link);
    Sequence RatePanelOutLater();
};

}  // namespace kb
