#pragma once

#include <string>
#include <vector>

#include "platform/core/ObjectTemplate.h"
#include "platform/core/Result.h"

namespace kb {

/// Parked cars: the looks of a car template on a static body tagged "engel" (no wheels turn,
/// no physics body: touching one ends the level anyway).
class ParkedCars
{
public:
    /// The template of a parked car made from assets/cars/<carId>.json.
    static Result<ObjectTemplate> FromCar(const std::string& carId);
};

}  // namespace kb
