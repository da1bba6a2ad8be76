#pragma once

#include "platform/core/Component.h"

namespace kb {

class RectTransform;

/// The shine that sweeps across the game logo: each time it becomes active the shine `rect`
/// is placed at (`start`, `y`); 1 s later and then every 5 s it moves its x to `end` over 1 s
/// and back once. When it becomes inactive the repetition stops and its tweens end.
class LogoShineGame : public Component
{
public:
    float y = 0.0f;                 ///< anchored y of the shine, units
    float start = -300.0f;          ///< anchored x where the sweep starts, units
    float end = 300.0f;             ///< anchored x where it turns back, units
    RectTransform* rect = nullptr;  ///< the shine; its own rectangle when null

    static constexpr float FIRST_DELAY = 1.0f;
    static constexpr float REPEAT_SECONDS = 5.0f;
    static constexpr float SWEEP_SECONDS = 1.0f;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Sequence Sweep();
    SequenceHandle m_sequence{};
};

}  // namespace kb
