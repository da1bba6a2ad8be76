/*
 * Resets the static Input state on construction, then opens a new input frame at each poll.
 */
#include "platform/input/InputFrameSystem.h"

#include "platform/input/Input.h"

namespace kb {

InputFrameSystem::InputFrameSystem() { Input::Reset(); }

void InputFrameSystem::PollInput() { Input::BeginFrame(); }

}  // namespace kb
