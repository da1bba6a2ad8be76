/*
 * Filters, escapes and fans out log messages. The four level shortcuts go through Write, which
 * drops what lies below the current level, escapes both strings and passes them to stderr and then
 * to the sinks. Level, stderr switch and sinks live in one shared LogState, so a setting applies
 * to the calls after it. Excerpt uses the same escaping but returns a string instead of logging.
 */
#include "platform/core/Log.h"

#include <cstdint>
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

// Built on first use, so a message logged while another file's statics are being initialised still
// finds its state ready.
LogState& State()
{
    static LogState state;
    return state;
}

// ParseLevel compares against these spellings too, so changing one changes the text it accepts.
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

/// Length of the well-formed UTF-8 sequence at `text[i]` that is safe on a terminal (printable
/// ASCII, or a multi-byte character outside the C1 controls U+0080..U+009F); 0 otherwise.
std::size_t SafeSequenceLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return std::uint8_t(text[k]); };
    const std::uint8_t lead = byte(i);
    if (lead >= 0x20 && lead < 0x7F)
        return 1;
    // Leads 0x80 to 0xC1 are left out because they are continuation bytes or could only start an
    // overlong pair; above 0xF4 the code would pass U+10FFFF.
    std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4                                   ? 4
                                                                                          : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    // The shift leaves just the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    // For C3 A9 that gives 3, then 3 << 6 | 0x29 = U+00E9.
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
    {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates, beyond Unicode, and the C1 controls.
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF || code <= 0x9F)
        return 0;
    return length;
}

bool IsSafe(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();)
    {
        std::size_t length = SafeSequenceLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// A byte that starts no accepted sequence is escaped alone and scanning resumes at the next one,
// so E2 82 41 becomes \xe2\x82A and the letter survives.
void AppendEscaped(std::string& out, std::string_view text)
{
    for (std::size_t i = 0; i < text.size();)
    {
        if (std::size_t length = SafeSequenceLength(text, i); length > 0)
        {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        const char c = text[i++];
        switch (c)
        {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
        {
            char hex[8];
            // The cast to an unsigned byte keeps 0x9b from being sign-extended to ffffff9b where
            // char is signed.
            std::snprintf(hex, sizeof hex, "\\x%02x", unsigned(std::uint8_t(c)));
            out += hex;
        }
        }
    }
}

/// `text` itself when it is safe, else its escaped copy in `storage`.
std::string_view Safe(std::string_view text, std::string& storage)
{
    // The result views either the caller's text or `storage`, so both must outlive it.
    if (IsSafe(text))
        return text;
    storage.clear();
    AppendEscaped(storage, text);
    return storage;
}
}  // namespace

void Log::Debug(std::string_view category, std::string_view message) { Write(Level::Debug, category, message); }
void Log::Info(std::string_view category, std::string_view message) { Write(Level::Info, category, message); }
void Log::Warning(std::string_view category, std::string_view message) { Write(Level::Warning, category, message); }
void Log::Error(std::string_view category, std::string_view message) { Write(Level::Error, category, message); }

void Log::Write(Level level, std::string_view category, std::string_view message)
{
    LogState& state = State();
    // Off is the highest value, so as a threshold it drops every message; as a message level it is
    // refused here.
    if (level < state.level || level == Level::Off)
        return;
    std::string categoryStorage;
    std::string messageStorage;
    category = Safe(category, categoryStorage);
    message = Safe(message, messageStorage);
    if (state.writeStderr)
    {
        // Views need not end in a null, hence the explicit lengths. Only warnings and errors carry
        // their level name.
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
    // Ids count up from 1 and removal does not free one for reuse, so an old id cannot hit a newer
    // sink.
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

std::string Log::Excerpt(std::string_view text, std::size_t maxBytes)
{
    std::string out;
    if (text.size() <= maxBytes)
    {
        AppendEscaped(out, text);
        return out;
    }
    // Cut on a character boundary, so the excerpt does not end in half a character.
    std::size_t cut = maxBytes;
    // text[cut] is the first byte dropped; while it is a continuation byte, the cut is inside a
    // character. With bytes 61 C3 A9 and maxBytes 2, cut goes from 2 to 1 and only "a" is kept.
    // The limit counts bytes before escaping, so the result can be longer.
    while (cut > 0 && (std::uint8_t(text[cut]) & 0xC0) == 0x80)
        --cut;
    AppendEscaped(out, text.substr(0, cut));
    out += "\u2026 (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace kb
