#include "vehicle/RaveltVisual.h"

#include "platform/core/SingleInstance.h"

namespace kb::RaveltPhysics {

RaveltVisual* RaveltVisual::instance() { return SingleInstanceSlot<RaveltVisual>(); }

void RaveltVisual::Awake()
{
    RaveltVisual*& slot = SingleInstanceSlot<RaveltVisual>();
    // A car destroyed earlier this frame still holds the slot until its OnDestroy runs at
    // frame end; the car that replaces it must not remove itself because of that.
    if (slot != nullptr && slot != this && slot->gameObject().isDestroyed())
        slot = nullptr;
    ClaimSingleInstance(slot, *this, false);
}

void RaveltVisual::Start()
{
    for (GameObject* lamp : {stopObject, reverseObject, signalRight, signalLeft})
        if (lamp != nullptr)
            lamp->SetActive(false);
}

void RaveltVisual::OnDestroy()
{
    ReleaseSingleInstance(SingleInstanceSlot<RaveltVisual>(), *this);
}

}  // namespace kb::RaveltPhysics
