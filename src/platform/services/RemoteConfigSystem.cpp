/*
 * Owns the remote configuration service, publishes it through one global pointer and ticks it
 * after the update on Time::deltaTime(), so fetches wait in game time.
 */
#include "platform/services/RemoteConfigSystem.h"

#include "platform/core/Time.h"

namespace kb {
namespace {
RemoteConfigService* g_service = nullptr;
}

RemoteConfigSystem::RemoteConfigSystem(std::unique_ptr<RemoteConfigService> service) : m_service(std::move(service))
{
    g_service = m_service.get();
}

RemoteConfigSystem::~RemoteConfigSystem()
{
    // Leaves the pointer alone if a later system has replaced it.
    if (g_service == m_service.get())
        g_service = nullptr;
}

RemoteConfigService* RemoteConfigSystem::Service() { return g_service; }

void RemoteConfigSystem::AfterUpdate()
{
    if (m_service)
        m_service->Tick(Time::deltaTime());
}

}  // namespace kb
