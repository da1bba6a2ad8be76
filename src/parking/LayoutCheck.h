#pragma once

#include <string>
#include <vector>

#include "parking/LayoutFile.h"

namespace kb {

/// Checks a level layout the way a player would find it: one start pose, at least one
/// parking place, guidance arrows none or one per place, parked-car indices in range, the
/// start pose and every place clear of obstacles for the largest car, with `margin` to spare,
/// and room behind the start pose for the chase camera: an obstacle standing above the line
/// from the car to where the camera sits pulls the camera in against the car.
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
    /// The chase camera at rest, metres: the longest distance behind the car's centre and the
    /// lowest height above it of any car (the camera looks down its sight line from there).
    float chaseDistance = 9.8f;
    float chaseHeight = 2.4f;
    /// Height of the line's start above the car's origin, metres (where the camera casts from).
    float chaseOriginHeight = 0.2f;
    /// Parked cars' height for the sight line, metres (a tall one).
    float parkedCarHeight = 2.1f;
    int parkedCarTemplates = 0;    ///< templates in the map's catalogue
    /// Parked car footprints by template index (length z, width x), metres.
    std::vector<Vector2> parkedCarSizes;
};

LayoutCheckReport CheckLayout(const Layout& layout, const LayoutCheckLimits& limits);

}  // namespace kb
