#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "LevelSolver.h"
#include "platform/core/Result.h"

namespace kb::solve {

/// A course of free drive's challenges as solve-levels numbers them: the checkpoint courses
/// first, then the stunt tracks, in the order of the data file.
struct FreeCourse
{
    std::string name;        ///< the course's name in the data file
    std::string layoutName;  ///< the name free drive reports the layout by while it runs
    bool isStunt = false;
    /// Why the planner cannot drive it; empty when it can.
    std::string notPlanned;
};

/// Free drive's courses; the error names the data file and field.
Result<std::vector<FreeCourse>> FreeCourses();

/// Drives free drive's checkpoint courses `numbers` (1-based in FreeCourses' order) from a
/// fresh save as a player starts them: from the spawn into a checkpoint challenge's area, the
/// start button tapped, then through the checkpoints in order within the challenge's time.
/// Which area a visit places and which course its start picks follow the game's seed, so seeds
/// are tried in turn until each asked course has been driven (a seed whose course was driven
/// already is left at the start). A stunt track leaves the ground plane the planner drives on:
/// its row says so and is no failure. With `routeFolder` set, each course's run with the new
/// player's car is written as free_checkpoints_<name>.txt and replayed (seed in its header).
std::vector<LevelOutcome> SolveFreeCourses(const std::vector<int>& numbers, const SolveRequest& request,
                                           const std::filesystem::path& routeFolder,
                                           const std::filesystem::path& scratch);

}  // namespace kb::solve
