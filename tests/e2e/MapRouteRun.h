#pragma once

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "data/ParkingMaps.h"
#include "support/HeadlessGame.h"

namespace kb {

class ParkingLevelManager;

namespace test {

/// A parking map played headless from a fresh save: boots one of its levels, plays a level's
/// recorded route (tests/e2e/routes/<folder>_levelNN.txt) and lets a layout stand untouched.
class MapRouteRun : public ::testing::Test
{
public:
    explicit MapRouteRun(Enums::GameModes map) : map(ParkingMaps::Of(map)) {}
    void SetUp() override;
    void TearDown() override;
    /// Boots the map at `level` from a fresh save; `tutorialSeen` stores "tutorial_game"
    /// first, so on a map with the tutorial the selected level is built instead of it.
    void Boot(int level, bool tutorialSeen);
    ParkingLevelManager* manager() const;

    /// Plays the recorded route of `level` from a fresh save and checks that it parks in each
    /// of the level's `places` in turn without a touch, pays the prize and opens the next
    /// level only when level 1 was played.
    void PlayRoute(int level, int places);
    /// Boots `level` (with `tutorialSeen`) and checks that the car stands 5 s on its start
    /// pose without touching anything, with the level's catalogue entry `entry` built.
    void StandsFiveSecondsUntouched(int level, bool tutorialSeen, int entry);

    const ParkingMap& map;
    std::filesystem::path base;
    std::unique_ptr<HeadlessGame> game;
};

}  // namespace test
}  // namespace kb
