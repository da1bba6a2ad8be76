#pragma once

#include <memory>

#include "platform/core/EngineSystem.h"
#include "platform/services/RemoteConfigService.h"

namespace kb {

/// Where the game finds the remote configuration service: the local provider in the game, a
/// scripted double in tests. Ticked once per frame on the game clock, so answers arrive on the
/// main thread between frame passes and wait while the game is paused.
class RemoteConfigSystem : public EngineSystem
{
public:
    explicit RemoteConfigSystem(std::unique_ptr<RemoteConfigService> service);
    ~RemoteConfigSystem() override;
    RemoteConfigSystem(const RemoteConfigSystem&) = delete;
    RemoteConfigSystem& operator=(const RemoteConfigSystem&) = delete;

    /// The service of the running engine; null when none was installed.
    static RemoteConfigService* Service();

    void AfterUpdate() override;

private:
    std::unique_ptr<RemoteConfigService> m_service;
};

}  // namespace kb
