#pragma once

#include "platform/core/Component.h"

namespace kb {

/// Free-drive markers: components without data or behaviour; only their object's world pose
/// is read, in hierarchy order, and only active markers count. The car's start place of a
/// challenge layout is the parking layouts' CarPosition.

/// A spot where a challenge area may stand (in the marker holder).
class ChallengePos : public Component
{
};

/// A barrel spot of a blast layout or a checkpoint spot of a checkpoint course.
class CpPos : public Component
{
};

}  // namespace kb
