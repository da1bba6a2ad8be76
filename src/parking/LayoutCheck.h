#pragma once

#include <string>
#include <vector>

#include "parking/LayoutFile.h"

namespace kb {

/// Checks a level layout the way a player would find it: one start pose, at least one
/// parking place, guidance arrows none or one per place, parked-car indices in range, and the
/// start pose and every place clear of obstacles for the largest car, with `margin` to spare.
struct LayoutCheckReport
{
    std::vector<std::string> errors;
    int bayCount = 0;
    /// Smallest gap, metres, between the largest car standing on the start pose or in a place
    /// and any obstacle (negative when they overlap).
    float narrowestClearance = 1e9f;
    std::string narrowestWhere;

    bool ok() const { return errors.empty(); }
};

struct LayoutCheckLimits
{
    float carLength = 5.3f;        ///< the largest car, metres
    float carWidth = 1.98f;
    float margin = 0.25f;          ///< clearance every start pose and place must keep, metres
    int parkedCarTemplates = 0;    ///< templates in the map's catalogue
    /// Parked car footprints by template index (length z, width x), metres.
    std::vector<Vector2> parkedCarSizes;
};

LayoutCheckReport CheckLayout(const Layout& layout, const LayoutCheckLimits& limits);

}  // namespace kb
