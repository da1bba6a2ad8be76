#pragma once

#include <filesystem>
#include <string_view>

#include "support/HeadlessGame.h"

namespace kb::test {

/// Options that boot the level scene `scene` (a parking map's) at `level` from a fresh save
/// kept in `folder`, as FreshIndustrialOptions does for Industrial.
HeadlessGame::Options FreshMapOptions(const std::filesystem::path& folder, std::string_view scene, int level,
                                      bool tutorialSeen);

/// The recorded route of a level of the map whose catalogue folder is `mapFolder`:
/// tests/e2e/routes/<mapFolder>_levelNN.txt under `sourceDir`.
std::filesystem::path MapRouteFile(const std::filesystem::path& sourceDir, std::string_view mapFolder, int level);

/// Options that boot the Industrial map at `level` from a fresh save kept in `folder` (emptied
/// first; its "config" and "data" folders are made there). With `tutorialSeen` the stored
/// settings already say the tutorial was played, so the selected level is built instead of the
/// tutorial layout a fresh install gets; the menu's tour, which leads a new player into that
/// tutorial, is stored as done too, so a later visit of the menu takes taps.
HeadlessGame::Options FreshIndustrialOptions(const std::filesystem::path& folder, int level, bool tutorialSeen);

/// The recorded route of an Industrial level, an input script the car a new player drives
/// parks with: tests/e2e/routes/industrial_levelNN.txt under `sourceDir`.
std::filesystem::path IndustrialRouteFile(const std::filesystem::path& sourceDir, int level);

}  // namespace kb::test
