#include "scenes/LongLivedServices.h"

#include <nlohmann/json.hpp>

#include "data/SaveManager.h"
#include "menus/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/StateReport.h"
#include "services/AdsConfig.h"
#include "services/AdsManager.h"
#include "services/AnalyticsInit.h"
#include "services/CrossConfigManager.h"
#include "services/MediationManager.h"
#include "vehicle/RaveltAudio.h"

namespace kb {

void CreateLongLivedServices()
{
    // Written through the live instance, so the section outlives any one copy.
    StateReport::AddSection(nullptr, "progress", [](nlohmann::json& out) {
        if (SaveManager::instance() != nullptr)
            out = SaveManager::instance()->StateJson();
    });

    GameObject::Create("SaveManager").AddComponent<SaveManager>();
    SoundManager::CreateObject();
    // The car's sound asks the service for its start sound; the vehicle package does not see
    // the menus, so the link is made here.
    RaveltPhysics::RaveltAudio::carStartSound() = [] {
        if (SoundManager* sound = SoundManager::instance())
            sound->PlayCarStartSound();
    };

    AdsConfig config = AdsConfig::Load();
    GameObject& ads = GameObject::Create("AdsManager");
    ads.AddComponent<AdsManager>();
    ads.AddComponent<AnalyticsInit>();
    auto& mediation = GameObject::Create("MediationManager", &ads.transform()).AddComponent<MediationManager>();
    mediation.sdkKey = config.sdkKey;
    mediation.interstitialAdUnitId = config.interstitialUnit;
    mediation.rewardedAdUnitId = config.rewardedUnit;

    GameObject::Create("CrossConfigManager").AddComponent<CrossConfigManager>();
}

}  // namespace kb
