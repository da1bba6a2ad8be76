#pragma once

#include <filesystem>

#include "LevelSolver.h"

namespace kb::solve {

/// The driving tutorial's layout on Industrial, driven from a fresh install (the tutorial
/// unseen) as a player follows it: the gas pressed when it asks for the gas, the brake when it
/// asks for the brake, the autopilot parking in the first place (straight ahead, the arrows
/// still off), R chosen when it asks for R and an arrow pressed when it asks for the arrows,
/// then the autopilot parking in the second place. Solved when the tutorial says well done.
LevelOutcome SolveTutorial(const SolveRequest& request, const std::filesystem::path& scratch);

}  // namespace kb::solve
