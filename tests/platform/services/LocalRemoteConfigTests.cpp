// The local remote-configuration provider: when it answers, with which origin, what it
// remembers for the next run, and typed reads that fall back to their defaults.

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/services/LocalRemoteConfig.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

// The connection keeps this object's address, so a recorder has to outlive it. Both users declare
// the recorder before the connection, and reverse destruction order then drops the connection
// first.
struct OriginRecorder
{
    std::vector<ConfigOrigin> origins;
    void Record(const RemoteConfigResponse& response) { origins.push_back(response.requestOrigin); }
};

class LocalRemoteConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side out of each other's files. Ids
        // are reused, so whatever an older run left under the same name is cleared before the
        // folder is made.
        folder = fs::path(testing::TempDir()) / ("kerbside-remote-config-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    /// A provider serving `values` (none when empty), answering after 1 s.
    LocalRemoteConfig Provider(const std::string& values)
    {
        LocalRemoteConfig::Settings settings;
        if (!values.empty())
        {
            settings.valuesFile = folder / "server.json";
            // The unnamed stream closes at the end of this statement, so the text is on disk
            // before the provider is built from these settings.
            std::ofstream(settings.valuesFile) << values;
        }
        // Each provider built in one test gets the same cache path. That is how a second provider
        // can find what the first one served, as a later run of the program would.
        settings.cacheFile = folder / "cache.json";
        settings.latencySeconds = 1.0f;
        return LocalRemoteConfig(settings);
    }
    /// Fetches and ticks `seconds` in steps of 0.25 s; the origins delivered, in order.
    std::vector<ConfigOrigin> FetchAndTick(LocalRemoteConfig& provider, float seconds)
    {
        OriginRecorder recorder;
        EventConnection connection = provider.FetchCompleted.Connect<&OriginRecorder::Record>(&recorder);
        provider.FetchConfigs(nlohmann::json::object(), nlohmann::json::object());
        // The small margin stops rounding in `t` from adding a tick. For 1 second, t takes 0,
        // 0.25, 0.5 and 0.75, which is four ticks and exactly the latency set in Provider.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.25f)
            provider.Tick(0.25f);
        return recorder.origins;
    }

    fs::path folder;
};

TEST_F(LocalRemoteConfigTest, AnswersOnceAfterItsLatencyOnTheGivenClock)
{
    LocalRemoteConfig provider = Provider(R"({"isOn": true})");
    OriginRecorder recorder;
    EventConnection connection = provider.FetchCompleted.Connect<&OriginRecorder::Record>(&recorder);
    provider.FetchConfigs(nlohmann::json::object(), nlohmann::json::object());
    provider.Tick(0.75f);
    provider.Tick(0.0f);  // a paused game clock
    EXPECT_TRUE(recorder.origins.empty());
    // The ticks now add up to 0.75 + 0 + 0.25 = 1.0, so the answer is due on reaching the latency,
    // not on passing it. The 5 seconds that follow must not bring a second answer.
    provider.Tick(0.25f);
    provider.Tick(5.0f);
    EXPECT_EQ(recorder.origins, std::vector<ConfigOrigin>{ConfigOrigin::Remote});
    EXPECT_TRUE(provider.appConfig().GetBool("isOn"));
}

struct OriginCase
{
    const char* name;
    const char* earlierRun;  ///< values served in an earlier run; null = none
    const char* thisRun;     ///< values served now; empty = no server
    ConfigOrigin expected;
    bool isOn;
};
const OriginCase ORIGIN_CASES[] = {
    {"no server, never served", nullptr, "", ConfigOrigin::Default, false},
    {"no server, served before", R"({"isOn": true})", "", ConfigOrigin::Cached, true},
    {"a server", nullptr, R"({"isOn": true})", ConfigOrigin::Remote, true},
    {"a damaged server file, served before", R"({"isOn": true})", "{not json", ConfigOrigin::Cached, true},
    {"a server file that is a list", nullptr, "[1, 2]", ConfigOrigin::Default, false},
};

TEST_F(LocalRemoteConfigTest, TheOriginSaysWhereTheValuesCameFrom)
{
    for (const OriginCase& c : ORIGIN_CASES)
    {
        SCOPED_TRACE(c.name);
        // The fixture's folder lasts for the whole loop. Without this, values cached by one row
        // would turn a later Default row into a Cached one.
        fs::remove(folder / "cache.json");
        if (c.earlierRun != nullptr)
        {
            // The inner scope destroys this provider before the next is built, like a program that
            // has ended. The assertion makes sure it really served its values, otherwise a Cached
            // row would test nothing.
            LocalRemoteConfig earlier = Provider(c.earlierRun);
            ASSERT_EQ(FetchAndTick(earlier, 1.0f), std::vector<ConfigOrigin>{ConfigOrigin::Remote});
        }
        // Provider("") writes no file and removes none, so the earlier run's server.json has to be
        // deleted here.
        fs::remove(folder / "server.json");
        LocalRemoteConfig provider = Provider(c.thisRun);
        EXPECT_EQ(FetchAndTick(provider, 1.0f), std::vector<ConfigOrigin>{c.expected});
        EXPECT_EQ(provider.appConfig().GetBool("isOn"), c.isOn);
    }
}

TEST(RemoteConfigValues, TypedReadsFallBackToTheirDefaultOnAbsentOrOtherTypes)
{
    const RemoteConfigValues values(nlohmann::json::parse(R"({"id": "com.kerbside", "isOn": "yes", "count": 3,
                                                              "big": 1e300, "share": 0.5})"));
    EXPECT_EQ(values.GetString("id"), "com.kerbside");
    EXPECT_EQ(values.GetString("count", "none"), "none");
    EXPECT_TRUE(values.GetBool("isOn", true)) << "text is not a bool";
    EXPECT_FALSE(values.GetBool("missing"));
    EXPECT_EQ(values.GetInt("count"), 3);
    // A fraction is not cut down to fit: 0.5 gives the default -1, not 0.
    EXPECT_EQ(values.GetInt("share", -1), -1);
    // The largest float is about 3.4e38, so 1e300 is a valid JSON number that a float cannot hold,
    // and the default is returned.
    EXPECT_FLOAT_EQ(values.GetFloat("big", 2.0f), 2.0f) << "beyond float range";
    EXPECT_FLOAT_EQ(values.GetFloat("share"), 0.5f);
    EXPECT_FALSE(RemoteConfigValues(nlohmann::json::array()).HasKey("0"));
}

}  // namespace
}  // namespace kb
