#pragma once

#include <filesystem>

#include "support/HeadlessGame.h"

namespace kb::test {

/// Options that boot the Industrial map at `level` from a fresh save kept in `folder` (emptied
/// first; its "config" and "data" folders are made there). With `tutorialSeen` the stored
/// settings already say the tutorial was played, so the selected level is built instead of the
/// tutorial layout a fresh install gets.
HeadlessGame::Options FreshIndustrialOptions(const std::filesystem::path& folder, int level, bool tutorialSeen);

/// The recorded route of an Industrial level, an input script the car a new player drives
/// parks with: tests/e2e/routes/industrial_levelNN.txt under `sourceDir`.
std::filesystem::path IndustrialRouteFile(const std::filesystem::path& sourceDir, int level);

}  // namespace kb::test
