#pragma once

#include "platform/core/EngineSystem.h"

namespace kb {

/// Opens each frame's input: clears the previous frame's presses and ended touches. Added
/// before every other input system (device pump, scripted input).
class InputFrameSystem : public EngineSystem
{
public:
    InputFrameSystem();
    void PollInput() override;
};

}  // namespace kb
