#pragma once

#include "platform/core/Component.h"

namespace kb {

class RectTransform;

/// The gear hint: an arrow next to the gear selector that slides to and fro while shown
/// (the level scripts show it when the car rests in the parking place but is not in P).
class PGearAnim : public Component
{
public:
    RectTransform* rect = nullptr;  ///< its own rectangle; looked up on first activation

    /// units, where the arrow sits when shown.
    static constexpr float START_X = -80.0f;
    static constexpr float START_Y = 45.0f;
    /// units, the x it slides to (and back), over SLIDE_SECONDS each way.
    static constexpr float END_X = -60.0f;
    static constexpr float SLIDE_SECONDS = 1.0f;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kb
