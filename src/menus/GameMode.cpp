/*
 * Drives the path from choosing a map to loading its scene. Showing a map makes it current and
 * fills the play panel through SetLevelUI, which records the level both as the selection and as
 * that map's last one. Starting a load shows the loading screen, requests the scene, saves, and
 * then hands the selected level to the SaveManager for the next scene. A sequence copies the
 * load's progress to the bar until it is done.
 */
#include "menus/GameMode.h"

#include <algorithm>

#include "data/CoinFormat.h"
#include "data/SaveManager.h"
#include "menus/SoundManager.h"
#include "menus/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SingleInstance.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kb {

GameMode* GameMode::instance() { return SingleInstanceSlot<GameMode>(); }

void GameMode::Awake() { ClaimSingleInstance(SingleInstanceSlot<GameMode>(), *this, false); }

void GameMode::OnDestroy() { ReleaseSingleInstance(SingleInstanceSlot<GameMode>(), *this); }

void GameMode::Start()
{
    // Each map opens on its highest open level.
    if (const SaveManager* save = SaveManager::instance())
        for (const ParkingMap& map : ParkingMaps::ALL)
            lastSelected[map.index()] = save->progressOf(map.code).unlocked;
}

// The open check comes before anything changes, so a tap on a closed map leaves the current map
// and the panels as they were. Without a SaveManager the check is skipped.
void GameMode::ShowMap(Enums::GameModes map)
{
    if (const SaveManager* save = SaveManager::instance(); save != nullptr && !save->IsMapOpen(map))
        return;
    gameModes() = map;
    if (UIManager* ui = UIManager::instance())
    {
        if (ui->playMenu != nullptr)
            ui->playMenu->SetActive(true);
        if (GameObject* list = ui->levelSelect[ParkingMaps::Of(map).index()])
            list->SetActive(true);
    }
    if (SoundManager* sound = SoundManager::instance())
        sound->PlayButtonSound();
    SetLevelUI(map, lastSelected[ParkingMaps::Of(map).index()]);
}

void GameMode::SetLevelUI(Enums::GameModes map, int level)
{
    const ParkingMap& row = ParkingMaps::Of(map);
    // Start copies the unlocked level without capping it, so this is where it is bounded: with 20
    // levels, 21 becomes 20 and 0 becomes 1.
    level = std::clamp(level, 1, row.levelCount);
    if (UIManager* ui = UIManager::instance())
    {
        const std::vector<int>& prizes = levelPrizes[row.index()];
        // Level k reads entry k, so a list of 20 entries reaches only level 19; entry 0 is never
        // shown.
        if (ui->earnGoldText != nullptr)
            ui->earnGoldText->text = std::size_t(level) < prizes.size() ? FormatCoins(prizes[std::size_t(level)]) : "-";
        if (ui->stageText != nullptr)
            ui->stageText->text = std::to_string(level) + LEVEL_LABEL_SUFFIX;
    }
    selectedLevelIndex = level;
    lastSelected[row.index()] = level;
}

bool GameMode::isLoading() const { return m_load != nullptr && !m_load->isDone(); }

float GameMode::loadProgress() const { return m_load != nullptr ? m_load->progress() : 0.0f; }

void GameMode::PlayLevel() { StartLoad(ParkingMaps::Of(gameModes()).sceneName, true); }

void GameMode::ModeFree() { StartLoad(FREE_SCENE, false); }

void GameMode::StartLoad(const char* sceneName, bool isParkingLevel)
{
    // A second tap while the first load runs would start a second load of the scene.
    if (isLoading())
        return;
    UIManager* ui = UIManager::instance();
    if (ui != nullptr && ui->loading != nullptr)
        ui->loading->SetActive(true);
    // A refused load leaves this null, so isLoading() is false and the next tap can try again.
    m_load = SceneManager::LoadSceneAsync(sceneName);
    if (m_load == nullptr)
    {
        Log::Error("menu", std::string("cannot load the scene '") + sceneName + "'; staying in the menu");
        if (ui != nullptr && ui->loading != nullptr)
            ui->loading->SetActive(false);
        return;
    }
    m_loadingScene = sceneName;
    Analytics::DesignEvent(std::string("Mode_") + sceneName);
    if (SoundManager* sound = SoundManager::instance())
        sound->FadeMusic();
    if (SaveManager* save = SaveManager::instance())
    {
        save->Save();
        // After the save: the level to play is not part of the saved record.
        if (isParkingLevel)
            save->selectedLevel = selectedLevelIndex;
    }
    StartSequence(FillLoadingBar());
}

Sequence GameMode::FillLoadingBar()
{
    // isLoading() also proves m_load is non-null for the read below. The UIManager is fetched
    // afresh on each pass instead of being held across the waits.
    while (isLoading())
    {
        if (UIManager* ui = UIManager::instance(); ui != nullptr && ui->loadingImg != nullptr)
            ui->loadingImg->fillAmount = m_load->progress();
        co_await WaitEndOfFrame();
        co_await NextFrame();
    }
}

}  // namespace kb
