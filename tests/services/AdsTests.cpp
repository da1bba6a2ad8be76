/*
 * Tests the ad services at two levels: the game's managers over a scripted SDK, and
 * LocalAdProvider by itself. In the first, a test plays the SDK's part by finishing loads and
 * ending ads by hand, then reads the SDK's call log and the outcomes raised through AdsManager's
 * static events. The fixture's set-up ends with the SDK reported as initialised, so its tests
 * begin with both kinds of ad already requested. In the second, a test moves the provider on with
 * Tick and compares the recorded events in order.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/services/AdServices.h"
#include "platform/services/LocalAdProvider.h"
#include "platform/services/ScriptedAdSdk.h"
#include "platform/storage/StoredSettings.h"
#include "services/AdsManager.h"
#include "services/MediationManager.h"
#include "support/EngineFixture.h"

namespace kb {
namespace {

// One ad can raise more than one count: a video watched to its end adds to both rewarded and
// closed.
struct OutcomeCounter
{
    int rewarded = 0;
    int failed = 0;
    int closed = 0;
    void OnReward() { ++rewarded; }
    void OnFailed() { ++failed; }
    void OnClose() { ++closed; }
};

class Ads : public test::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        auto scripted = std::make_unique<ScriptedAdSdk>();
        // The raw pointer is taken before ownership moves into the ad system, so the tests can
        // still drive the SDK. It must not be used once the engine is gone.
        sdk = scripted.get();
        engine->AddSystem<AdServicesSystem>(std::move(scripted));
        GameObject& service = GameObject::Create("AdsManager");
        ads = &service.AddComponent<AdsManager>();
        mediation = &GameObject::Create("Mediation", &service.transform()).AddComponent<MediationManager>();
        // The ids are set before the first frame and before the SDK reports in, so they are in
        // place when the first loads are requested.
        mediation->interstitialAdUnitId = "interstitial";
        mediation->rewardedAdUnitId = "rewarded";
        outcomeConnections[0] = AdsManager::OnRewardUserAction.Connect<&OutcomeCounter::OnReward>(&outcomes);
        outcomeConnections[1] = AdsManager::OnRewardedFailedAction.Connect<&OutcomeCounter::OnFailed>(&outcomes);
        outcomeConnections[2] = AdsManager::OnRewardedClose.Connect<&OutcomeCounter::OnClose>(&outcomes);
        RunFrames(1);
        sdk->ReportInitialized();
    }

    /// Seconds of game time until the next rewarded load request.
    float SecondsUntilNextRewardedLoad(float limit)
    {
        // Steps in frames of 0.02 s until the call count changes. A delay of 2 s may be noticed up
        // to a frame late, at about 2.02, which is why callers allow 0.03. Without a new request
        // the result is about the limit, so the limit must lie above the longest expected delay,
        // as 100 does above 64.
        int before = sdk->CountCalls("loadRewarded");
        float waited = 0.0f;
        while (sdk->CountCalls("loadRewarded") == before && waited < limit)
        {
            RunFrames(1, 0.02f);
            waited += 0.02f;
        }
        return waited;
    }

    ScriptedAdSdk* sdk = nullptr;
    AdsManager* ads = nullptr;
    MediationManager* mediation = nullptr;
    OutcomeCounter outcomes;
    EventConnection outcomeConnections[3];  // the static events outlive the test
};

TEST_F(Ads, NothingLoadsBeforeTheSdkReportsItIsInitialised)
{
    // The order in the log is what counts here: both loads must stand after the key and init
    // calls.
    EXPECT_EQ(sdk->calls[0].what, "key");
    EXPECT_EQ(sdk->calls[1].what, "init");
    EXPECT_EQ(sdk->calls[2].what, "loadInterstitial");
    EXPECT_EQ(sdk->calls[3].what, "loadRewarded");
}

TEST_F(Ads, FailedLoadsRetryAfterDoublingDelaysUpTo64Seconds)
{
    // The nth failure in a row waits 2 to the power n seconds, with n held at 6. The two extra
    // entries of 64 check that the delay stops growing.
    const float expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
    for (float delay : expected)
    {
        SCOPED_TRACE(delay);
        // Fails the load that the previous pass waited for; the first pass fails the one requested
        // during set-up.
        sdk->FinishRewardedLoad(false);
        EXPECT_NEAR(SecondsUntilNextRewardedLoad(100.0f), delay, 0.03f);
    }
    sdk->FinishRewardedLoad(true);
    EXPECT_EQ(mediation->rewardedRetryAttempt, 0) << "a success resets the count";
    // This is the ninth failure in all. Without the reset it would wait 64 seconds instead of 2.
    sdk->FinishRewardedLoad(false);
    EXPECT_NEAR(SecondsUntilNextRewardedLoad(100.0f), 2.0f, 0.03f);
}

TEST_F(Ads, ADestroyedMediationManagerHearsNothingMore)
{
    Destroy(mediation->gameObject());
    // The frame lets the destruction finish before the calls are counted.
    RunFrames(1);
    const std::size_t calls = sdk->calls.size();
    sdk->FinishRewardedLoad(false);
    sdk->FinishInterstitialLoad(true);
    sdk->EndRewarded(true);
    sdk->ReportInitialized();
    RunSeconds(3.0f);  // past the first retry delay
    EXPECT_EQ(sdk->calls.size(), calls) << "no reload or retry from a destroyed manager";
    EXPECT_EQ(outcomes.rewarded, 0);
    // Empty events show that the manager took its handlers off, not merely that they did nothing
    // when called.
    EXPECT_TRUE(sdk->initialized.empty());
    EXPECT_TRUE(sdk->rewarded.hidden.empty());
    EXPECT_TRUE(sdk->interstitial.loaded.empty());
}

TEST_F(Ads, PendingRetryWaitsWhileTheGameIsPaused)
{
    sdk->FinishInterstitialLoad(false);
    int before = sdk->CountCalls("loadInterstitial");
    Time::SetTimeScale(0.0f);
    // Five seconds is well past the first delay of 2, so a retry timed by the real clock would
    // show up here.
    RunSeconds(5.0f);
    EXPECT_EQ(sdk->CountCalls("loadInterstitial"), before);
    Time::SetTimeScale(1.0f);
    // The delay still has to run after the pause; the extra 0.1 s covers the frame steps, and just
    // one request may follow.
    RunSeconds(2.1f);
    EXPECT_EQ(sdk->CountCalls("loadInterstitial"), before + 1);
}

TEST_F(Ads, WatchedRewardedVideoPaysOnceThenReloadsWhenHidden)
{
    sdk->FinishRewardedLoad(true);
    ASSERT_TRUE(ads->IsRewardedReady());
    int loads = sdk->CountCalls("loadRewarded");
    ads->ShowRewardedAd();
    // True stands for a video watched to its end. This one call brings the reward, the close and
    // the next load request, with no frame run in between.
    sdk->EndRewarded(true);
    EXPECT_EQ(outcomes.rewarded, 1);
    EXPECT_EQ(outcomes.closed, 1);
    EXPECT_EQ(outcomes.failed, 0);
    EXPECT_EQ(sdk->CountCalls("loadRewarded"), loads + 1);
}

TEST_F(Ads, RewardedVideoClosedEarlyOnlyReportsTheClose)
{
    sdk->FinishRewardedLoad(true);
    ads->ShowRewardedAd();
    sdk->EndRewarded(false);
    EXPECT_EQ(outcomes.rewarded, 0);
    EXPECT_EQ(outcomes.closed, 1);
}

TEST_F(Ads, RewardedRequestWithoutAVideoReportsFailureSoOffersSettle)
{
    EXPECT_FALSE(ads->IsRewardedReady());
    // The load from set-up is still unfinished, so no video exists. The request must not reach the
    // SDK, yet whoever waits for an outcome still gets one.
    ads->ShowRewardedAd();
    EXPECT_EQ(sdk->CountCalls("showRewarded"), 0);
    EXPECT_EQ(outcomes.failed, 1);
}

TEST_F(Ads, InterstitialRightAfterOneWasShownShowsNothingUntilReloaded)
{
    sdk->FinishInterstitialLoad(true);
    ads->ShowInterstitialAd();
    // The first ad is used up and no other has loaded, so this call must not reach the SDK. Only
    // the finished load further down lets a third call through.
    ads->ShowInterstitialAd();
    EXPECT_EQ(sdk->CountCalls("showInterstitial"), 1);
    sdk->EndInterstitial();
    sdk->FinishInterstitialLoad(true);
    ads->ShowInterstitialAd();
    EXPECT_EQ(sdk->CountCalls("showInterstitial"), 2);
}

TEST_F(Ads, ASecondServiceCopyDestroysItself)
{
    GameObject& copy = GameObject::Create("AdsManager2");
    copy.AddComponent<AdsManager>();
    RunFrames(1);
    EXPECT_EQ(AdsManager::instance(), ads);
    // Either way of giving up is accepted: the whole object destroyed, or just the component
    // removed from it.
    EXPECT_TRUE(copy.isDestroyed() || copy.GetComponent<AdsManager>() == nullptr);
}

/// A viewer who closes rewarded ads early.
class SkippingPresenter : public AdPresenter
{
public:
    void Present(const std::string&, bool, float) override {}
    // Answers at the first update, so an ad ends on the first tick after it is shown.
    Outcome Update(float) override { return Outcome::Skipped; }
    void Dismiss() override {}
};

// Puts all events into one list, so a test compares their order as well as their number. Unit ids
// are dropped; a failure keeps its error's name, as in "failed:NoFill".
struct ProviderRecorder
{
    std::vector<std::string> events;
    void Loaded(const std::string&) { events.push_back("loaded"); }
    void Failed(const std::string&, const AdError& e) { events.push_back(std::string("failed:") + e.name()); }
    void Reward(const std::string&) { events.push_back("reward"); }
    void Hidden(const std::string&) { events.push_back("hidden"); }
};

TEST(LocalAdProvider, LoadsAfterItsLatencyAndFailsTheFirstLoadsWhenAsked)
{
    LocalAdProvider::Settings settings;
    settings.loadLatencySeconds = 0.5f;
    settings.failFirstLoads = 1;
    LocalAdProvider provider(settings, nullptr);
    ProviderRecorder r;
    provider.rewarded.loaded.Add<&ProviderRecorder::Loaded>(&r);
    provider.rewarded.loadFailed.Add<&ProviderRecorder::Failed>(&r);
    provider.rewarded.receivedReward.Add<&ProviderRecorder::Reward>(&r);
    provider.rewarded.hidden.Add<&ProviderRecorder::Hidden>(&r);

    provider.LoadRewardedAd("u");
    // At 0.4 of 0.5 s nothing may have arrived. The next 0.2 s ends the first load, the one told
    // to fail, and the test then asks for a second, which succeeds.
    provider.Tick(0.4f);
    EXPECT_TRUE(r.events.empty());
    provider.Tick(0.2f);
    provider.LoadRewardedAd("u");
    provider.Tick(0.6f);
    EXPECT_EQ(r.events, (std::vector<std::string>{"failed:NoFill", "loaded"}));
    EXPECT_TRUE(provider.IsRewardedAdReady("u"));

    provider.ShowRewardedAd("u");
    EXPECT_FALSE(provider.IsRewardedAdReady("u")) << "a shown ad is used up";
    // With no presenter the ad runs on ticks alone, and one tick just past its length brings the
    // reward first and the close after it.
    provider.Tick(settings.rewardedSeconds + 0.1f);
    EXPECT_EQ(r.events, (std::vector<std::string>{"failed:NoFill", "loaded", "reward", "hidden"}));
}

TEST(LocalAdProvider, SkippedRewardedAdPaysNothing)
{
    LocalAdProvider provider({}, std::make_unique<SkippingPresenter>());
    ProviderRecorder r;
    provider.rewarded.receivedReward.Add<&ProviderRecorder::Reward>(&r);
    provider.rewarded.hidden.Add<&ProviderRecorder::Hidden>(&r);
    provider.LoadRewardedAd("u");
    // The settings are the defaults here, so this tick has to outlast the default load latency or
    // there would be no ad to show.
    provider.Tick(2.0f);
    provider.ShowRewardedAd("u");
    provider.Tick(0.1f);
    EXPECT_EQ(r.events, (std::vector<std::string>{"hidden"}));
}

}  // namespace
}  // namespace kb
