#include "data/SaveManager.h"

#include "data/CarCatalogue.h"
#include "data/CoinFormat.h"
#include "data/Constants.h"
#include "data/SettingsKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/LaunchOptions.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/storage/SaveFileStore.h"
#include "platform/storage/StoredSettings.h"

namespace kb {

namespace {

constexpr const char* LOG = "save";

}  // namespace

std::string SaveManager::EncodePassword()
{
    std::string password = StoredSettings::GetString(SettingsKeys::SAVE_PASSWORD, Constants::ENCODE_PASSWORD);
    return password.empty() ? std::string(Constants::ENCODE_PASSWORD) : password;
}

SaveManager& SaveManager::CreateService()
{
    if (instance != nullptr)
        return *instance;
    return GameObject::Create("SaveManager").AddComponent<SaveManager>();
}

void SaveManager::Awake()
{
    if (!ClaimSingleInstance(instance, *this, true))
        return;
    if (carData.carDataSlots.empty())
        carData = CarCatalogue::Shared().carData;
    Load();
    // A level asked for on the command line stands for the menu's choice.
    if (LaunchOptions::Current().level >= 1)
        selectedLevel = LaunchOptions::Current().level;
}

void SaveManager::OnDestroy()
{
    ReleaseSingleInstance(instance, *this);
}

void SaveManager::SetPlayerMoney(int value)
{
    int old = m_playerMoney;
    m_playerMoney = value;
    if (s_moneyTextHook == nullptr)
        return;
    s_moneyTextHook->SetMoneyText(FormatCoins(value));
    if (value < old)
        s_moneyTextHook->MoneyTextAnimDown();
    else
        s_moneyTextHook->MoneyTextAnimUp();
}

void SaveManager::SetNewPlayerState()
{
    isUnlockedNightCity = false;
    isUnlockedBackStreet = false;
    unlockedIndustrial = 1;
    unlockedNightCity = 1;
    unlockedBackStreet = 1;
    m_playerMoney = NEW_PLAYER_MONEY;
    // A new player drives a car they own: the first the catalogue gives everyone (the chosen
    // index would otherwise point at a car for sale).
    const auto& slots = carData.carDataSlots;
    if (ownedCarIndex < 0 || ownedCarIndex >= int(slots.size()) || !slots[std::size_t(ownedCarIndex)].isCarUnlocked)
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i].isCarUnlocked)
            {
                ownedCarIndex = int(i);
                break;
            }
}

void SaveManager::Load()
{
    // The default password opens a file written before a password was set.
    SaveFileOptions options{true, EncodePassword(), {Constants::ENCODE_PASSWORD}};
    m_loadedCarStrings.clear();
    if (!SaveFileStore::Exists(Constants::GAME_DATA_FILE))
    {
        SetNewPlayerState();
        return;
    }
    SaveFileStore::ReadResult read = SaveFileStore::Read(Constants::GAME_DATA_FILE, options);
    if (read.status != SaveFileStore::ReadStatus::Ok)
    {
        // Damaged (already moved aside and reported), unreadable (left alone and reported) or
        // gone since the check: a new player.
        SetNewPlayerState();
        return;
    }
    Result<GameData> record = GameData::FromJson(read.record);
    if (!record)
    {
        SaveFileStore::MoveAside(Constants::GAME_DATA_FILE, record.error());
        SetNewPlayerState();
        return;
    }
    gameData = std::move(record).value();

    const std::size_t slots = carData.carDataSlots.size();
    m_loadedCarStrings = gameData.carStrings;
    // A '0' never clears an owned flag: cars the catalogue gives everyone stay owned.
    for (std::size_t i = 0; i < slots && i < gameData.carStrings.size(); ++i)
        if (gameData.carStrings[i] == '1')
            carData.carDataSlots[i].isCarUnlocked = true;

    ownedCarIndex = gameData.ownedCarIndex;
    m_playerMoney = gameData.playerMoney;
    unlockedIndustrial = gameData.unlockedIndustrial;
    unlockedNightCity = gameData.unlockedNightCity;
    unlockedBackStreet = gameData.unlockedBackStreet;
    isUnlockedNightCity = gameData.isUnlockedNightCity;
    isUnlockedBackStreet = gameData.isUnlockedBackStreet;

    for (int* counter : {&unlockedIndustrial, &unlockedNightCity, &unlockedBackStreet})
        if (*counter <= 0)
            *counter = 1;

    // Every mode spawns PlayerCars::cars[ownedCarIndex]; an index outside the catalogue would
    // reach past the template list.
    if (ownedCarIndex < 0 || std::size_t(ownedCarIndex) >= slots)
    {
        Log::Warning(LOG, "gd: field ownedCarIndex " + std::to_string(ownedCarIndex) + " is outside the catalogue of " +
                              std::to_string(slots) + " cars; driving car 0");
        ownedCarIndex = 0;
    }

    if (unlockedIndustrial > MAP_UNLOCK_AFTER)
        isUnlockedNightCity = true;
    if (unlockedNightCity > MAP_UNLOCK_AFTER)
        isUnlockedBackStreet = true;
}

std::string SaveManager::BuildCarStrings() const
{
    std::string owned;
    owned.reserve(carData.carDataSlots.size());
    for (const CarDataSlots& slot : carData.carDataSlots)
        owned += slot.isCarUnlocked ? '1' : '0';
    if (m_loadedCarStrings.size() > owned.size())
        owned += m_loadedCarStrings.substr(owned.size());
    return owned;
}

bool SaveManager::Save()
{
    GameData record;
    record.carStrings = BuildCarStrings();
    record.playerMoney = m_playerMoney;
    record.unlockedIndustrial = unlockedIndustrial;
    record.unlockedNightCity = unlockedNightCity;
    record.unlockedBackStreet = unlockedBackStreet;
    record.ownedCarIndex = ownedCarIndex;
    record.isUnlockedNightCity = isUnlockedNightCity;
    record.isUnlockedBackStreet = isUnlockedBackStreet;
    gameData = record;

    Status written = SaveFileStore::Write(Constants::GAME_DATA_FILE, record.ToJson(), {true, EncodePassword()});
    if (!written)
    {
        Log::Warning(LOG, written.error() + (SaveFileStore::Exists(Constants::GAME_DATA_FILE)
                                                 ? "; progress kept in memory, the previous save is intact"
                                                 : "; progress kept in memory only, there is no earlier save"));
        return false;
    }
    return true;
}

nlohmann::json SaveManager::StateJson() const
{
    nlohmann::json owned = nlohmann::json::array();
    for (const CarDataSlots& slot : carData.carDataSlots)
        owned.push_back(slot.isCarUnlocked);
    return {
        {"coins", m_playerMoney},
        {"ownedCarIndex", ownedCarIndex},
        {"ownedCars", std::move(owned)},
        {"unlockedIndustrial", unlockedIndustrial},
        {"unlockedNightCity", unlockedNightCity},
        {"unlockedBackStreet", unlockedBackStreet},
        {"isUnlockedNightCity", isUnlockedNightCity},
        {"isUnlockedBackStreet", isUnlockedBackStreet},
        {"selectedLevel", selectedLevel},
    };
}

}  // namespace kb
