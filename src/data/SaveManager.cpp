/*
 * Holds the player's progress in memory and moves it to and from one save file. Awake claims the
 * per-run instance slot, fills the catalogue if it is empty and then calls Load, which applies a
 * stored record or falls back to the new-player state. Ownership lives in the catalogue's
 * isCarUnlocked flags and becomes a string of '0' and '1' only for the file. Changing coins or
 * opening maps touches memory alone; progress reaches the disk only through Save.
 */
#include "data/SaveManager.h"

#include <algorithm>

#include "data/CarCatalogue.h"
#include "data/CoinFormat.h"
#include "data/Constants.h"
#include "data/SettingsKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/LaunchOptions.h"
#include "platform/core/Log.h"
#include "platform/core/Session.h"
#include "platform/core/SingleInstance.h"
#include "platform/storage/SaveFileStore.h"
#include "platform/storage/StoredSettings.h"

namespace kb {

namespace {

constexpr const char* LOG = "save";

/// The holder and the menu's coin text of this engine run.
struct SaveManagerSession
{
    SaveManager* instance = nullptr;
    MoneyTextHook* moneyTextHook = nullptr;
};

SaveManagerSession& ThisRun() { return Session::Get<SaveManagerSession>(); }

}  // namespace

SaveManager* SaveManager::instance() { return ThisRun().instance; }
void SaveManager::SetMoneyTextHook(MoneyTextHook* hook) { ThisRun().moneyTextHook = hook; }
MoneyTextHook* SaveManager::moneyTextHook() { return ThisRun().moneyTextHook; }

std::string SaveManager::EncodePassword()
{
    std::string password = StoredSettings::GetString(SettingsKeys::SAVE_PASSWORD, Constants::ENCODE_PASSWORD);
    // A stored but empty password counts as none, so the default is used then too.
    return password.empty() ? std::string(Constants::ENCODE_PASSWORD) : password;
}

SaveManager& SaveManager::CreateService()
{
    if (SaveManager* live = instance())
        return *live;
    return GameObject::Create("SaveManager").AddComponent<SaveManager>();
}

void SaveManager::Awake()
{
    // A later copy stops here, so it neither reads the file nor touches the live holder's
    // progress.
    if (!ClaimSingleInstance(ThisRun().instance, *this, true))
        return;
    // Must precede Load, which marks owned cars in these slots and checks ownedCarIndex against
    // their number; with no slots every index would be out of range. A catalogue given to the
    // constructor is kept.
    if (carData.carDataSlots.empty())
        carData = CarCatalogue::Shared().carData;
    Load();
    // A level asked for on the command line stands for the menu's choice.
    if (LaunchOptions::Current().level >= 1)
        selectedLevel = LaunchOptions::Current().level;
}

void SaveManager::OnDestroy()
{
    ReleaseSingleInstance(ThisRun().instance, *this);
}

void SaveManager::SetPlayerMoney(int value)
{
    int old = m_playerMoney;
    // Stored before the hook check, so the coins change even with no menu text registered. An
    // equal value plays the upward animation.
    m_playerMoney = value;
    MoneyTextHook* hook = moneyTextHook();
    if (hook == nullptr)
        return;
    hook->SetMoneyText(FormatCoins(value));
    if (value < old)
        hook->MoneyTextAnimDown();
    else
        hook->MoneyTextAnimUp();
}

void SaveManager::AddPlayerMoney(int amount)
{
    // Summed in 64 bits because an int could overflow before the clamp. 999,999,990 plus 50 gives
    // 1,000,000,040 and is stored as 999,999,999; 100 minus 250 gives -150 and is stored as 0.
    const long long sum = (long long)m_playerMoney + amount;
    SetPlayerMoney(int(std::clamp<long long>(sum, 0, MAX_PLAYER_MONEY)));
}

void SaveManager::SetNewPlayerState()
{
    maps.fill(MapProgress{});
    m_playerMoney = NEW_PLAYER_MONEY;
    // A new player drives a car they own: the first the catalogue gives everyone (the chosen
    // index would otherwise point at a car for sale).
    const auto& slots = carData.carDataSlots;
    if (ownedCarIndex < 0 || ownedCarIndex >= int(slots.size()) || !slots[std::size_t(ownedCarIndex)].isCarUnlocked)
        ownedCarIndex = FirstOwnedCar();
}

int SaveManager::FirstOwnedCar() const
{
    const auto& slots = carData.carDataSlots;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].isCarUnlocked)
            return int(i);
    // Also the answer for an empty catalogue, so the result does not prove that slot 0 exists or
    // is owned.
    return 0;
}

