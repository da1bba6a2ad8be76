#pragma once

#include "platform/core/Objects.h"

namespace kb {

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
