#pragma once

#include "platform/core/Component.h"

namespace kb {

/// Cuts the drawing and the pointer hits of everything below its object to its rectangle
/// (the rectangle's screen bounds), e.g. the viewport of a scroll view.
class RectClip : public Component
{
};

}  // namespace kb
