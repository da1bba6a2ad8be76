#include "platform/tween/TweenTarget.h"

#include "platform/tween/TweenSystem.h"

namespace kb {

TweenTarget::~TweenTarget()
{
    // A widget removed on its own (its object lives on) must not leave tweens pointing at it.
    if (m_tweenCount > 0)
        if (TweenSystem* system = TweenSystem::Current())
            system->CancelAll(*this);
}

}  // namespace kb
