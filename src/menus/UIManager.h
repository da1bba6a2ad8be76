#pragma once

#include <array>

#include <nlohmann/json.hpp>

#include "data/MoneyTextHook.h"
#include "data/ParkingMaps.h"
#include "platform/core/Component.h"

namespace kb {

class Button;
class GameObject;
class Image;
class RectTransform;
class Text;

/// The menu's widget registry: the panels, bars and labels the menu's handlers, the menu
/// cameras and the garage, settings and gift panels reach. Single in the menu scene (a second
/// copy destroys its object); dies with the menu. While it lives it is SaveManager's coin-text
/// hook and writes the state snapshot's "menu" section.
class UIManager : public Component, public MoneyTextHook
{
public:
    /// The menu's live registry; null outside the menu scene.
    static UIManager* instance();

    /// Indices into mainButtons.
    enum Panel { MODE_CHOICE = 0, GARAGE = 1, SETTINGS = 2, DAILY_BONUS = 3, GIFTS = 4, LEFT_COLUMN = 6, RIGHT_COLUMN = 7 };
    /// Panels that slide in from below, and the two side columns; [5] is unused.
    std::array<RectTransform*, 8> mainButtons{};
    RectTransform* menuUp = nullptr;    ///< top bar (logo and coins)
    RectTransform* menuDown = nullptr;  ///< bottom button bar
    GameObject* touchToStart = nullptr; ///< the attract sequence's "Touch to start" screen
    GameObject* gameLogo = nullptr;     ///< the big logo over the attract flight
    Image* fadeImage = nullptr;         ///< full-screen black, faded by the menu camera
    Text* moneyText = nullptr;          ///< coin display

    Button* nightCityModeButton = nullptr;   ///< locked until NightCity opens
    Button* backStreetModeButton = nullptr;  ///< locked until BackStreet opens
    GameObject* playMenu = nullptr;          ///< the play panel over a map's level list
    /// Per map (ParkingMaps order): the level-list panels levelSelectIndustrial, …NightCity, …BackStreet.
    std::array<GameObject*, ParkingMaps::COUNT> levelSelect{};
    Text* earnGoldText = nullptr;            ///< reward of the level shown
    Text* stageText = nullptr;               ///< "7 .Level"
    /// Per map: progress labels of the garage (written by the garage).
    std::array<Text*, ParkingMaps::COUNT> processTexts{};
    RectTransform* rateUsPanel = nullptr;    ///< rating panel
    /// The content area of each sliding panel, where its own Part builds (garage, settings…).
    std::array<RectTransform*, 8> panelContent{};
    GameObject* loading = nullptr;           ///< loading screen
    Image* loadingImg = nullptr;             ///< its bar (horizontal fill)

    /// Set by the menu camera while its attract flight runs.
    bool isAttractFlight = false;

    GameObject* levelSelectIndustrial() const { return levelSelect[0]; }
    GameObject* levelSelectNightCity() const { return levelSelect[1]; }
    GameObject* levelSelectBackStreet() const { return levelSelect[2]; }

    void SetMoneyText(std::string_view text) override;
    void MoneyTextAnimUp() override;
    void MoneyTextAnimDown() override;

    /// The "menu" section of the state snapshot.
    nlohmann::json StateJson() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace kb
