/*
 * Owns the ad SDK, publishes it through one global pointer and ticks it after the update on
 * unscaled time.
 */
#include "platform/services/AdServices.h"

#include "platform/core/Time.h"

namespace kb {
namespace {
AdMediationSdk* g_sdk = nullptr;
}

AdServicesSystem::AdServicesSystem(std::unique_ptr<AdMediationSdk> sdk) : m_sdk(std::move(sdk)) { g_sdk = m_sdk.get(); }

AdServicesSystem::~AdServicesSystem()
{
    // A system built later may have put its own SDK here.
    if (g_sdk == m_sdk.get())
        g_sdk = nullptr;
}

AdMediationSdk* AdServicesSystem::Sdk() { return g_sdk; }

void AdServicesSystem::AfterUpdate()
{
    if (m_sdk)
        m_sdk->Tick(Time::unscaledDeltaTime());
}

}  // namespace kb
