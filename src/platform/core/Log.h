#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kb {

/// One line per message: "[category] text", filtered by level. Control characters and bytes
/// that are not UTF-8 are written as escapes (\n, \x1b...), so text read from a file can
/// neither start a line of its own nor send terminal sequences.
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

    /// `text` as it may be quoted in a message: escaped as above and, past `maxBytes`, cut
    /// with its full size noted ("…" (20971520 bytes)), so a huge line is not echoed whole.
    static std::string Excerpt(std::string_view text, std::size_t maxBytes = 120);
};

}  // namespace kb
