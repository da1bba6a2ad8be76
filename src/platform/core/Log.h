#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kb {

/// One line per message: "[category] text", filtered by level.
class Log
{
public:
    enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

    /// Receives every line that passes the level filter (tests capture lines with it).
    using Sink = std::function<void(Level, std::string_view category, std::string_view message)>;

    static void Debug(std::string_view category, std::string_view message);
    static void Info(std::string_view category, std::string_view message);
    static void Warning(std::string_view category, std::string_view message);
    static void Error(std::string_view category, std::string_view message);
    static void Write(Level level, std::string_view category, std::string_view message);

    static void SetLevel(Level level);
    static Level level();
    /// Parses "debug", "info", "warning", "error" or "off"; false if unknown.
    static bool ParseLevel(std::string_view text, Level& out);

    /// Adds a sink besides stderr; returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    /// Stops (or restarts) writing to stderr; sinks still receive lines.
    static void SetStderrEnabled(bool enabled);
};

}  // namespace kb
