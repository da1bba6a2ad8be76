#include "platform/services/Analytics.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace kb {
namespace {
struct AnalyticsState
{
    std::unique_ptr<AnalyticsSink> sink;
    bool isInitialized = false;
    bool hasWarnedEarly = false;
};

AnalyticsState& S()
{
    static AnalyticsState state;
    return state;
}

void Send(AnalyticsEvent::Kind kind, std::string_view name, std::string_view step)
{
    AnalyticsState& s = S();
    if (!s.isInitialized || !s.sink)
    {
        if (!s.hasWarnedEarly)
            Log::Warning("analytics", "event '" + std::string(name) + "' sent before analytics was initialised; dropped");
        s.hasWarnedEarly = true;
        return;
    }
    s.sink->Send({kind, std::string(name), std::string(step), double(Time::unscaledTime())});
}

const char* KindName(AnalyticsEvent::Kind kind)
{
    switch (kind)
    {
    case AnalyticsEvent::Kind::Design: return "design";
    case AnalyticsEvent::Kind::ProgressionStart: return "progression_start";
    case AnalyticsEvent::Kind::ProgressionComplete: return "progression_complete";
    }
    return "design";
}
}  // namespace

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::filesystem::path file) : m_file(std::move(file)) {}

void JsonLinesAnalyticsSink::Send(const AnalyticsEvent& event)
{
    nlohmann::json line = {{"time", event.time}, {"kind", KindName(event.kind)}, {"name", event.name}};
    if (!event.step.empty())
        line["step"] = event.step;
    std::error_code ignored;
    std::filesystem::create_directories(m_file.parent_path(), ignored);
    std::ofstream out(m_file, std::ios::app | std::ios::binary);
    if (!out && !m_hasWarned)
    {
        Log::Warning("analytics", "cannot append to " + m_file.string() + "; events are dropped");
        m_hasWarned = true;
    }
    if (out)
        out << line.dump() << '\n';
}

void Analytics::SetSink(std::unique_ptr<AnalyticsSink> sink) { S().sink = std::move(sink); }
AnalyticsSink* Analytics::sink() { return S().sink.get(); }

void Analytics::Initialize()
{
    if (S().isInitialized)
        return;
    S().isInitialized = true;
    Log::Info("analytics", "initialised");
}

bool Analytics::isInitialized() { return S().isInitialized; }
void Analytics::DesignEvent(std::string_view name) { Send(AnalyticsEvent::Kind::Design, name, {}); }
void Analytics::ProgressionStart(std::string_view area, std::string_view step)
{
    Send(AnalyticsEvent::Kind::ProgressionStart, area, step);
}
void Analytics::ProgressionComplete(std::string_view area, std::string_view step)
{
    Send(AnalyticsEvent::Kind::ProgressionComplete, area, step);
}
void Analytics::Reset() { S() = AnalyticsState{}; }

}  // namespace kb
