#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/services/Analytics.h"

namespace kb {
namespace {

class AnalyticsFront : public ::testing::Test
{
protected:
    void TearDown() override { Analytics::Reset(); }
};

TEST_F(AnalyticsFront, EventsBeforeInitialisationAreDropped)
{
    auto memory = std::make_unique<MemoryAnalyticsSink>();
    MemoryAnalyticsSink* sink = memory.get();
    Analytics::SetSink(std::move(memory));
    Analytics::DesignEvent("Mode_Industrial");
    Analytics::Initialize();
    Analytics::DesignEvent("Mode_Free");
    Analytics::ProgressionStart("mode_industrial", "level7");
    Analytics::ProgressionComplete("mode_industrial", "level7");
    ASSERT_EQ(sink->events.size(), 3u);
    EXPECT_EQ(sink->events[0].name, "Mode_Free");
    EXPECT_EQ(sink->events[1].kind, AnalyticsEvent::Kind::ProgressionStart);
    EXPECT_EQ(sink->events[2].step, "level7");
}

TEST_F(AnalyticsFront, JsonLinesSinkAppendsOneParsableLinePerEvent)
{
    auto file = std::filesystem::path(testing::TempDir()) / "kerbside-analytics" / "events.jsonl";
    std::filesystem::remove_all(file.parent_path());
    Analytics::SetSink(std::make_unique<JsonLinesAnalyticsSink>(file));
    Analytics::Initialize();
    Analytics::DesignEvent("free_cp");
    Analytics::ProgressionComplete("mode_night", "level3");

    std::ifstream in(file);
    std::string line;
    std::vector<nlohmann::json> lines;
    while (std::getline(in, line))
        lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["kind"], "design");
    EXPECT_EQ(lines[0]["name"], "free_cp");
    EXPECT_FALSE(lines[0].contains("step"));
    EXPECT_EQ(lines[1]["kind"], "progression_complete");
    EXPECT_EQ(lines[1]["step"], "level3");
}

}  // namespace
}  // namespace kb
