/*
 * Reads a mapping file line by line, passes usable lines to SDL and tallies the outcome in a
 * report. Each line is trimmed, and blank or '#' lines are dropped. ShapeProblem then checks the
 * form and PlatformOf the target system, so SDL sees only lines that pass both. A reason from the
 * shape check and a refusal by SDL share one string, which ends up in both the report and the log.
 */
#include "platform/backend/sdl/GamepadMappings.h"

#include <SDL.h>

#include <cctype>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/core/Log.h"

namespace kb {
namespace {

constexpr std::size_t GUID_LENGTH = 32;

std::string_view Trim(std::string_view text)
{
    const char* space = " \t\r\n";
    std::size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    // For "  ab " first is 2 and the last kept character is at 3, so the length is 3 - 2 + 1 = 2.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

bool IsHexGuid(std::string_view guid)
{
    if (guid.size() != GUID_LENGTH)
        return false;
    // The cast is needed because isxdigit is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    for (char c : guid)
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0)
            return false;
    return true;
}

/// The value of the line's "platform:" field, or empty when it has none.
std::string_view PlatformOf(std::string_view line)
{
    constexpr std::string_view KEY = "platform:";
    std::size_t at = line.find(KEY);
    // A hit counts only at the start of the line or right after a comma, so a pad named
    // "myplatform:x" is passed over and the search goes on.
    while (at != std::string_view::npos && at > 0 && line[at - 1] != ',')
        at = line.find(KEY, at + 1);
    if (at == std::string_view::npos)
        return {};
    std::string_view rest = line.substr(at + KEY.size());
    // With no comma after the value, find gives npos and substr takes the rest of the line.
    return Trim(rest.substr(0, rest.find(',')));
}

/// Why the line cannot be a mapping, or empty when its shape is right (SDL judges the rest).
std::string ShapeProblem(std::string_view line)
{
    const std::size_t firstComma = line.find(',');
    if (firstComma == std::string_view::npos)
        return "not a mapping (expected GUID,name,bindings...)";
    if (!IsHexGuid(line.substr(0, firstComma)))
        return "the GUID '" + std::string(line.substr(0, firstComma)) + "' is not 32 hexadecimal digits";
    const std::size_t secondComma = line.find(',', firstComma + 1);
    // In "GUID,,a:b0" the commas stand at 32 and 33, so the name is empty. A missing second comma
    // is npos and falls to the next check.
    if (secondComma == firstComma + 1)
        return "the pad has no name";
    if (secondComma == std::string_view::npos || Trim(line.substr(secondComma + 1)).empty())
        return "the mapping binds no buttons or axes";
    return {};
}

}  // namespace

GamepadMappingReport LoadGamepadMappings(const std::filesystem::path& file)
{
    GamepadMappingReport report;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
    {
        Log::Debug("input", "no gamepad mapping file at " + file.string() + "; SDL's built-in mappings serve");
        return report;
    }
    std::ifstream in(file);
    // The type is checked as well as the stream, since on some systems a directory can be opened
    // as a stream.
    if (!std::filesystem::is_regular_file(file, ec) || !in)
    {
        report.problems.push_back(file.string() + ": cannot be read as a text file");
        Log::Warning("input", report.problems.back() + "; SDL's built-in mappings serve");
        return report;
    }
    const std::string_view thisPlatform = SDL_GetPlatform();
    std::string text;
    int lineNumber = 0;
    while (std::getline(in, text))
    {
        ++lineNumber;
        // The view points into text, so it holds only until the next getline. Trimming also
        // removes the '\r' of Windows line endings.
        const std::string_view line = Trim(text);
        if (line.empty() || line.front() == '#')
            continue;
        const std::string where = file.string() + ":" + std::to_string(lineNumber) + ": ";
        std::string problem = ShapeProblem(line);
        if (problem.empty())
        {
            const std::string_view platform = PlatformOf(line);
            if (!platform.empty() && platform != thisPlatform)
            {
                ++report.otherPlatforms;
                continue;
            }
            // The copy ends the string where the trimmed view ends, as the view itself has no
            // terminator there. SDL returns 1 for a new mapping, 0 for an updated one and -1 on
            // error.
            const int result = SDL_GameControllerAddMapping(std::string(line).c_str());
            if (result == 1)
                ++report.added;
            else if (result == 0)
                ++report.replaced;
            else
                problem = std::string("SDL refused it: ") + SDL_GetError();
        }
        if (!problem.empty())
        {
            report.problems.push_back(where + problem);
            Log::Warning("input", report.problems.back() + "; line skipped");
        }
    }
    Log::Info("input", file.string() + ": " + std::to_string(report.added + report.replaced) + " gamepad mappings added");
    return report;
}

}  // namespace kb
