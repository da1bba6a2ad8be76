#pragma once

#include <span>

namespace kb {

/// The multisample count to ask the driver for, given the quality level's wish and the counts
/// the driver offers for the picture's format (any order; counts of 1 or less are ignored):
/// the smallest offered count at or above the wish, else the largest offered one, else 0
/// (no multisampling). A wish of 1 or less is no multisampling. Drivers round an odd wish
/// up themselves, so the device learns the count it pays for; past the largest offered count
/// they refuse the picture, which this avoids.
int ChooseSampleCount(int asked, std::span<const int> offered);

}  // namespace kb
