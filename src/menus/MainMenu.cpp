/*
 * Turns the menu's button taps into panel movements: a handler plays the sound, then slides or
 * switches objects that UIManager holds. The mode choice and the garage replace the bottom bar and
 * side columns, so their way back goes through MenuBarsBack; the settings, bonus, gift and rating
 * panels slide over the menu and leave the bars in place. No record of the open panel is kept
 * here, so each back handler has to name the panel its opener brought in.
 */
#include "menus/MainMenu.h"

#include "data/SaveManager.h"
#include "data/SettingsKeys.h"
#include "menus/Garage.h"
#include "menus/SoundManager.h"
#include "menus/UIManager.h"
#include "menus/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/services/LinkServices.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "services/AdsManager.h"

namespace kb {
namespace {

// These four wrappers let a menu scene leave a panel or bar unset: a null rectangle is skipped and
// the other slides still run.
void SlideYIn(RectTransform* rect, float y)
{
    if (rect != nullptr)
        Utils::MoveYIn(*rect, y);
}
void SlideYOut(RectTransform* rect, float y)
{
    if (rect != nullptr)
        Utils::MoveYOut(*rect, y);
}
void SlideXIn(RectTransform* rect, float x)
{
    if (rect != nullptr)
        Utils::MoveXIn(*rect, x);
}
void SlideXOut(RectTransform* rect, float x)
{
    if (rect != nullptr)
        Utils::MoveXOut(*rect, x);
}

/// An open map's button takes taps, and its lock (the second image among its children) goes.
void OpenMapButton(Button* button)
{
    if (button == nullptr)
        return;
    button->SetInteractable(true);
    // Slot 1 is the first image among the children and slot 2 the lock, so at least three images
    // are needed; with fewer the button still opens and no image is hidden.
    std::vector<Image*> images = button->gameObject().GetComponentsInChildren<Image>(true);
    // The first image found is the button's own plate; its children follow.
    if (images.size() > 2)
        images[2]->gameObject().SetActive(false);
}

}  // namespace

void MainMenu::Start()
{
    if (SaveManager* save = SaveManager::instance())
    {
        // A map opened by a level won in this run shows as open on the way back already.
        save->UpdateMapUnlocks();
        UIManager* ui = UIManager::instance();
        if (ui != nullptr && save->isUnlockedNightCity())
            OpenMapButton(ui->nightCityModeButton);
        if (ui != nullptr && save->isUnlockedBackStreet())
            OpenMapButton(ui->backStreetModeButton);
    }
    // Start only reads this key, so the tour begins again on every visit until the key is stored.
    if (!StoredSettings::HasKey(SettingsKeys::TUTORIAL_MENU) && tutorialMenu.valid())
    {
        Instantiate(tutorialMenu, Vec::zero, Quat::identity);
        isTutorial = true;
    }
}

void MainMenu::ButtonSound()
{
    if (SoundManager* sound = SoundManager::instance())
        sound->PlayButtonSound();
}

void MainMenu::ChanceInterstitial()
{
    if (AdsManager* ads = AdsManager::instance())
        ads->ShowInterstitialWithHalfChance();
}

// `index` is a slot of UIManager's mainButtons, such as MODE_CHOICE or GARAGE, and is used without
// a range check. The columns leave on opposite sides, the left one to x -200 and the right one to
// x 200.
void MainMenu::OpenPanelOverMenu(int index)
{
    UIManager* ui = UIManager::instance();
    if (ui == nullptr)
        return;
    SlideYIn(ui->mainButtons[std::size_t(index)], PANEL_SHOWN_Y);
    SlideYOut(ui->menuDown, BAR_HIDDEN_Y);
    SlideXOut(ui->mainButtons[UIManager::LEFT_COLUMN], LEFT_COLUMN_HIDDEN_X);
    SlideXOut(ui->mainButtons[UIManager::RIGHT_COLUMN], RIGHT_COLUMN_HIDDEN_X);
}

// Moves only the bars; the caller slides its own panel out, as NextBack and GarageBack do before
// calling this.
void MainMenu::MenuBarsBack()
{
    UIManager* ui = UIManager::instance();
    if (ui == nullptr)
        return;
    SlideYIn(ui->menuDown, PANEL_SHOWN_Y);
    SlideXIn(ui->mainButtons[UIManager::LEFT_COLUMN], LEFT_COLUMN_SHOWN_X);
    SlideXIn(ui->mainButtons[UIManager::RIGHT_COLUMN], RIGHT_COLUMN_SHOWN_X);
}

void MainMenu::Next()
{
    ButtonSound();
    OpenPanelOverMenu(UIManager::MODE_CHOICE);
}

void MainMenu::NextBack()
{
    ButtonSound();
    if (UIManager* ui = UIManager::instance())
        SlideYOut(ui->mainButtons[UIManager::MODE_CHOICE], PANEL_HIDDEN_Y);
    MenuBarsBack();
    ChanceInterstitial();
}

void MainMenu::OpenGarage()
{
    ButtonSound();
    OpenPanelOverMenu(UIManager::GARAGE);
}

void MainMenu::GarageBack()
{
    ButtonSound();
    if (UIManager* ui = UIManager::instance())
        SlideYOut(ui->mainButtons[UIManager::GARAGE], PANEL_HIDDEN_Y);
    MenuBarsBack();
    if (Garage* garage = Garage::instance())
        garage->UpdateCurrentCarAtMenu();
    // Stepping through the garage can change the chosen car without saving, so this save, made
    // after the garage has put the chosen car back on show, keeps the choice.
    if (SaveManager* save = SaveManager::instance())
        save->Save();
    ChanceInterstitial();
}

// Swaps one panel for the other while the bars stay hidden from OpenGarage; NextBack brings them
// back later.
void MainMenu::GarageNext()
{
    ButtonSound();
    if (UIManager* ui = UIManager::instance())
    {
        SlideYIn(ui->mainButtons[UIManager::MODE_CHOICE], PANEL_SHOWN_Y);
        SlideYOut(ui->mainButtons[UIManager::GARAGE], PANEL_HIDDEN_Y);
    }
}

// Opens over the menu without touching the bars, which is why SettingsBack does not call
// MenuBarsBack.
void MainMenu::Settings()
{
    ButtonSound();
    if (UIManager* ui = UIManager::instance())
        SlideYIn(ui->mainButtons[UIManager::SETTINGS], PANEL_SHOWN_Y);
}

void MainMenu::SettingsBack()
{
    ButtonSound();
    if (UIManager* ui = UIManager::instance())
        SlideYOut(ui->mainButtons[UIManager::SETTINGS], PANEL_HIDDEN_Y);
    ChanceInterstitial();
}

void MainMenu::DailyBonus()
{
    ButtonSound();
    if (UIManager* ui = UIManager::instance())
        SlideYIn(ui->mainButtons[UIManager::DAILY_BONUS], PANEL_SHOWN_Y);
}

void MainMenu::DailyBonusBack()
{
    ButtonSound();
    if (UIManager* ui = UIManager::instance())
        SlideYOut(ui->mainButtons[UIManager::DAILY_BONUS], PANEL_HIDDEN_Y);
}

void MainMenu::Gift()
{
    ButtonSound();
    if (UIManager* ui = UIManager::instance())
        SlideYIn(ui->mainButtons[UIManager::GIFTS], PANEL_SHOWN_Y);
}

void MainMenu::GiftBack()
{
    ButtonSound();
    if (UIManager* ui = UIManager::instance())
        SlideYOut(ui->mainButtons[UIManager::GIFTS], PANEL_HIDDEN_Y);
}

void MainMenu::RateStar()
{
    ButtonSound();
    if (UIManager* ui = UIManager::instance())
        SlideYIn(ui->rateUsPanel, PANEL_SHOWN_Y);
}

void MainMenu::RateStarBack()
{
    ButtonSound();
    if (UIManager* ui = UIManager::instance())
        SlideYOut(ui->rateUsPanel, PANEL_HIDDEN_Y);
}

void MainMenu::RateAndGiveGold()
{
    // Paid and saved at the tap: the delay is for the panel only, so leaving the menu or
    // closing the game inside it loses nothing.
    if (StoredSettings::GetInt(SettingsKeys::RATE, SettingsKeys::REWARD_PAID_DEFAULT) == 0)
    {
        // Marked before the coins are added and the delay starts, so another tap within the 2 s
        // pays nothing and starts no second slide.
        StoredSettings::SetInt(SettingsKeys::RATE, 1);
        if (SaveManager* save = SaveManager::instance())
        {
            save->AddPlayerMoney(RATE_REWARD);
            save->Save();
        }
        // Started by the paying tap only; on later taps the panel stays until RateStarBack.
        StartSequence(RatePanelOutLater());
    }
    OpenLink(rate);
}

Sequence MainMenu::RatePanelOutLater()
{
    co_await Wait(RATE_PANEL_DELAY_SECONDS);
    // The UIManager is looked up after the wait rather than kept across it, as it may have gone in
    // the meantime.
    if (UIManager* ui = UIManager::instance())
        SlideYOut(ui->rateUsPanel, PANEL_HIDDEN_Y);
}

// Opens the same store page as RateAndGiveGold but neither pays nor moves the panel.
void MainMenu::Rate()
{
    ButtonSound();
    OpenLink(rate);
}

void MainMenu::OtherGames()
{
    ButtonSound();
    OpenLink(otherGames);
}

void MainMenu::OpenLink(const std::string& link) { LinkServices::Open(link); }

// `mapIndex` picks the map's entry in levelSelect: 0 for industrial, 1 for night city, 2 for back
// street. The list and playMenu are switched on at once, without a slide.
void MainMenu::ShowLevelList(int mapIndex)
{
    ButtonSound();
    if (UIManager* ui = UIManager::instance())
    {
        if (ui->playMenu != nullptr)
            ui->playMenu->SetActive(true);
        if (GameObject* list = ui->levelSelect[std::size_t(mapIndex)])
            list->SetActive(true);
    }
}

// Needs the index that ShowLevelList was given: another one would leave the open list active, and
// it would show again beside the next map's list.
void MainMenu::HideLevelList(int mapIndex)
{
    ButtonSound();
    if (UIManager* ui = UIManager::instance())
    {
        if (ui->playMenu != nullptr)
            ui->playMenu->SetActive(false);
        if (GameObject* list = ui->levelSelect[std::size_t(mapIndex)])
            list->SetActive(false);
    }
    ChanceInterstitial();
}

}  // namespace kb
