#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/Enums.h"
#include "data/ParkingMaps.h"
#include "platform/core/Component.h"
#include "platform/core/Session.h"

namespace kb {

class AsyncOperation;

/// The menu's mode and level choice: shows a map's level list and play panel, remembers the
/// level shown per map, and loads a parking map or free drive with the loading bar. Single in
/// the menu scene (a second copy destroys its object); dies with the menu. Its class-wide
/// current map lasts the engine run across scene changes, so level scenes read it to know
/// their map (Industrial when the run starts).
class GameMode : public Component
{
public:
    static Enums::GameModes& gameModes() { return Session::Get<CurrentMap>().map; }
    /// The menu's live copy; null outside the menu scene.
    static GameMode* instance();

    static constexpr const char* FREE_SCENE = "Free";
    static constexpr const char* LEVEL_LABEL_SUFFIX = " .Level";

    /// Per map (ParkingMaps order), the coins of level k at [k]; filled by the menu scene from
    /// the maps' catalogues. A level without an entry shows "-" as its reward.
    std::array<std::vector<int>, ParkingMaps::COUNT> levelPrizes;
    /// Level number shown in the play panel, 1-based.
    int selectedLevelIndex = 1;
    /// Per map, the level number last shown; each menu visit starts at the highest open level.
    std::array<int, ParkingMaps::COUNT> lastSelected{1, 1, 1};

    int& lastSelectedIndustrial() { return lastSelected[ParkingMaps::Of(Enums::GameModes::Industrial).index()]; }
    int& lastSelectedNight() { return lastSelected[ParkingMaps::Of(Enums::GameModes::NightCity).index()]; }
    int& lastSelectedBackStreet() { return lastSelected[ParkingMaps::Of(Enums::GameModes::BackStreet).index()]; }

    // Map buttons of the mode choice: the map becomes the current one, its level list and the
    // play panel show, on the level last shown for it. A map that is not open is ignored.
    void ModeIndustrial() { ShowMap(Enums::GameModes::Industrial); }
    void ModeNightCity() { ShowMap(Enums::GameModes::NightCity); }
    void ModeBackStreet() { ShowMap(Enums::GameModes::BackStreet); }
    void ShowMap(Enums::GameModes map);

    // Level i of a map in the play panel: clamped to 1..the map's level count; the reward and
    // "i .Level" labels, selectedLevelIndex and the map's last shown level. Whether level i is
    // open is the level list's business.
    void SetIndustrialUI(int level) { SetLevelUI(Enums::GameModes::Industrial, level); }
    void SetNightCityUI(int level) { SetLevelUI(Enums::GameModes::NightCity, level); }
    void SetBackStreetUI(int level) { SetLevelUI(Enums::GameModes::BackStreet, level); }
    void SetLevelUI(Enums::GameModes map, int level);

    /// Loads the current map's scene with the loading bar, then stores the shown level as the
    /// one to play. Ignored while a load runs.
    void PlayLevel();
    /// Loads free drive with the loading bar. Ignored while a load runs.
    void ModeFree();

    /// A load started here is under way.
    bool isLoading() const;
    /// The running load's progress, 0..1; 0 when none runs.
    float loadProgress() const;
    /// Scene of the load started last; empty before the first.
    const std::string& loadingScene() const { return m_loadingScene; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct CurrentMap
    {
        Enums::GameModes map = Enums::GameModes::Industrial;
    };
    void StartLoad(const char* sceneName, bool isParkingLevel);
    Sequence FillLoadingBar();

    std::shared_ptr<AsyncOperation> m_load;
    std::string m_loadingScene;
};

}  // namespace kb
