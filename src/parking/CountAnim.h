#pragma once

#include "platform/core/Component.h"

namespace kb {

/// Pops its object in once, before its first frame: from the authored scale to (1, 1, 1)
/// over 0.4 s with a bounce.
class CountAnim : public Component
{
protected:
    void Start() override;
};

}  // namespace kb
