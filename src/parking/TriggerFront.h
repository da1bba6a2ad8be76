#pragma once

#include "parking/OccupancyTrigger.h"

namespace kb {

/// The front half of the parking place: `TriggerFront::isColliding()`.
class TriggerFront : public OccupancyTrigger<TriggerFront>
{
};

}  // namespace kb
