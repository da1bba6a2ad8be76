#pragma once

#include <string>
#include <vector>

#include "freedrive/FreeLayouts.h"

namespace kb {

/// What the free-drive layouts must hold for every run to be playable: enough challenge
/// markers with room between them and away from the spawn, barrel layouts with at least two
/// barrels, checkpoint courses with at least one spot, and stunt tracks whose finish zone
/// stands on a track piece the car can reach, with no fall volume over the start or the zone.
struct FreeLayoutCheck
{
    static constexpr int MIN_MARKERS = 9;
    /// Metres between two markers' centres (an area is 9 m across).
    static constexpr float MARKER_SPACING = 12.0f;
    /// Metres from the spawn to a marker, so the car does not start inside an area.
    static constexpr float SPAWN_CLEARANCE = 8.0f;

    /// Every broken rule, as a sentence naming the layout; empty when all hold.
    static std::vector<std::string> Check(const FreeLayouts& layouts);
};

}  // namespace kb
