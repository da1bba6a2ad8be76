/*
 * Turns static calls into event records and hands them to the installed sink; the file sink here
 * appends them as JSON lines and rotates its file by size. The static calls share one state
 * object, and an event passes only when that holds both a sink and the initialised flag. SetSink
 * and Initialize may come in either order, but both must precede the first event that is to be
 * kept.
 */
#include "platform/services/Analytics.h"

#include <ctime>
#include <fstream>
#include <random>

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

// Built on first use, so a call made during static initialisation finds it ready.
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
        // Only Reset re-arms the warning, by replacing the whole state.
        s.hasWarnedEarly = true;
        return;
    }
    s.sink->Send({kind, std::string(name), std::string(step), double(Time::unscaledTime()),
                  std::chrono::system_clock::now()});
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

/// UTC with milliseconds: "2026-12-22T21:15:00.125Z".
std::string UtcText(std::chrono::system_clock::time_point when)
{
    using namespace std::chrono;
    // 1500 ms after the epoch splits into second 1 and remainder 500, giving
    // "1970-01-01T00:00:01.500Z". strftime has no field for fractions, so they are appended at
    // offset n.
    const auto sinceEpoch = duration_cast<milliseconds>(when.time_since_epoch()).count();
    const std::time_t seconds = std::time_t(sinceEpoch / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[40];
    std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(buffer + n, sizeof buffer - n, ".%03dZ", int(sinceEpoch % 1000));
    return buffer;
}

/// From the system's entropy rather than the game's seeded numbers, which must stay as seeded.
std::string NewSessionId()
{
    std::random_device device;
    char buffer[24];
    // Each draw is zero-padded to eight digits (0x2a becomes 0000002a), so the id keeps its
    // length; 16 digits and the terminator fit the buffer.
    std::snprintf(buffer, sizeof buffer, "%08x%08x", unsigned(device()), unsigned(device()));
    return buffer;
}
}  // namespace

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::filesystem::path file, std::uintmax_t maxBytes,
                                               std::string sessionId)
    : m_file(std::move(file)), m_maxBytes(maxBytes), m_sessionId(sessionId.empty() ? NewSessionId() : std::move(sessionId))
{
}

void JsonLinesAnalyticsSink::RotateIfFull(std::uintmax_t lineBytes)
{
    std::error_code ec;
    if (!m_isSizeKnown)
    {
        // Asked once per sink, then counted in memory. A missing file gives an error and counts as
        // 0, while a file from an earlier run counts with its real size.
        auto size = std::filesystem::file_size(m_file, ec);
        m_fileBytes = ec ? 0 : size;
        m_isSizeKnown = true;
    }
    // An empty file is not rotated, so a line longer than the bound is still written. With a bound
    // of 1000 and 950 bytes used, a 50-byte line fits and a 51-byte line rotates first.
    if (m_fileBytes == 0 || m_fileBytes + lineBytes <= m_maxBytes)
        return;
    std::filesystem::path older = m_file;
    older += ".1";
    // On failure the byte count stays as it is, so the next event tries the rename again.
    std::filesystem::rename(m_file, older, ec);
    if (ec)
        Log::Warning("analytics", "cannot rotate " + m_file.string() + ": " + ec.message() + "; it goes on growing");
    else
        m_fileBytes = 0;
}

void JsonLinesAnalyticsSink::Send(const AnalyticsEvent& event)
{
    nlohmann::json line = {{"time", event.time},
                           {"wallTime", UtcText(event.wallTime)},
                           {"session", m_sessionId},
                           {"kind", KindName(event.kind)},
                           {"name", event.name}};
    if (!event.step.empty())
        line["step"] = event.step;
    // No indentation, and line breaks inside strings are escaped, so an event stays on one line.
    // The replace handler keeps invalid UTF-8 in a name from throwing.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::error_code ignored;
    std::filesystem::create_directories(m_file.parent_path(), ignored);
    // Must come before the open, which creates the new file after a rename.
    RotateIfFull(text.size());
    std::ofstream out(m_file, std::ios::app | std::ios::binary);
    if (!out && !m_hasWarned)
    {
        Log::Warning("analytics", "cannot append to " + m_file.string() + "; events are dropped");
        m_hasWarned = true;
    }
    if (out && out << text)
        m_fileBytes += text.size();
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
