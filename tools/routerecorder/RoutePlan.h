#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace kb::routes {

/// One leg of a plan: a gear, a top speed, a look-ahead, the rear axle's path on the ground
/// (x, z) and whether the leg ends by parking (P) in the current place, or by selecting P
/// where the place must not count (a pose the game has to refuse).
struct Leg
{
    bool reverse = false;
    float topSpeed = 2.0f;   ///< m/s
    float lookAhead = 2.0f;  ///< metres along the path the steering aims at
    bool park = false;
    bool refusedInP = false;
    std::vector<Vector2> path;
};

/// Reads a plan file (plans/make_plans.py writes them): "leg D|R <top speed> <look-ahead>", then
/// one "x z" line per path point, "park" after a leg that ends in a place and "refused" after
/// one that ends in P where the place must not be taken; blank lines and
/// lines starting with '#' are skipped. The error names the file and line.
Result<std::vector<Leg>> LoadPlan(const std::string& file);

}  // namespace kb::routes
