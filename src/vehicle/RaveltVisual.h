#pragma once

#include "platform/core/Component.h"

namespace kb {
class GameObject;
}

namespace kb::RaveltPhysics {

/// The car's brake light, reversing lamps and turn signal lamps, reachable through the live
/// `instance()`. All start dark.
class RaveltVisual : public Component
{
public:
    GameObject* stopObject = nullptr;   ///< brake light; optional
    GameObject* reverseObject = nullptr;  ///< white reversing lamps, lit in R; optional
    GameObject* signalRight = nullptr;  ///< right turn signal; optional
    GameObject* signalLeft = nullptr;   ///< left turn signal; optional

    /// The live RaveltVisual; null when none exists.
    static RaveltVisual* instance();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace kb::RaveltPhysics
