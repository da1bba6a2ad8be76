#pragma once

#include "platform/core/Objects.h"
#include "platform/core/Session.h"

namespace kb {

/// T's single-instance slot for this engine run: null until a copy claims it, and dropped with
/// the run's Session, so a new run never sees a copy left over from the last one. Classes keep
/// their `instance()` accessor over it and pass it to ClaimSingleInstance.
template <class T>
T*& SingleInstanceSlot()
{
    struct Slot
    {
        T* instance = nullptr;
    };
    return Session::Get<Slot>().instance;
}

/// The single-instance rule of scene-wide and long-lived components: the first copy claims
/// `slot`; a later copy destroys its own scene object. With `surviveLoads` the first copy's
/// root moves into the scene that survives loads. Returns true for the copy that holds the slot.
/// Call from Awake; call ReleaseSingleInstance from OnDestroy.
template <class T>
bool ClaimSingleInstance(T*& slot, T& self, bool surviveLoads)
{
    if (slot != nullptr && slot != &self)
    {
        Destroy(self.gameObject());
        return false;
    }
    slot = &self;
    if (surviveLoads)
        DontDestroyOnLoad(self.transform().root().gameObject());
    return true;
}

template <class T>
void ReleaseSingleInstance(T*& slot, const T& self)
{
    if (slot == &self)
        slot = nullptr;
}

}  // namespace kb
