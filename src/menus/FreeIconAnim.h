#pragma once

#include "platform/core/Component.h"

namespace kb {

/// A bobbing icon: each time it becomes active it starts at anchored position (0, 50) and
/// moves its y to 0 over 2 s and back, forever; its tweens end when it becomes inactive.
class FreeIconAnim : public Component
{
public:
    static constexpr float START_Y = 50.0f;
    static constexpr float SECONDS = 2.0f;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kb
