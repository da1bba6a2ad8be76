#pragma once

#include "platform/core/Component.h"

namespace kb {
class Transform;
}

namespace kb::RaveltPhysics {

/// The car's camera distances and the mount of the rear-view mirror camera.
class RaveltView : public Component
{
public:
    float viewDistance = 10.0f;       ///< m, chase camera distance behind the car
    float viewHeight = 3.5f;          ///< m, chase camera height above the car
    Transform* mirrorView = nullptr;  ///< mount of the mirror camera; optional
};

}  // namespace kb::RaveltPhysics
