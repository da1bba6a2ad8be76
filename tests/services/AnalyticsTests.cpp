/*
 * Tests the static Analytics front and its sinks: which events get through, what the JSON Lines
 * sink writes for each, and how its file is rotated. The front is shared by the whole process, so
 * a test installs a sink, initialises and then sends events, and the fixture resets the front
 * afterwards. The file tests first delete their folder, so lines left by an earlier run can't
 * upset the counts.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
    // Kept before the move, since the front owns the sink from then on.
    MemoryAnalyticsSink* sink = memory.get();
    Analytics::SetSink(std::move(memory));
    Analytics::DesignEvent("Mode_Industrial");
    Analytics::Initialize();
    Analytics::DesignEvent("Mode_Free");
    Analytics::ProgressionStart("mode_industrial", "level7");
    Analytics::ProgressionComplete("mode_industrial", "level7");
    // Four events are sent, the first of them before Initialize, so three arrive and index 0 is
    // the second one sent.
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

    // The sink is still installed while the file is read, so each event must already be written
    // out when its call returns.
    std::ifstream in(file);
    std::string line;
    std::vector<nlohmann::json> lines;
    while (std::getline(in, line))
        lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    // A wall-clock time and the run's session, so events of several runs in one file tell apart.
    for (const nlohmann::json& l : lines)
    {
        ASSERT_TRUE(l["wallTime"].is_string());
        const std::string wall = l["wallTime"];
        // 24 characters is the length of a UTC time with milliseconds, yyyy-mm-ddThh:mm:ss.mmmZ.
        // Four-digit years sort as text just as they do as numbers, so the string comparison below
        // works.
        EXPECT_EQ(wall.size(), 24u) << wall;
        EXPECT_EQ(wall.back(), 'Z') << wall;
        EXPECT_GE(wall.substr(0, 4), "2024") << wall;
        EXPECT_EQ(l["session"].get<std::string>().size(), 16u);
    }
    EXPECT_EQ(lines[0]["session"], lines[1]["session"]);
    EXPECT_EQ(lines[0]["kind"], "design");
    EXPECT_EQ(lines[0]["name"], "free_cp");
    // A design event has no step, and the member is left out rather than written empty.
    EXPECT_FALSE(lines[0].contains("step"));
    EXPECT_EQ(lines[1]["kind"], "progression_complete");
    EXPECT_EQ(lines[1]["step"], "level3");
}

// A malformed line makes parse throw and fails the test. A missing file gives an empty list, so
// callers check for that first.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST_F(AnalyticsFront, TheFileIsRotatedPastItsBoundAndEachRunHasItsOwnSession)
{
    auto folder = std::filesystem::path(testing::TempDir()) / "kerbside-analytics-rotation";
    std::filesystem::remove_all(folder);
    const auto file = folder / "events.jsonl";
    constexpr std::uintmax_t BOUND = 1000;
    // Both runs append to the same file under fixed session names. The 24-character times of 40
    // events, with their names and kinds, already exceed 1000 bytes, so each run outgrows the
    // bound.
    for (const char* session : {"run1", "run2"})
    {
        Analytics::Reset();
        Analytics::SetSink(std::make_unique<JsonLinesAnalyticsSink>(file, BOUND, session));
        Analytics::Initialize();
        for (int i = 0; i < 40; ++i)
            Analytics::DesignEvent("event" + std::to_string(i));
    }
    EXPECT_LE(std::filesystem::file_size(file), BOUND);
    std::filesystem::path older = file;
    older += ".1";
    ASSERT_TRUE(std::filesystem::exists(older));
    EXPECT_LE(std::filesystem::file_size(older), BOUND);
    // Exactly the current file and the ".1" file may remain, however many rotations took place.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2) << "one older file is kept";

    std::vector<nlohmann::json> newest = ReadLines(file);
    ASSERT_FALSE(newest.empty());
    EXPECT_EQ(newest.back()["name"], "event39");
    EXPECT_EQ(newest.back()["session"], "run2");
    std::vector<nlohmann::json> before = ReadLines(older);
    ASSERT_FALSE(before.empty());
    // If the newest file holds 5 events, they are event35 to event39, so the older one must end
    // with event34, which is 40 - 5 - 1.
    EXPECT_EQ(before.back()["name"].get<std::string>(), "event" + std::to_string(40 - int(newest.size()) - 1))
        << "no event is lost at the rotation";
}

TEST(AnalyticsSink, SessionsDrawnForTwoRunsDiffer)
{
    // Both sinks name the same file but no event is sent; only the ids they draw for themselves
    // are compared.
    JsonLinesAnalyticsSink first(std::filesystem::path(testing::TempDir()) / "unused.jsonl");
    JsonLinesAnalyticsSink second(std::filesystem::path(testing::TempDir()) / "unused.jsonl");
    EXPECT_EQ(first.sessionId().size(), 16u);
    EXPECT_NE(first.sessionId(), second.sessionId());
}

}  // namespace
}  // namespace kb
