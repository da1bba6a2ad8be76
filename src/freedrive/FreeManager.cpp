/*
 * Claims the single-instance slot on Awake, sets the listener volume from the stored settings on
 * Start, and gives the slot back on destroy only if this object's claim succeeded, so a rejected
 * duplicate does not release it.
 */
#include "freedrive/FreeManager.h"

#include "data/SettingsKeys.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/SingleInstance.h"
#include "platform/storage/StoredSettings.h"

namespace kb {
namespace {
FreeManager*& InstanceSlot() { return SingleInstanceSlot<FreeManager>(); }
}  // namespace

FreeManager* FreeManager::instance() { return InstanceSlot(); }

void FreeManager::Awake() { m_hasInstance = ClaimSingleInstance(InstanceSlot(), *this, false); }

void FreeManager::Start()
{
    AudioListener::SetVolume(StoredSettings::GetFloat(SettingsKeys::FX, SettingsKeys::FX_DEFAULT));
}

void FreeManager::OnDestroy()
{
    if (m_hasInstance)
        ReleaseSingleInstance(InstanceSlot(), *this);
}

}  // namespace kb
