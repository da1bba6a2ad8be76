#pragma once

#include <array>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "data/CarData.h"
#include "data/GameData.h"
#include "data/MoneyTextHook.h"
#include "data/ParkingMaps.h"
#include "platform/core/Component.h"

namespace kb {

/// The player's progress: coins, the chosen car, the cars owned and how far each parking map
/// is open. One lives for the whole engine run (the first copy survives scene loads; later copies
/// destroy their own object) and is the only writer of the save file. It loads the file when
/// created; modes change the fields and call Save() at their save points.
class SaveManager : public Component
{
public:
    /// The one live holder of this engine run; null before the first is created.
    static SaveManager* instance();

    /// Default coins of a new player.
    static constexpr int NEW_PLAYER_MONEY = 4000;
    /// A map opens the next one once its counter passes this (its level 25 is open).
    static constexpr int MAP_UNLOCK_AFTER = 24;
    /// Most coins a player can hold: far above any career's earnings and far enough below the
    /// int range that no prize, doubled or not, can wrap the amount negative.
    static constexpr int MAX_PLAYER_MONEY = 999'999'999;

    /// The live holder, or a new one on an object "SaveManager" that survives loads (what the
    /// start scene holds; the app calls this before a scene chosen with --scene is built).
    static SaveManager& CreateService();

    SaveManager() = default;
    /// With a catalogue of its own (tests); otherwise the shared catalogue is copied in Awake.
    explicit SaveManager(CarData catalogue) : carData(std::move(catalogue)) {}

    /// How far one parking map is open.
    struct MapProgress
    {
        int unlocked = 1;         ///< highest open level number; starts at 1
        bool isUnlocked = false;  ///< the map is open (the first map always is, and has no flag)
    };

    CarData carData;          ///< the car catalogue; owned flags change in memory (Load, garage)
    GameData gameData;        ///< the record last loaded or last written
    int selectedLevel = 1;    ///< level number chosen for the next parking run (1-based)
    std::array<MapProgress, ParkingMaps::COUNT> maps;  ///< per map, in ParkingMaps order
    int ownedCarIndex = 0;    ///< catalogue index of the car the player drives

    MapProgress& progressOf(Enums::GameModes map) { return maps[ParkingMaps::Of(map).index()]; }
    const MapProgress& progressOf(Enums::GameModes map) const { return maps[ParkingMaps::Of(map).index()]; }
    /// The map can be played: always for a map without an open flag.
    bool IsMapOpen(Enums::GameModes map) const
    {
        return ParkingMaps::Of(map).isUnlockedField == nullptr || progressOf(map).isUnlocked;
    }

    // The maps' counters and flags under their own names.
    int& unlockedIndustrial() { return progressOf(Enums::GameModes::Industrial).unlocked; }
    int unlockedIndustrial() const { return progressOf(Enums::GameModes::Industrial).unlocked; }
    int& unlockedNightCity() { return progressOf(Enums::GameModes::NightCity).unlocked; }
    int unlockedNightCity() const { return progressOf(Enums::GameModes::NightCity).unlocked; }
    int& unlockedBackStreet() { return progressOf(Enums::GameModes::BackStreet).unlocked; }
    int unlockedBackStreet() const { return progressOf(Enums::GameModes::BackStreet).unlocked; }
    bool& isUnlockedNightCity() { return progressOf(Enums::GameModes::NightCity).isUnlocked; }
    bool isUnlockedNightCity() const { return progressOf(Enums::GameModes::NightCity).isUnlocked; }
    bool& isUnlockedBackStreet() { return progressOf(Enums::GameModes::BackStreet).isUnlocked; }
    bool isUnlockedBackStreet() const { return progressOf(Enums::GameModes::BackStreet).isUnlocked; }

    /// Coins.
    int PlayerMoney() const { return m_playerMoney; }
    /// Stores the coins, then refreshes the menu's coin text if a hook is registered: the text
    /// shows the amount and flashes down when it fell, up otherwise. Does not save.
    void SetPlayerMoney(int value);
    /// Adds `amount` coins (negative to spend) through SetPlayerMoney, the sum kept within
    /// 0..MAX_PLAYER_MONEY. Every prize, reward and gift goes through here. Does not save.
    void AddPlayerMoney(int amount);
    int OwnedCarIndex() const { return ownedCarIndex; }
    void SetOwnedCarIndex(int index) { ownedCarIndex = index; }

    /// Writes the progress to the save file "gd". False (with a warning) when the write
    /// failed; the progress stays in memory and the previous file is intact.
    bool Save();
    /// Reads the progress from the save file, or sets the new-player state when there is none
    /// (or it is damaged: it is moved aside first). Runs by itself when the holder is created.
    void Load();
    /// Opens every map whose opener's counter passed MAP_UNLOCK_AFTER (never closes one). Load
    /// runs it; the menu runs it at its start, so a map opened by a level won in this run shows
    /// as open on the way back.
    void UpdateMapUnlocks();

    /// The first car the player owns; car 0 when the catalogue marks none owned.
    int FirstOwnedCar() const;

    /// The password of the save-file encoding: the stored setting "savePassword", else
    /// Constants::ENCODE_PASSWORD.
    static std::string EncodePassword();

    /// Registers the menu's coin text for this engine run (null: none on screen).
    static void SetMoneyTextHook(MoneyTextHook* hook);
    static MoneyTextHook* moneyTextHook();

    /// The progress for the state snapshot: coins, owned car index, owned flags, the maps'
    /// counters and flags (by their save-record names) and the selected level.
    nlohmann::json StateJson() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SetNewPlayerState();
    /// Brings coins and level counters read from the file into their ranges, with a warning
    /// naming each field that was outside.
    void ClampLoadedProgress();
    std::string BuildCarStrings() const;

    int m_playerMoney = 0;
    // The ownership string as last read: characters for slots beyond the current catalogue are
    // written back unchanged, so a shorter catalogue never drops cars the player owns.
    std::string m_loadedCarStrings;
};

}  // namespace kb
