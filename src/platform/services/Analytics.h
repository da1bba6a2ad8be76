#pragma once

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
};

/// Where events go.
class AnalyticsSink
{
public:
    virtual ~AnalyticsSink() = default;
    virtual void Send(const AnalyticsEvent& event) = 0;
};

/// Appends one JSON line per event ({"time":..,"kind":..,"name":..,"step":..}) to a file.
class JsonLinesAnalyticsSink : public AnalyticsSink
{
public:
    explicit JsonLinesAnalyticsSink(std::filesystem::path file);
    void Send(const AnalyticsEvent& event) override;
    const std::filesystem::path& file() const { return m_file; }

private:
    std::filesystem::path m_file;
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
