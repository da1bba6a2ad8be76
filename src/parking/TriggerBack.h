#pragma once

#include "parking/OccupancyTrigger.h"

namespace kb {

/// The back half of the parking place: `TriggerBack::isColliding()`.
class TriggerBack : public OccupancyTrigger<TriggerBack>
{
};

}  // namespace kb
