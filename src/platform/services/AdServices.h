#pragma once

#include <memory>

#include "platform/core/EngineSystem.h"
#include "platform/services/AdMediationSdk.h"

namespace kb {

/// Where the game finds the ad SDK: the local provider in the game, a scripted double in
/// tests. The system ticks the SDK once per frame on real time, so notifications arrive on
/// the main thread between frame passes.
class AdServicesSystem : public EngineSystem
{
public:
    explicit AdServicesSystem(std::unique_ptr<AdMediationSdk> sdk);
    ~AdServicesSystem() override;

    /// The SDK of the running engine; null when none was installed.
    static AdMediationSdk* Sdk();

    void AfterUpdate() override;

private:
    std::unique_ptr<AdMediationSdk> m_sdk;
};

}  // namespace kb
