#pragma once

#include "platform/core/Component.h"

namespace kb {

class RectTransform;

/// A simpler logo sequence that can run the start scene instead of SplashScreen: the shine
/// sweeps to `end` over 1 s and back, then the menu scene replaces the start scene at once.
class LogoShineUI : public Component
{
public:
    float end = 0.0f;              ///< units: anchored x where the shine turns back
    RectTransform* rect = nullptr; ///< the shine
    static constexpr float SWEEP_SECONDS = 1.0f;  ///< each way

protected:
    void Start() override;
};

}  // namespace kb
