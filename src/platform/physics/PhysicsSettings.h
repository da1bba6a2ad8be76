#pragma once

#include <cstdint>

#include "platform/physics/Physics.h"

namespace kb {

/// Fast reads of the global settings for the world's inner loops.
class PhysicsSettings
{
public:
    /// Bit b set when `layer` collides with layer b; 0 for an out-of-range layer.
    static std::uint32_t CollisionMask(int layer);
    static bool HitsTriggers(QueryTriggerInteraction triggers);
};

}  // namespace kb
