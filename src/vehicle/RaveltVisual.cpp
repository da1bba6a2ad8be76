#include "vehicle/RaveltVisual.h"

#include "platform/core/SingleInstance.h"

namespace kb::RaveltPhysics {

RaveltVisual* RaveltVisual::instance = nullptr;

void RaveltVisual::Awake()
{
    // A car destroyed earlier this frame still holds the slot until its OnDestroy runs at
    // frame end; the car that replaces it must not remove itself because of that.
    if (instance != nullptr && instance != this && instance->gameObject().isDestroyed())
        instance = nullptr;
    ClaimSingleInstance(instance, *this, false);
}

void RaveltVisual::Start()
{
    for (GameObject* lamp : {stopObject, signalRight, signalLeft})
        if (lamp != nullptr)
            lamp->SetActive(false);
}

void RaveltVisual::OnDestroy()
{
    ReleaseSingleInstance(instance, *this);
}

}  // namespace kb::RaveltPhysics
