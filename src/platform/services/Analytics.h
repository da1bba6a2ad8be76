#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

/// One analytics event: a design event (a name) or a progression event (start or complete,
/// with an area and a step such as "mode_industrial" / "level7").
struct AnalyticsEvent
{
    enum class Kind { Design, ProgressionStart, ProgressionComplete };
    Kind kind = Kind::Design;
    std::string name;   ///< design: the event name; progression: the area
    std::string step;   ///< progression only
    double time = 0.0;  ///< seconds since the program started (real time)
    std::chrono::system_clock::time_point wallTime;  ///< when it was sent, by the wall clock
};

/// Where events go.
class AnalyticsSink
{
public:
    virtual ~AnalyticsSink() = default;
    virtual void Send(const AnalyticsEvent& event) = 0;
};

/// Appends one JSON line per event to a file: {"time":..,"wallTime":"2026-12-22T21:15:00.125Z",
/// "session":..,"kind":..,"name":..,"step":..}. The session id tells the runs apart in one
/// file. Past `maxBytes` the file is renamed "<file>.1" (replacing the one before) and a new
/// one begins, so the log never grows without bound.
class JsonLinesAnalyticsSink : public AnalyticsSink
{
public:
    static constexpr std::uintmax_t DEFAULT_MAX_BYTES = 1 << 20;

    /// `sessionId` empty: a fresh random one (16 hex digits).
    explicit JsonLinesAnalyticsSink(std::filesystem::path file, std::uintmax_t maxBytes = DEFAULT_MAX_BYTES,
                                    std::string sessionId = {});
    void Send(const AnalyticsEvent& event) override;
    const std::filesystem::path& file() const { return m_file; }
    const std::string& sessionId() const { return m_sessionId; }

private:
    /// Starts a new file when `lineBytes` more would pass the bound.
    void RotateIfFull(std::uintmax_t lineBytes);

    std::filesystem::path m_file;
    std::uintmax_t m_maxBytes;
    std::string m_sessionId;
    std::uintmax_t m_fileBytes = 0;
    bool m_isSizeKnown = false;
    bool m_hasWarned = false;
};

/// Keeps events in memory (tests).
class MemoryAnalyticsSink : public AnalyticsSink
{
public:
    std::vector<AnalyticsEvent> events;
    void Send(const AnalyticsEvent& event) override { events.push_back(event); }
};

/// The analytics front the game calls. Events sent before Initialize() are dropped with one
/// warning (the start-up component initialises it before the first event in a normal run).
class Analytics
{
public:
    /// Installs the sink (owned) that Initialize() will open; replaces any previous one.
    static void SetSink(std::unique_ptr<AnalyticsSink> sink);
    static AnalyticsSink* sink();
    static void Initialize();
    static bool isInitialized();
    static void DesignEvent(std::string_view name);
    static void ProgressionStart(std::string_view area, std::string_view step);
    static void ProgressionComplete(std::string_view area, std::string_view step);
    /// No sink, not initialised (a new run, or a test).
    static void Reset();
};

}  // namespace kb
