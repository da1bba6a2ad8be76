#pragma once

#include "platform/core/Component.h"

namespace kb {

/// A turning star: each time it becomes active it turns 360 degrees about the screen's forward
/// axis over 5 s, restarting forever; its tweens end when it becomes inactive.
class RateStarAnim : public Component
{
public:
    static constexpr float SECONDS = 5.0f;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kb
