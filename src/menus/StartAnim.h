#pragma once

#include "platform/core/Component.h"

namespace kb {

/// The pulsing touch-to-start text: once before its first frame, fades its text's alpha to 1
/// over 1 s and back, forever (the scene sets the resting alpha).
class StartAnim : public Component
{
public:
    static constexpr float SECONDS = 1.0f;

protected:
    void Start() override;
};

}  // namespace kb