void SaveManager::Load()
{
    // The default password opens a file written before a password was set.
    SaveFileOptions options{true, EncodePassword(), {Constants::ENCODE_PASSWORD}};
    // Cleared before any early return: otherwise a new player's next Save would append ownership
    // characters left from a previously loaded file.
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
        // The file was read, but its content does not form a valid record. Moving it aside keeps
        // the next Save, which writes under the same name, from overwriting it.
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
    for (const ParkingMap& map : ParkingMaps::ALL)
    {
        MapProgress& progress = maps[map.index()];
        progress.unlocked = gameData.unlocked[map.index()];
        // For a map without an open flag the stored value is ignored and false is kept; IsMapOpen
        // treats such a map as open regardless.
        progress.isUnlocked = map.isUnlockedField != nullptr && gameData.isUnlocked[map.index()];
    }
    ClampLoadedProgress();

    // Every mode spawns PlayerCars::cars[ownedCarIndex]; an index outside the catalogue would
    // reach past the template list. The player drives a car they own instead.
    if (ownedCarIndex < 0 || std::size_t(ownedCarIndex) >= slots)
    {
        const int fallback = FirstOwnedCar();
        Log::Warning(LOG, "gd: field ownedCarIndex " + std::to_string(ownedCarIndex) + " is outside the catalogue of " +
                              std::to_string(slots) + " cars; driving car " + std::to_string(fallback) +
                              ", the first the player owns");
        ownedCarIndex = fallback;
    }

    // Runs on the repaired counters.
    UpdateMapUnlocks();
}

// Tests the openers' counters, not their own open flags, so one pass in any order is enough. A
// counter of 24 opens nothing; 25 opens the map.
void SaveManager::UpdateMapUnlocks()
{
    for (const ParkingMap& map : ParkingMaps::ALL)
        if (const ParkingMap* opener = ParkingMaps::OpenedBy(map); opener != nullptr && map.isUnlockedField != nullptr)
            if (maps[opener->index()].unlocked > MAP_UNLOCK_AFTER)
                maps[map.index()].isUnlocked = true;
}

void SaveManager::ClampLoadedProgress()
{
    if (m_playerMoney < 0 || m_playerMoney > MAX_PLAYER_MONEY)
    {
        const int clamped = std::clamp(m_playerMoney, 0, MAX_PLAYER_MONEY);
        Log::Warning(LOG, "gd: field playerMoney " + std::to_string(m_playerMoney) + " is outside 0.." +
                              std::to_string(MAX_PLAYER_MONEY) + "; read as " + std::to_string(clamped));
        m_playerMoney = clamped;
    }
    for (const ParkingMap& map : ParkingMaps::ALL)
    {
        int& unlocked = maps[map.index()].unlocked;
        // 0 is what a record without the member reads as: a map not played yet. Past the last
        // level the counter stands one above it (every level won).
        const int last = map.levelCount + 1;
        if (unlocked == 0)
            unlocked = 1;
        if (unlocked < 1 || unlocked > last)
        {
            // With 30 levels, last is 31: a stored 40 becomes 31 and -3 becomes 1, each with a
            // warning, while 0 has already become 1 silently.
            const int clamped = std::clamp(unlocked, 1, last);
            Log::Warning(LOG, std::string("gd: field ") + map.unlockedField + " " + std::to_string(unlocked) +
                                  " is outside 1.." + std::to_string(last) + "; read as " + std::to_string(clamped));
            unlocked = clamped;
        }
    }
}

std::string SaveManager::BuildCarStrings() const
{
    std::string owned;
    owned.reserve(carData.carDataSlots.size());
    for (const CarDataSlots& slot : carData.carDataSlots)
        owned += slot.isCarUnlocked ? '1' : '0';
    // With three slots owned, not owned, owned, the string so far is "101". If the file held
    // "11011", its tail from position 3, "11", is added and the result is "10111"; a loaded string
    // of three characters or fewer adds nothing.
    if (m_loadedCarStrings.size() > owned.size())
        owned += m_loadedCarStrings.substr(owned.size());
    return owned;
}

bool SaveManager::Save()
{
    GameData record;
    record.carStrings = BuildCarStrings();
    record.playerMoney = m_playerMoney;
    record.ownedCarIndex = ownedCarIndex;
    for (const ParkingMap& map : ParkingMaps::ALL)
    {
        record.unlocked[map.index()] = maps[map.index()].unlocked;
        record.isUnlocked[map.index()] = maps[map.index()].isUnlocked;
    }
    // Replaced before the write, so gameData holds this record even when the write fails.
    gameData = record;

    // Encodes with the current password alone, so a file that Load opened with the default
    // password is rewritten under the current one.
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
    nlohmann::json state = {
        {"coins", m_playerMoney},
        {"ownedCarIndex", ownedCarIndex},
        {"ownedCars", std::move(owned)},
        {"selectedLevel", selectedLevel},
    };
    for (const ParkingMap& map : ParkingMaps::ALL)
    {
        state[map.unlockedField] = maps[map.index()].unlocked;
        // A map without an open flag has no key name for one, so it contributes only its counter.
        if (map.isUnlockedField != nullptr)
            state[map.isUnlockedField] = maps[map.index()].isUnlocked;
    }
    return state;
}

}  // namespace kb
