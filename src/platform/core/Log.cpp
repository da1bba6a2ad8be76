#include "platform/core/Log.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace kb {
namespace {
struct LogState
{
    Log::Level level = Log::Level::Info;
    bool writeStderr = true;
    int nextSinkId = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
};

LogState& State()
{
    static LogState state;
    return state;
}

const char* LevelName(Log::Level level)
{
    switch (level)
    {
    case Log::Level::Debug: return "debug";
    case Log::Level::Info: return "info";
    case Log::Level::Warning: return "warning";
    case Log::Level::Error: return "error";
    case Log::Level::Off: return "off";
    }
    return "?";
}
}  // namespace

void Log::Debug(std::string_view category, std::string_view message) { Write(Level::Debug, category, message); }
void Log::Info(std::string_view category, std::string_view message) { Write(Level::Info, category, message); }
void Log::Warning(std::string_view category, std::string_view message) { Write(Level::Warning, category, message); }
void Log::Error(std::string_view category, std::string_view message) { Write(Level::Error, category, message); }

void Log::Write(Level level, std::string_view category, std::string_view message)
{
    LogState& state = State();
    if (level < state.level || level == Level::Off)
        return;
    if (state.writeStderr)
    {
        if (level >= Level::Warning)
            std::fprintf(stderr, "[%.*s] %s: %.*s\n", int(category.size()), category.data(), LevelName(level),
                         int(message.size()), message.data());
        else
            std::fprintf(stderr, "[%.*s] %.*s\n", int(category.size()), category.data(), int(message.size()),
                         message.data());
    }
    for (auto& [id, sink] : state.sinks)
        sink(level, category, message);
}

void Log::SetLevel(Level level) { State().level = level; }
Log::Level Log::level() { return State().level; }

bool Log::ParseLevel(std::string_view text, Level& out)
{
    for (Level l : {Level::Debug, Level::Info, Level::Warning, Level::Error, Level::Off})
    {
        if (text == LevelName(l))
        {
            out = l;
            return true;
        }
    }
    return false;
}

int Log::AddSink(Sink sink)
{
    LogState& state = State();
    int id = state.nextSinkId++;
    state.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id)
{
    auto& sinks = State().sinks;
    for (auto it = sinks.begin(); it != sinks.end(); ++it)
    {
        if (it->first == id)
        {
            sinks.erase(it);
            return;
        }
    }
}

void Log::SetStderrEnabled(bool enabled) { State().writeStderr = enabled; }

}  // namespace kb
