#pragma once

#include "platform/core/ObjectTemplate.h"

namespace kb {

/// The finish marker every map uses: a glowing bay frame with a glowing fill that turns green
/// once the car stands wholly inside (BayGlow), the front and back triggers (the bay's two
/// halves, seen only by the car's corner probes) and the bobbing parking arrow.
class FinishMarker
{
public:
    /// Bay size, metres: the largest car (5.3 x 1.98 m) fits with 0.35 m to spare at each end
    /// and 0.46 m at each side.
    static constexpr float BAY_LENGTH = 6.0f;
    static constexpr float BAY_WIDTH = 2.9f;
    static constexpr float TRIGGER_HEIGHT = 2.5f;

    static ObjectTemplate Template();
};

}  // namespace kb
