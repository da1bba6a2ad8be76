#pragma once

#include "platform/core/Component.h"

namespace kb {

/// A slowly swinging icon: once before its first frame, turns 40 degrees about its own up
/// axis over 2 s and back, forever.
class IconRotate : public Component
{
public:
    static constexpr float DEGREES = 40.0f;
    static constexpr float SECONDS = 2.0f;

protected:
    void Start() override;
};

}  // namespace kb
